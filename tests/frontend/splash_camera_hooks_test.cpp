// The splash hand-over, the garage camera, the screenshot key and the advert hooks.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "frontend/demo_script.hpp"
#include "frontend/fail_pausecomp.hpp"
#include "frontend/gameplayadd.hpp"
#include "frontend/loadingg.hpp"
#include "frontend/main_camera_swipe.hpp"
#include "frontend/main_menu_adds.hpp"
#include "frontend/splah_load.hpp"
#include "frontend/take_screenshot.hpp"
#include "menu_fixture.hpp"
#include "platform/device/device.hpp"
#include "platform/input/input.hpp"
#include "platform/ui/ui_components.hpp"
#include "platform/ui/ui_system.hpp"
#include "testing/engine_fixture.hpp"
#include "testing/limited_device.hpp"

namespace {

using game::MainCameraSwipe;

// Gives each test an engine of its own in which one small component runs, and watches it from
// outside: by the active scene, the pivot's rotation, the device's list of screenshots or the
// recorded advert requests. The fixtures derived from it add the camera rig, the device and
// keyboard, or the advert recorder. Most of the components act on a frame or on being shown and
// hidden, so running frames and switching panels is what drives them.
class Components : public ::testing::Test, public testing_support::EngineFixture {};

// ---- Splash ----------------------------------------------------------------------

TEST_F(Components, SplashLoadsTheMenuAfterThreeSeconds) {
    // The splash loads build index 1, so an empty scene is registered there for it to find.
    engine().scenes().add(1, "menu", [](engine::Scene&) {});
    make("splash").addComponent<game::SplahLoad>();
    // The waits enclose the three seconds: scene 0 is still active after 2.9, and scene 1 after
    // 3.1.
    seconds(2.9);
    EXPECT_EQ(engine().scenes().active()->buildIndex(), 0);
    seconds(0.2);
    EXPECT_EQ(engine().scenes().active()->buildIndex(), 1);
}

// ---- Garage camera -----------------------------------------------------------------

TEST(ClampRotation, FoldsOneTurnThenClamps) {
    struct Case {
        float angle, min, max, result;
    };
    // At most one turn is taken off: 725 becomes 365, not 5, and is then cut to 30 when the limit
    // is 30. Exactly 360 or -360 is left as it is, since only angles beyond a full turn are
    // folded.
    for (const Case& c : {Case{370, -1000, 1000, 10}, Case{-370, -1000, 1000, -10}, Case{725, -1000, 1000, 365},
                          Case{725, -30, 30, 30}, Case{20, -30, 30, 20}, Case{-45, -30, 30, -30},
                          Case{360, -1000, 1000, 360}, Case{-360, -1000, 1000, -360}}) {
        EXPECT_FLOAT_EQ(MainCameraSwipe::clampRotation(c.angle, c.min, c.max), c.result) << c.angle;
    }
}

// Sets up a camera under its pivot and a swipe area with round speeds and limits, so the expected
// angles can be worked out by hand.
class GarageCamera : public Components {
protected:
    GarageCamera() {
        // The pivot is never handed to the swipe component, which has to find it in the scene by
        // itself.
        pivot_ = &make("Camera Rotation Point");
        make("garage camera", pivot_).addComponent<engine::Camera>();
        swipe_ = &make("swipe area").addComponent<MainCameraSwipe>();
        swipe_->_defaultRotationSpeed = 10.0f;
        swipe_->_draggedRotationSpeed = 6.0f;
        swipe_->_rotationSmoothingFactor = 1000.0f;  // the pivot follows at once
        // The limits are named after the axis of rotation and the fields after the direction of
        // the drag: the Y limits bound _x, the turn, and the X limits bound _y, the tilt.
        swipe_->_minYRotation = -30.0f;
        swipe_->_maxYRoation = 30.0f;
        swipe_->_minXRotation = -20.0f;
        swipe_->_maxXRotation = 20.0f;
    }
    // The pivot's rotation equals the one given by Euler angles (x, y, 0).
    void expectPivotAt(float x, float y) {
        // A quaternion and its negative stand for the same rotation, so the sign of the dot
        // product is dropped; a size of 1 means that the rotations are equal.
        const float dot = std::abs(glm::dot(pivot_->transform().rotation(), engine::fromEuler(x, y, 0.0f)));
        EXPECT_NEAR(dot, 1.0f, 1e-5f);
    }

