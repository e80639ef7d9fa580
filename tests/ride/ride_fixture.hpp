/*
 * Builds a small ride scene in code and lets tests load it, steer its random draws and look at the
 * result. The fixture's constructor clears the global session, sets up the engine's systems and
 * the settings store and registers the scenes, but loads nothing. A test then sets session fields
 * and stored settings and calls loadRide, which makes build create the objects, record them in
 * RideScene and pass the controller to the test's configure function. A reload makes new scene
 * objects but keeps the store and the engine's systems, so a controller reference taken before a
 * load must not be used after it.
 */
#pragma once
// A ride scene with just the objects the ride controller touches, registered as
// "gameplay" so it can be loaded, reloaded and left like the real one.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "bike/carcontroller.hpp"
#include "bike/player_bike_control.hpp"
#include "cameras/camerhit.hpp"
#include "platform/audio/audio.hpp"
#include "platform/device/device.hpp"
#include "platform/prefs/settings_store.hpp"
#include "platform/render/render_components.hpp"
#include "platform/render/render_settings.hpp"
#include "ride/game_play_controller.hpp"
#include "ride/session_state.hpp"
#include "testing/engine_fixture.hpp"

namespace ride_test {

using game::GamePlayController;

// Numbers the scenes are registered under; loadRide picks the ride by its name instead.
inline constexpr int kMenuIndex = 1;
inline constexpr int kRideIndex = 2;
inline constexpr std::array<float, 5> kLanes{-18.94f, -9.34f, 3.24f, 12.47f, 99.0f};  // the last is never drawn
// Each object made by namedTemplate starts at this place and yaw, so a test can tell which parts
// of the pose a spawner has changed.
inline const engine::Vec3 kTemplatePlace{77.0f, 8.0f, -66.0f};
inline constexpr float kTemplateYaw = 45.0f;

// What the last build of the ride scene holds.
struct RideScene {
    engine::Ref<GamePlayController> controller;
    engine::Ref<engine::GameObject> controllerObject;
    engine::Ref<engine::GameObject> bikeObject;
    engine::Ref<game::playerBIKEControl> bike;
    engine::Ref<game::carcontroller> throttle;
    // The controller holds this slider from build on; in a level ride it ends up with levelSlider
    // instead.
    engine::Ref<engine::Slider> editorSlider;
    engine::Ref<engine::Slider> levelSlider;
    engine::Ref<engine::GameObject> countdownLabel;
    engine::Ref<engine::GameObject> rain;
    engine::Ref<engine::GameObject> drops;
    engine::Ref<engine::Light> sun;
    engine::Ref<engine::Camera> mainCamera;
    engine::Ref<engine::GameObject> badge;
    engine::Ref<engine::GameObject> levelFailText;
    engine::Ref<engine::Text> levelNumber;
    // In the order right, left, front, which is also the order of the controller's camPosition.
    std::array<engine::Ref<engine::GameObject>, 3> views{};
    engine::Ref<engine::Text> socLabel;
    engine::Ref<engine::Text> displaydisLabel;
    engine::Ref<engine::Text> disLabel;
    engine::Ref<engine::Text> speLabel;
};

// Makes a silent clip that is not empty: 441 zero samples. All clips have the same samples, so
// only the name tells them apart.
inline engine::AudioClipRef clip(const std::string& name) {
    auto c = std::make_shared<engine::AudioClip>();
    c->name = name;
    c->samples.assign(441, 0);
    return c;
}

class RideFixture : public ::testing::Test, public testing_support::EngineFixture {
public:
    // The order matters in one respect: the systems and the store must be in place before a scene
    // is loaded, because the ride uses them while it is set up.
    RideFixture() {
        resetRideState();
        engine().addSystem<engine::RenderSettings>();
        audio_ = &engine().addSystem<engine::AudioSystem>();
        device_ = &engine().addSystem<engine::Device>(engine());
        // Tests write to store_ after this call and the next load reads those values, so the
        // service has to be this very object.
        engine().services().provide(store_);
        store_.setString("sound", "on");
        // An empty scene, so that a ride has somewhere to go when it is left.
        engine().scenes().add(kMenuIndex, "menu", [](engine::Scene&) {});
        engine().scenes().add(kRideIndex, "gameplay", [this](engine::Scene& s) { build(s); });
    }

    ~RideFixture() override {
        // The scene goes while the store it may write to still exists.
        engine().scenes().unload();
        // store_ is a member and dies before the EngineFixture base does, so the engine must not
        // keep a service that points to it.
        engine().services().remove<engine::SettingsStore>();
    }

    // A timer or routine name missing from the controller's table shows up here.
    void TearDown() override { EXPECT_EQ(programmingErrors(), 0); }

