// A heads-up display that reads at a glance: whole numbers in the missions'
// units, counters only where they count, a speed that stays with the game and
// the bike, and nothing drawn over the rider's own bike.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/models.hpp"
#include "platform/ui/ui_components.hpp"
#include "ride_view_check.hpp"

namespace {

using game::GamePlayController;
using view_check::ScreenBox;

// Reads the display back as a rider would see it, from label text, the static speed and boxes in
// screen pixels. Tests choose the way of playing with a flag on GamePlayController, call ride() to
// build the scene, then work pedals and commands while simulated time passes. The flags, speed and
// distance are static, so a flag has to be set before ride(), and a loop over several ways has to
// clear the session between rides. label() turns a named object into its text, while drawnUi()
// collects the boxes that the covering test compares with the projected bike.
class RideHud : public view_check::RealRide {
protected:
    // Finds the label by object name. A label that is not found gives "(none)", so a comparison
    // fails with readable text instead of ending the run on a null pointer. An object that is
    // found must carry a Text.
    std::string label(const char* name) {
        engine::GameObject* o = active().find(name);
        return o ? o->getComponent<engine::Text>()->text() : std::string("(none)");
    }

    // Every drawn element of the ride's screen (the display, the controls and the tips) in pixels.
    std::vector<std::pair<std::string, ScreenBox>> drawnUi() {
        auto& ui = engine().services().get<engine::UiSystem>();
        std::vector<std::pair<std::string, ScreenBox>> out;
        for (engine::Component* c : active().components()) {
            const auto* g = dynamic_cast<const engine::Graphic*>(c);
            // Inactive, disabled and fully transparent elements cover nothing, so they must not
            // count as being in front of the bike.
            if (!g || !g->isActiveAndEnabled() || g->color.a <= 0.0f) continue;
            // An empty text still has a rectangle with an area, which would be reported as a cover
            // although nothing is drawn there.
            if (const auto* t = dynamic_cast<const engine::Text*>(g); t && t->text().empty()) continue;
            const engine::Canvas* canvas = nullptr;
            // Climbs from the element itself through its parents and stops at the nearest canvas.
            // That canvas can be switched off while the element stays active, so its own state is
            // checked as well.
            for (const engine::GameObject* o = &g->gameObject(); o && !canvas; o = o->parent()) {
                canvas = o->getComponent<engine::Canvas>();
            }
            if (!canvas || !canvas->enabled()) continue;
            const auto* rt = g->gameObject().getComponent<engine::RectTransform>();
            if (!rt) continue;
            const engine::Rect r = rt->rect();
            const engine::Vec2 a = ui.toScreen(r.min);
            const engine::Vec2 b = ui.toScreen(r.max);
            // Sorting the two corners keeps min below max even if the conversion to pixels flips
            // an axis.
            out.push_back({g->gameObject().name(), ScreenBox{glm::min(a, b), glm::max(a, b)}});
        }
        return out;
    }
};

TEST_F(RideHud, SpeedAndDistanceShowWholeNumbersInTheMissionsUnitOnce) {
    GamePlayController::single = true;
    ride();
    press(engine::PointerPhase::Down, "throttle");
    seconds(6.0);
    const std::string speed = label("spe");
    EXPECT_TRUE(speed.ends_with(" KM/H")) << speed;
    EXPECT_EQ(speed.find('.'), std::string::npos) << speed;
    // The cast cuts the fraction off instead of rounding, so a speed of 87.9 has to read "87
    // KM/H".
    EXPECT_EQ(speed, std::to_string(static_cast<int>(GamePlayController::speed)) + " KM/H");
    EXPECT_EQ(label("displaydis"), std::to_string(static_cast<int>(GamePlayController::distanceTravelled)) + " KM");
    EXPECT_EQ(active().find("ridden"), nullptr) << "one distance on the display, not two";
}

TEST_F(RideHud, OncomingTrafficIsCountedOnlyOnTheTwoWayRoad) {
    struct Case {
        const char* name;
        // A pointer to the flag, so that the loop can set it after the session has been cleared.
        // Assigning through the const reference type still changes the ride's state.
        const game::RideFlagRef* way;
        bool shown;
    };
    // The third row shows that a two-way road alone is not enough: a two-way time trial keeps the
    // oncoming count hidden.
    for (const Case& k : {Case{"endless one-way", &GamePlayController::single, false},
                          Case{"endless two-way", &GamePlayController::twoway, true},
                          Case{"time trial, two-way", &GamePlayController::timetrail100two, false}}) {
        SCOPED_TRACE(k.name);
        // Without the reset the flag of the previous row would still be set, and the next ride
        // would start with two ways chosen.
        game::rideSession = {};
        *k.way = true;
        ride();
        // The counter object exists in the scene even when hidden, so the check is on its active
        // state and not on whether it can be found.
        ASSERT_NE(controller().oppDir.get(), nullptr);
        EXPECT_EQ(controller().oppDir->gameObject().activeInHierarchy(), k.shown);
        EXPECT_TRUE(controller().closecall->gameObject().activeInHierarchy());
        EXPECT_EQ(active().find("over100")->child("caption")->getComponent<engine::Text>()->text(), "OVER 100 KM/H");
    }
}

TEST_F(RideHud, TheSpeedFreezesWhilePausedAndAfterACrash) {
    GamePlayController::single = true;
    ride();
    press(engine::PointerPhase::Down, "throttle");
    seconds(3.0);
    // Letting go before the pause puts the speed on its way down. A pause that failed to hold it
    // would show as a change, and the drop after resuming can be told apart.
    press(engine::PointerPhase::Up, "throttle");
    seconds(0.2);
    controller().onCommand("pause");
    frames(1);  // the label shows what the pedals left after the last running frame
    const float paused = GamePlayController::speed;
    const std::string shown = label("spe");
    frames(120);
    EXPECT_EQ(GamePlayController::speed, paused);
    EXPECT_EQ(label("spe"), shown);
    controller().onCommand("resume");
    frames(10);
    EXPECT_LT(GamePlayController::speed, paused) << "the speed falls again once the ride runs";

    // The throttle stays down through the crash and the two seconds after it, so a speed that
    // still listened to the pedal would climb here.
    press(engine::PointerPhase::Down, "throttle");
    ASSERT_TRUE(rideToCrash(90.0));
    const float atCrash = GamePlayController::speed;
    seconds(2.0);
    EXPECT_EQ(GamePlayController::speed, atCrash) << "the throttle still held climbs nothing";
    EXPECT_EQ(label("spe"), std::to_string(static_cast<int>(atCrash)) + " KM/H");
}

TEST_F(RideHud, AfterAHitThatStopsTheBikeTheShownSpeedFollowsIt) {
    GamePlayController::timetrail = true;  // a free ride: a hit stops the bike without a crash
    ride();
    press(engine::PointerPhase::Down, "throttle");
    seconds(5.0);
    ASSERT_GT(GamePlayController::speed, 120.0f);
    bike()->stopBike();  // what a vehicle running into the bike does
    frames(1);
    EXPECT_LT(GamePlayController::speed, 10.0f) << "the bike stopped; the label read 170 before";
    float last = GamePlayController::speed;
    for (int i = 0; i < 120; ++i) {
        frames(1);
        // Equal values pass, since the speed may stand still for a frame; what fails is a drop on
        // the way back up.
        EXPECT_GE(GamePlayController::speed, last) << "climbs back with the bike, frame " << i;
        last = GamePlayController::speed;
    }
    EXPECT_GT(GamePlayController::speed, 40.0f);

    press(engine::PointerPhase::Up, "throttle");
    // The throttle is released first, so the speed that braking settles at, between 37 and 43, is
    // not a balance between two held pedals.
    press(engine::PointerPhase::Down, "brake");
    seconds(4.0);
    EXPECT_NEAR(GamePlayController::speed, 40.0f, 3.0f) << "braking still settles near 40";
}

// At every shape from 4:3 to 21:9 and through each view the camera button
// cycles, nothing drawn on the screen covers the rider's bike.
TEST_F(RideHud, NothingOnTheScreenCoversTheBikeInAnyViewOrShape) {
    GamePlayController::twoway = true;  // every counter shows
    ride();
    press(engine::PointerPhase::Down, "throttle");
    seconds(4.0);
    press(engine::PointerPhase::Up, "throttle");
    frames(1);
    controller().menues[game::kBrakeHint]->setActive(true);  // the control tip went with the throttle; it is part of the screen too
    for (const engine::Vec2 shape : view_check::kShapes) {
        screen(shape);
        // Position 3 is the last view, so the next camera command wraps round to the main one.
        // This gives every shape the same start, and the command at the end of the inner loop then
        // steps through right, left and front.
        controller().pos = 3;
        controller().onCommand("chnageCamera");  // back to the main view
        for (const char* view : {"Cameras", "right", "left", "front"}) {
            SCOPED_TRACE(testing::Message() << shape.x << "x" << shape.y << ", " << view);
            frames(1);
            const engine::GameObject* eye = active().find(view);
            ASSERT_NE(eye, nullptr);
            const auto* camera = eye->getComponent<engine::Camera>();
            const auto bikeBox = view_check::drawnBounds(*active().find("small_truck"));
            ASSERT_TRUE(bikeBox);
            const auto onScreen = view_check::project(*camera, *bikeBox, shape);
            ASSERT_TRUE(onScreen);
            // A bike outside the screen would overlap no element and let the check below pass
            // without testing anything, so it must be wholly in view first.
            EXPECT_TRUE(onScreen->inside(shape)) << "the bike itself is in view";
            for (const auto& [name, box] : drawnUi()) {
                EXPECT_FALSE(box.overlaps(*onScreen)) << name << " covers the bike";
            }
            controller().onCommand("chnageCamera");
        }
    }
}

// Every view keeps two vehicle lengths of the road ahead of the bike in sight.
TEST_F(RideHud, EveryViewShowsTheRoadTwoVehicleLengthsAhead) {
    GamePlayController::single = true;
    ride();
    press(engine::PointerPhase::Down, "throttle");
    seconds(8.0);
    ASSERT_GE(GamePlayController::speed, 150.0f);
    const engine::GameObject* bikeObject = active().find("small_truck");
    const engine::Bounds bikeBox = *view_check::drawnBounds(*bikeObject);
    // Two car lengths, taken from the model's own size so that the distance follows a change of
    // the model.
    const float ahead = 2.0f * content::vehicleSize(content::VehicleKind::Car).size.z;
    const engine::Vec3 front = bikeObject->transform().position() + engine::Vec3{0.0f, 0.0f, bikeBox.extents.z};
    // The second value holds half sizes, so this is a flat patch of road one unit wide and one
    // long, centred two car lengths past the front of the bike.
    const engine::Bounds road{front + engine::Vec3{0.0f, 0.0f, ahead}, engine::Vec3{0.5f, 0.0f, 0.5f}};
    for (const engine::Vec2 shape : {view_check::kShapes.front(), view_check::kShapes.back()}) {
        for (const char* view : {"Cameras", "right", "left", "front"}) {
            SCOPED_TRACE(testing::Message() << shape.x << "x" << shape.y << ", " << view);
            // The camera is not switched here. The three other views are taken from the
            // controller's slots, which hold them while they are inactive.
            const engine::GameObject* eye = std::string_view(view) == "Cameras" ? active().find(view)
                                            : std::string_view(view) == "right"  ? controller().camPosition[0].get()
                                            : std::string_view(view) == "left"   ? controller().camPosition[1].get()
                                                                                 : controller().camPosition[2].get();
            ASSERT_NE(eye, nullptr);
            const auto onScreen = view_check::project(*eye->getComponent<engine::Camera>(), road, shape);
            // Projection gives no box for a patch behind the camera, so this has to hold before
            // the box is read.
            ASSERT_TRUE(onScreen) << "behind the camera";
            EXPECT_TRUE(onScreen->inside(shape)) << "the road " << ahead << " ahead lands at " << onScreen->min.x
                                                 << ", " << onScreen->min.y;
        }
    }
}

}  // namespace