    engine::GameObject* pivot_ = nullptr;
    MainCameraSwipe* swipe_ = nullptr;
};

TEST_F(GarageCamera, AutomaticTurnStopsAtItsLimit) {
    // At 10 degrees a second the turn needs exactly these three seconds to reach 30.
    seconds(3.0);
    EXPECT_NEAR(swipe_->_x, 30.0f, 1e-3f);
    seconds(2.0);
    EXPECT_FLOAT_EQ(swipe_->_x, 30.0f);  // it does not swing back
    EXPECT_FLOAT_EQ(swipe_->_y, 0.0f);
    EXPECT_EQ(swipe_->_cameraRotationPoint.get(), pivot_);
    expectPivotAt(0.0f, 30.0f);

    // A negative speed turns the other way. From 30 to -30 is 60 degrees, or six seconds, and the
    // seventh shows that it stops there.
    swipe_->_defaultRotationSpeed = -10.0f;
    seconds(7.0);
    EXPECT_FLOAT_EQ(swipe_->_x, -30.0f);
    expectPivotAt(0.0f, -30.0f);
}

TEST_F(GarageCamera, ADragHoldsTheAutomaticTurnUntilItEnds) {
    // Half a second turns about 5 degrees, far enough from the limit that a halt can only come
    // from the drag.
    frames(30);
    const float x = swipe_->_x;
    swipe_->onBeginDrag(engine::PointerEvent{});
    frames(30);
    EXPECT_FLOAT_EQ(swipe_->_x, x);
    swipe_->onEndDrag(engine::PointerEvent{});
    frames(6);
    // Six frames are a tenth of a second, which at 10 degrees a second adds 1 degree.
    EXPECT_NEAR(swipe_->_x, x + 1.0f, 1e-4f);
}

TEST_F(GarageCamera, DragMovesTurnAndTiltByPixelsTimesFrameTime) {
    frames(1);
    // The frame before has already turned the camera a little, so the angle is put back to 0; that
    // frame is still needed, because the drag multiplies by its duration.
    swipe_->_x = 0.0f;
    swipe_->onBeginDrag(engine::PointerEvent{});
    engine::PointerEvent move;
    move.delta = {60.0f, -30.0f};
    swipe_->onDrag(move);  // 60 px × 1/60 s × 6 and -30 px × 1/60 s × 6
    EXPECT_NEAR(swipe_->_x, 6.0f, 1e-4f);
    EXPECT_NEAR(swipe_->_y, -3.0f, 1e-4f);
    // This would take the tilt from -3 down to -103, so the limit has to cut it off at -20.
    move.delta = {0.0f, -1000.0f};
    swipe_->onDrag(move);
    EXPECT_FLOAT_EQ(swipe_->_y, -20.0f);  // the tilt limit
    // Dragging changes only the two angles; the pivot takes them over in the next frame.
    frames(1);
    // The tilt goes in as the Euler x angle and the turn as y, the reverse of the field names.
    expectPivotAt(-20.0f, 6.0f);
}

TEST_F(GarageCamera, DragSpeedIsPerScreenPixel) {
    engine().addSystem<engine::UiSystem>(engine()).setScreenSize({2560.0f, 1440.0f});  // 2 pixels per canvas unit
    frames(1);
    swipe_->_x = 0.0f;
    swipe_->onBeginDrag(engine::PointerEvent{});
    engine::PointerEvent move;
    // The event counts in canvas units, which are doubled to pixels here: 30 units are 60 pixels,
    // and 60 / 60 × 6 gives 6 degrees.
    move.delta = {30.0f, 5.0f};
    swipe_->onDrag(move);  // 60 px and 10 px
    EXPECT_NEAR(swipe_->_x, 6.0f, 1e-4f);
    EXPECT_NEAR(swipe_->_y, 1.0f, 1e-4f);
}

// ---- Screenshot key ------------------------------------------------------------------

class Screenshots : public Components {
protected:
    Screenshots() {
        // The counter separates the fixtures of one process; the process id and the random number
        // separate test runs that go on at the same time.
        static int made = 0;
        folder_ = std::filesystem::temp_directory_path() /
                  ("lanesplit-shots-" + std::to_string(::getpid()) + "-" + std::to_string(std::random_device{}()) + "-" +
                   std::to_string(++made));
        std::filesystem::create_directories(folder_);
        // Kept as an optional so that a variable that was not set can be removed afterwards, not
        // left behind empty.
        if (const char* old = std::getenv("XDG_PICTURES_DIR")) previous_ = old;
        ::setenv("XDG_PICTURES_DIR", folder_.c_str(), 1);
        engine().addSystem<engine::Device>(engine());
        engine().addSystem<engine::Input>();
    }
    ~Screenshots() override {
        if (previous_) {
            ::setenv("XDG_PICTURES_DIR", previous_->c_str(), 1);
        } else {
            ::unsetenv("XDG_PICTURES_DIR");
        }
        std::error_code ec;
        // The form with an error code is used because an exception from a destructor would end the
        // whole test program.
        std::filesystem::remove_all(folder_, ec);
    }
    void pressF9() {
        auto& input = engine().services().get<engine::Input>();
        input.keyDown("f9");
        // The press gets a frame of its own before the release, and the release gets one too, so
        // the next call counts as a new press.
        frames(1);
        input.keyUp("f9");
        frames(1);
    }