    // The session is a global and would otherwise carry over from test to test. loadRide does not
    // call this, so fields set before a load reach the controller, and fields set for one load are
    // still there at the next unless the ride resets them.
    static void resetRideState() { game::rideSession = {}; }

    // Loads (or reloads) the ride scene now; `configure` runs on the controller before it wakes.
    GamePlayController& loadRide(std::function<void(GamePlayController&)> configure = {}) {
        // Kept until the next loadRide, so a reload that does not go through loadRide configures
        // its new controller in the same way. A call without an argument drops the earlier
        // function.
        configure_ = std::move(configure);
        engine().scenes().loadNow("gameplay");
        return ride();
    }
    // Loads with the engine's random source reseeded first (the controller draws first).
    GamePlayController& loadRideSeeded(std::uint64_t seed, std::function<void(GamePlayController&)> configure = {}) {
        // Nothing may draw between the reseed and the load, or the sequence worked out by seedFor
        // would be shifted.
        engine().random().reseed(seed);
        return loadRide(std::move(configure));
    }

    // Needs a loaded ride: before the first load there is no controller to refer to.
    GamePlayController& ride() { return *rideScene_.controller; }
    RideScene& parts() { return rideScene_; }
    engine::SettingsStore& store() { return store_; }
    engine::RecordingAudioBackend& sounds() { return *audio_->recorder(); }
    const engine::Device::Calls& deviceCalls() const { return device_->calls(); }
    engine::RenderSettings& look() { return engine().services().get<engine::RenderSettings>(); }
    double gameTime() { return engine().time().time(); }
    float timeScale() { return engine().time().timeScale(); }

    // An empty reference counts as inactive.
    bool active(const engine::Ref<engine::GameObject>& o) const { return o && o->activeSelf(); }
    // Gives the indices of the active entries in rising order: with entries 0 and 4 on, the result
    // is {0, 4}. Tests compare it with a whole list, so an entry that is wrongly on fails as
    // surely as one that is missing.
    std::vector<int> activeEntries(std::span<const engine::Ref<engine::GameObject>> entries) const {
        std::vector<int> out;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (active(entries[i])) out.push_back(static_cast<int>(i));
        }
        return out;
    }
    // Counts by tag: the trafficCars templates in build put "trafficCar" on each object they make.
    std::vector<engine::GameObject*> traffic() { return scene().findAllWithTag("trafficCar"); }
    std::vector<engine::GameObject*> tagged(const char* tag) { return scene().findAllWithTag(tag); }

    // The controller's own source, playing a looped clip.
    engine::AudioSource& playingSource() {
        auto* source = rideScene_.controllerObject->getComponent<engine::AudioSource>();
        source->clip = clip("hum");
        // Looped, so the sound does not end by itself and a test that finds it stopped knows that
        // something stopped it.
        source->loop = true;
        source->play();
        EXPECT_TRUE(source->isPlaying());
        return *source;
    }
    // Running instances of a routine of the controller.
    int running(const char* routine) {
        return static_cast<int>(engine().scheduler().runningRoutines(ride(), routine));
    }

    // Runs frames until `done` holds or `limit` frames have passed; true when it held.
    bool runUntil(const std::function<bool()>& done, int limit = 2000) {
        // The condition is checked before each frame, so no frame runs if it already holds, and
        // once more after the last one. At the 60 frames a second the tests count with, the
        // default limit is about 33 seconds of play.
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            frames(1);
        }
        return done();
    }

    // The bike at `z`, as the bike publishes it and as the spawners read it.
    void bikeAt(float z) {
        // The position lives in two places, the static field and the object's transform, and both
        // must agree. The bike's own control is disabled in build, so they are set by hand here.
        // Before a load there is no object, and only the static field is set.
        game::playerBIKEControl::thisPosition = engine::Vec3{0.0f, 0.0f, z};
        if (rideScene_.bikeObject) rideScene_.bikeObject->transform().setPosition({0.0f, 0.0f, z});
    }

    // The first seed from which `draws` come out of the engine's random source in order.
    struct Draw {
        // Both ends can be drawn: {1, 3, 3} asks for a 3 out of 1, 2 and 3.
        int low;
        int high;
        int want;  // kAny: whatever comes
    };
    // Must lie outside each range in use, or a wanted value could be mistaken for it.
    static constexpr int kAny = -1000000;
    static std::uint64_t seedFor(std::initializer_list<Draw> draws) {
        return seedFor(std::span<const Draw>(draws.begin(), draws.size()));
    }
    // Tries seeds from 1 upwards, each on a fresh generator, and returns the first whose draws all
    // match. The list must name the draws in the order the ride makes them, with the same ranges.
    // An empty list gives seed 1.
    static std::uint64_t seedFor(std::span<const Draw> draws) {
        for (std::uint64_t seed = 1; seed < 200000; ++seed) {
            engine::Random r(seed);
            bool ok = true;
            for (const Draw& d : draws) {
                // The draw is made even for kAny, since it uses up a place in the sequence. With
                // {1, 3, kAny}, {1, 7, 5} the first number is ignored and the second has to be 5.
                const int v = r.range(d.low, d.high);
                if (d.want != kAny && v != d.want) {
                    ok = false;
                    break;
                }
            }
            if (ok) return seed;
        }
        ADD_FAILURE() << "no seed gives these draws";
        // The test has already been marked as failed; the value only lets it run on to its end.
        return 1;
    }