    std::filesystem::path folder_;
    std::optional<std::string> previous_;
};

TEST_F(Screenshots, NumbersSkipFilesThatExist) {
    // The temporary stream closes at the end of this statement, so the file is on disk before the
    // first key press.
    std::ofstream(folder_ / "screenshot1.png") << "taken earlier";
    auto& key = make("screenshot key").addComponent<game::TakeScreenshot>();
    pressF9();
    pressF9();
    pressF9();
    const auto& shots = engine().services().get<engine::Device>().calls().screenshots;
    // Number 1 is taken, so three presses give 2, 3 and 4, and the existing file is not
    // overwritten.
    EXPECT_EQ(shots, (std::vector<std::string>{(folder_ / "screenshot2.png").string(),
                                               (folder_ / "screenshot3.png").string(),
                                               (folder_ / "screenshot4.png").string()}));
    // The count holds the last number used, not the number of shots taken.
    EXPECT_EQ(key.screenshotCount, 4);
    EXPECT_TRUE(std::filesystem::exists(folder_ / "screenshot4.png"));
}

TEST_F(Screenshots, TheKeyDoesNothingWhereThePlatformTakesNoScreenshots) {
    engine().services().get<engine::Device>().setBackend(std::make_unique<testing_support::LimitedDevice>(testing_support::LimitedDevice::Can{.screenshots = false}));
    auto& key = make("screenshot key").addComponent<game::TakeScreenshot>();
    pressF9();
    EXPECT_TRUE(engine().services().get<engine::Device>().calls().screenshots.empty());
    // The number does not move on either, so a refused press uses up no file name.
    EXPECT_EQ(key.screenshotCount, 0);
}

TEST_F(Screenshots, AFreshComponentStartsAtOneAndTheHeldKeyTakesOneShot) {
    make("screenshot key").addComponent<game::TakeScreenshot>();
    auto& input = engine().services().get<engine::Input>();
    input.keyDown("f9");
    // The key stays down over five frames, but only the moment of pressing takes a shot.
    frames(5);
    input.keyUp("f9");
    frames(1);
    EXPECT_EQ(engine().services().get<engine::Device>().calls().screenshots,
              std::vector<std::string>{(folder_ / "screenshot1.png").string()});
}

// ---- Advert hooks ----------------------------------------------------------------------

class AdvertHooks : public Components {
protected:
    AdvertHooks() {
        auto& recording = engine().addSystem<menu_testing::RecordingAds>();
        // Provided under the service type, so the hooks find the recorder when they ask for an
        // advert service.
        engine().services().provide<engine::AdService>(recording);
        ads_ = &recording;
    }
    // A hidden panel carrying the hook.
    template <class Hook>
    engine::GameObject& panelWith() {
        engine::GameObject& panel = make("panel");
        // Hidden before the hook is added, so its first showing happens when the test switches the
        // panel on.
        panel.setActive(false);
        panel.addComponent<Hook>();
        return panel;
    }
    // Hands over the calls and empties the list, so each check sees only what happened since the
    // one before.
    std::vector<std::string> take() { return std::exchange(ads_->calls, {}); }