private:
    // Creates an object under an optional parent. Without a tag the object's tag is left alone.
    // Components are added by the callers afterwards, so those of an object created with `on`
    // false join one that is already inactive.
    engine::GameObject& object(engine::Scene& s, const char* name, bool on, const char* tag = nullptr,
                               engine::GameObject* parent = nullptr) {
        engine::GameObject& o = s.createObject(name, parent);
        if (tag) o.setTag(tag);
        o.setActive(on);
        return o;
    }
    engine::Text& text(engine::Scene& s, const char* name, const char* tag = nullptr) {
        return object(s, name, true, tag).addComponent<engine::Text>();
    }
    // The name is copied into the builder, but the tag is kept as a bare pointer, so it must
    // outlive the template; the callers pass string literals.
    static engine::Template namedTemplate(const std::string& name, const char* tag) {
        return engine::Template(name, [name, tag](engine::Scene& s) -> engine::GameObject& {
            engine::GameObject& o = s.createObject(name);
            o.setTag(tag);
            o.transform().setPosition(kTemplatePlace);
            o.transform().setRotation(engine::fromEuler(0.0f, kTemplateYaw, 0.0f));
            return o;
        });
    }

    void build(engine::Scene& s) {
        // Filled locally and stored at the end, so rideScene_ never holds a half-built scene.
        RideScene r;
        // The controller's object comes first, so its set-up draws before anything else wakes.
        engine::GameObject& root = s.createObject("GamePlayController");
        auto& source = root.addComponent<engine::AudioSource>();
        source.playOnAwake = false;
        auto& c = root.addComponent<GamePlayController>();
        r.controller = c;
        r.controllerObject = root;

        // Both arrays are indexed by level minus one: level 5 uses missionhnts[4] and levels[4],
        // although the objects are named "mission4" and "level5". The level objects start
        // inactive, so an active one was switched on by the ride's set-up.
        for (int i = 0; i < 15; ++i) {
            c.missionhnts[static_cast<std::size_t>(i)] = text(s, ("mission" + std::to_string(i)).c_str());
            c.levels[static_cast<std::size_t>(i)] = object(s, ("level" + std::to_string(i + 1)).c_str(), false);
        }
        for (int i = 0; i < 7; ++i) c.close_call[static_cast<std::size_t>(i)] = text(s, "progress");
        c.CHECKPOINT = {clip("warning"), clip("levelcomplete")};
        c.timeupsound = clip("tick");
        c.btnclicksound = clip("click");
        c.achivementssound = clip("fanfare");

        auto& editorSlider = object(s, "editorSlider", true).addComponent<engine::Slider>();
        editorSlider.maxValue = 300.0f;
        c.checkpoint = editorSlider;
        r.editorSlider = editorSlider;
        // Not given to the controller here: only its tag and name mark it in the scene.
        auto& levelSlider = object(s, "levelSlider", true, "checkpoint").addComponent<engine::Slider>();
        levelSlider.maxValue = 300.0f;
        r.levelSlider = levelSlider;

        c.nextlevel = object(s, "nextlevel", true).addComponent<engine::Button>();
        // Shown at first, so a test can see when set-up hides them for a bike.
        for (auto& b : c.JUMPBTN) b = object(s, "jump", true);
        for (int i = 0; i < 4; ++i) c.skyboxes[static_cast<std::size_t>(i)].name = "sky" + std::to_string(i);

        engine::GameObject& speede = object(s, "throttle", true);
        auto& throttle = speede.addComponent<game::carcontroller>();
        throttle.setEnabled(false);
        c.speede = speede;
        r.throttle = throttle;

        for (int t = 0; t < 19; ++t) c.trafficCars.push_back(namedTemplate("car" + std::to_string(t), "trafficCar"));
        // Each list gets three templates with the endings "0", "1" and "last", so the name of a
        // spawned object tells which entry it came from.
        for (int i = 0; i < 3; ++i) {
            const std::string last = i == 2 ? "last" : std::to_string(i);
            c.sideTres.push_back(namedTemplate("tree" + last, "tree"));
            c.coinsParent.push_back(namedTemplate("coins" + last, "coins"));
            c.powerPickups.push_back(namedTemplate("pickup" + last, "pickup"));
        }
        for (std::size_t i = 0; i < c.gameMode.size(); ++i) c.gameMode[i] = object(s, "scenery", false);
        // Entries 0 and 1 are left unset on purpose: the controller has to find the rain and drops
        // objects itself.
        c.particles[2] = object(s, "fx2", false);
        c.particles[3] = object(s, "fx3", false);
        c.particles[4] = object(s, "fx4", false);
        for (std::size_t i = 0; i < c.playercar.size(); ++i) c.playercar[i] = object(s, "bikeModel", false);
        for (auto& set : c.canvas) set = object(s, "controls", false);

        // Panels as a ride starts: the in-ride panel, the loading panel and the brake hint show.
        static constexpr std::array<bool, 11> kPanelsOn{false, false, true, false, true, true,
                                                        false, false, false, false, false};
        // kPanelsOn is read with the same index, so it must have at least as many entries as
        // menues.
        for (std::size_t i = 0; i < c.menues.size(); ++i) {
            c.menues[i] = object(s, ("panel" + std::to_string(i)).c_str(), kPanelsOn[i]);
        }
        // The result panel must exist before its children, so these lines have to follow the loop
        // that fills menues.
        r.badge = object(s, "badge", true, "highestscore", c.menues[game::kResultPanel].get());
        r.levelFailText = object(s, "level_fail", true, nullptr, c.menues[game::kResultPanel].get());
        r.levelNumber = object(s, "level_no", true, nullptr, c.menues[game::kResultPanel].get()).addComponent<engine::Text>();
        c.levelReward = object(s, "level_reward", false, nullptr, c.menues[game::kResultPanel].get()).addComponent<engine::Text>();

        // Inactive at first, as the loading panel covers the start; set-up reveals it a fifth of a
        // second later.
        engine::GameObject& cam = object(s, "Main Camera", false);
        r.mainCamera = cam.addComponent<engine::Camera>();
        c.mainCamera[0] = cam;
        r.views = {engine::Ref<engine::GameObject>(object(s, "right", true)),
                   engine::Ref<engine::GameObject>(object(s, "left", true)),
                   engine::Ref<engine::GameObject>(object(s, "front", true))};

        engine::GameObject& bonus = object(s, "closeCalltext", false);
        bonus.addComponent<engine::TextMesh>();
        c.closeCalltext = bonus;
        c.gameEndMenu = object(s, "gameEndMenu", false);
        c.trafficPositions.assign(kLanes.begin(), kLanes.end());

        c.above100km = text(s, "above100km");
        c.totaldistance = text(s, "totaldistance");
        c.closecall = text(s, "closecall");
        c.totalscore = text(s, "totalscore");
        c.finalScores = text(s, "finalScores");
        c.oppDir = text(s, "oppDir");
        c.TIMERtxt = text(s, "TIMERtxt");
        // These labels, the bike and the camera views are recorded for the tests but not assigned
        // to the controller, which has to find them in the scene.
        r.socLabel = text(s, "soc", "soc");
        r.displaydisLabel = text(s, "displaydis", "displaydis");
        r.disLabel = text(s, "dis", "dis");
        r.speLabel = text(s, "spe", "spe");
        // Starts visible, so a bike number that set-up does not know leaves it showing.
        r.countdownLabel = object(s, "countdown", true, "timermodetxt");

        engine::GameObject& bike = object(s, "small_truck", true, "Player");
        auto& control = bike.addComponent<game::playerBIKEControl>();
        control.setEnabled(false);  // the bike's own rules are not part of these tests
        r.bikeObject = bike;
        r.bike = control;

        r.rain = object(s, "rain", true, "rain");
        r.drops = object(s, "drops", true, "drops");
        engine::GameObject& sun = object(s, "direct", true);
        r.sun = sun.addComponent<engine::Light>();

        // Stored before configure_ runs, so that function may already use parts().
        rideScene_ = r;
        if (configure_) configure_(c);
    }

    // Belongs to the fixture and not to the scene, so settings survive a reload. It is kept in
    // memory, and each test starts with a new one.
    engine::SettingsStore store_ = engine::SettingsStore::inMemory();
    // Owned by the engine; the constructor sets both pointers from what addSystem returns.
    engine::AudioSystem* audio_ = nullptr;
    engine::Device* device_ = nullptr;
    std::function<void(GamePlayController&)> configure_;
    RideScene rideScene_;
};

}  // namespace ride_test