    menu_testing::RecordingAds* ads_ = nullptr;
};

using Calls = std::vector<std::string>;

TEST_F(AdvertHooks, PanelsAskForAdvertsWhenTheyShowAndHide) {
    engine::GameObject& loading = panelWith<game::Loadingg>();
    loading.setActive(true);
    EXPECT_EQ(take(), Calls{"interstitial"});
    loading.setActive(false);
    loading.setActive(true);
    // One request from hiding and showing again: this hook asks on every showing and stays quiet
    // when hidden.
    EXPECT_EQ(take(), Calls{"interstitial"});

    engine::GameObject& fail = panelWith<game::FAilPausecomp>();
    fail.setActive(true);
    EXPECT_EQ(take(), (Calls{"interstitialOrVideo", "showTopLeft", "showTopRight"}));
    fail.setActive(false);
    EXPECT_EQ(take(), (Calls{"hideTopLeft", "hideTopRight"}));

    engine::GameObject& menu = panelWith<game::MainMenuAdds>();
    menu.setActive(true);
    EXPECT_EQ(take(), (Calls{"showTopLeft", "showTopRight"}));
    menu.setActive(false);
    // Unlike the fail panel, this one leaves its banners up when it hides.
    EXPECT_EQ(take(), Calls{});
}

TEST_F(AdvertHooks, TheRideTakesTheBannersDownWhenItStarts) {
    make("ride").addComponent<game::Gameplayadd>();
    // Adding the component asks for nothing yet; the request comes with its start in the first
    // frame and is not repeated.
    EXPECT_EQ(take(), Calls{});
    frames(1);
    EXPECT_EQ(take(), (Calls{"hideTopLeft", "hideTopRight"}));
    frames(5);
    EXPECT_EQ(take(), Calls{});
}

TEST_F(AdvertHooks, DemoButtonsEachMakeOneRequest) {
    auto& demo = make("demo").addComponent<game::DemoScript>();
    // The last two entries match no command, one because of its small letters, so seven clicks
    // must give only five requests.
    for (const char* command : {"ShowInterstitial", "ShowBanner", "ShowBannerLarge", "HideBanner", "HideBannerLarge",
                                "showinterstitial", "btn"}) {
        engine::Button& b = make(command).addComponent<engine::Button>();
        b.command = command;
        b.target = demo;
        b.click();
    }
    EXPECT_EQ(take(), (Calls{"interstitial", "showTopLeft", "showLargeTopRight", "hideTopLeft", "hideLargeTopRight"}));
}

TEST_F(Components, HooksWithoutAnAdvertServiceDoNothing) {
    engine::GameObject& panel = make("panel");
    panel.setActive(false);
    panel.addComponent<game::FAilPausecomp>();
    panel.addComponent<game::Loadingg>();
    panel.addComponent<game::MainMenuAdds>();
    panel.addComponent<game::Gameplayadd>();
    auto& demo = panel.addComponent<game::DemoScript>();
    // Showing, one frame and hiding between them reach every point at which these hooks would call
    // the service.
    panel.setActive(true);
    frames(1);
    demo.ShowInterstitial();
    panel.setActive(false);
    // An absent service must be passed over quietly, without being counted as a programming error.
    EXPECT_EQ(programmingErrors(), 0);
}

}  // namespace
