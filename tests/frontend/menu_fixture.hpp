/*
 * Builds a small menu scene by hand and drives the real menu component in it. Tests press commands
 * through btn(), let frame() carry out what the menu defers, and read the result back from panels,
 * the store, the recording audio backend and the ride state. The MenuFixture constructor puts the
 * systems and the store in place before it loads scene 1, whose builder buildMenu wires every
 * reference the menu holds. Scene 2 is empty, so a started ride shows only as the active scene's
 * name. The ride session is global, so it is reset both before and after each test.
 */
#pragma once
// A menu scene (build index 1) with every panel, highlight, button, label and
// garage slot the menu commands touch, an empty ride scene "gameplay", an
// in-memory settings store and the services the menu calls. Resets the
// class-level fields the front end reads or writes.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "frontend/mainmenu.hpp"
#include "frontend/menu_flow.hpp"
#include "frontend/pop_up.hpp"
#include "platform/ads/ad_service.hpp"
#include "platform/audio/audio.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/scene_manager.hpp"
#include "platform/device/device.hpp"
#include "platform/input/input.hpp"
#include "platform/prefs/settings_store.hpp"
#include "platform/render/render_components.hpp"
#include "platform/ui/ui_components.hpp"
#include "ride/game_play_controller.hpp"
#include "ride/session_state.hpp"
#include "testing/engine_fixture.hpp"

namespace menu_testing {

// The samples are silence, because tests count plays by clip name. The names passed in buildMenu
// must match those that clicks(), backs() and levelPicks() ask for.
inline engine::AudioClipRef clip(const char* name) {
    auto c = std::make_shared<engine::AudioClip>();
    c->name = name;
    c->samples.assign(4410, 0);
    return c;
}

// Records every advert request by name.
class RecordingAds final : public engine::AdService {
public:
    // Holds the requests in the order they were made, with show and hide as separate entries. The
    // MenuFixture constructor registers no advert service, so a test that wants this record has to
    // provide one.
    std::vector<std::string> calls;
    void showInterstitial() override { calls.emplace_back("interstitial"); }
    void showInterstitialOrVideo() override { calls.emplace_back("interstitialOrVideo"); }
    void showBannerTopLeft() override { calls.emplace_back("showTopLeft"); }
    void hideBannerTopLeft() override { calls.emplace_back("hideTopLeft"); }
    void showBannerTopRight() override { calls.emplace_back("showTopRight"); }
    void hideBannerTopRight() override { calls.emplace_back("hideTopRight"); }
    void showLargeBannerTopRight() override { calls.emplace_back("showLargeTopRight"); }
    void hideLargeBannerTopRight() override { calls.emplace_back("hideLargeTopRight"); }
};

// The per-slot vectors of the menu all get this many entries, so one slot index fits each of them.
inline constexpr int kSlots = 8;

// Builds the menu scene: the main panel shows, every other panel is hidden;
// garage slot 0 shows unlocked, slots 1 … 7 are locked.
inline void buildMenu(engine::Scene& s) {
    auto object = [&s](const std::string& name, bool active) -> engine::GameObject& {
        engine::GameObject& o = s.createObject(name);
        o.setActive(active);
        return o;
    };
    auto button = [&](const std::string& name, bool interactable) -> engine::Button& {
        engine::Button& b = object(name, true).addComponent<engine::Button>();
        b.interactable = interactable;
        return b;
    };
    auto text = [&](const std::string& name) -> engine::Text& { return object(name, true).addComponent<engine::Text>(); };

    // menu() finds the component by this object's name. The click source must not play on awake,
    // or loading the scene could add a click to the counts.
    engine::GameObject& root = s.createObject("menu");
    game::mainmenu& m = root.addComponent<game::mainmenu>();
    engine::AudioSource& source = root.addComponent<engine::AudioSource>();
    source.clip = clip("click");
    source.playOnAwake = false;

    for (std::size_t i = 0; i < m.menues.size(); ++i) m.menues[i] = object("panel" + std::to_string(i), i == 0);
    for (std::size_t i = 0; i < m.modepressed.size(); ++i) m.modepressed[i] = object("highlight" + std::to_string(i), false);
    for (std::size_t i = 0; i < m.modeupdown.size(); ++i) {
        m.modeupdown[i] = object("modeupdown" + std::to_string(i), true).addComponent<engine::Animator>();
    }
    for (std::size_t i = 0; i < m.location_Lock.size(); ++i) m.location_Lock[i] = object("locationLock" + std::to_string(i), true);
    // Camera 0 starts off and camera 1 on, so a test can see the garage commands switch them.
    for (std::size_t i = 0; i < m.camerass.size(); ++i) {
        engine::GameObject& camera = object("camera" + std::to_string(i), i == 1);
        camera.addComponent<engine::Camera>();
        m.camerass[i] = camera;
    }
    for (std::size_t i = 0; i < m.levelglow.size(); ++i) m.levelglow[i] = object("levelglow" + std::to_string(i), false);
    // Index 15 carries the map animation that opening the level list stops after a delay, so it
    // starts active, unlike the others.
    m.levelglow[15]->setActive(true);
    m.levelglow[15]->addComponent<engine::Animation>().clip = "levelmap";
    m.sounds = {clip("back"), clip("levelpick")};
    engine::GameObject& police = object("policecar", true);
    engine::AudioSource& music = police.addComponent<engine::AudioSource>();
    music.clip = clip("music");
    // The music starts with playOnAwake set, which lets a test see the music switch clear it.
    music.playOnAwake = true;
    music.loop = true;
    m.policecar = music;
    for (std::size_t i = 0; i < m.nextbutton.size(); ++i) m.nextbutton[i] = button("next" + std::to_string(i), false);

    for (std::size_t i = 0; i < m.Game_levels.size(); ++i) m.Game_levels[i] = button("levelbutton" + std::to_string(i), true);
    for (std::size_t i = 0; i < m.hints_level.size(); ++i) m.hints_level[i] = object("hint" + std::to_string(i), false);
    for (std::size_t i = 0; i < m.objective.size(); ++i) m.objective[i] = text("objective" + std::to_string(i));

    // The vectors run in parallel. Slot 3, for example, gets bike3, info3 and dot3 hidden, lock3
    // and lockimage3 showing, and play3 both inactive and not interactable. `playbtns` and
    // `playbtn` refer to the object and the Button component of the same thing.
    for (int slot = 0; slot < kSlots; ++slot) {
        const std::string n = std::to_string(slot);
        const bool first = slot == 0;
        m.BIKEMeshObjs.emplace_back(object("bike" + n, first));
        m.bike_info.emplace_back(object("info" + n, first));
        m.bike_dots.emplace_back(object("dot" + n, first));
        m.car_lock.emplace_back(object("lock" + n, !first));
        m.car_locimg.emplace_back(object("lockimage" + n, !first));
        engine::Button& play = button("play" + n, first);
        play.gameObject().setActive(first);
        m.playbtns.emplace_back(play.gameObject());
        m.playbtn.emplace_back(play);
    }

    // The mode buttons the mode commands animate.
    object("oneway", true).addComponent<engine::Animation>().setEnabled(false);
    // Both direction animations start disabled, so a mode command that enables them leaves a
    // visible difference.
    object("twoway", true).addComponent<engine::Animation>().setEnabled(false);

    engine::Slider& slider = object("density", true).addComponent<engine::Slider>();
    slider.minValue = 0.0f;
    slider.maxValue = 100.0f;
    m.trafficdensity = slider;
    m.densitytext = text("densitytext");
    m.totalscore = text("cash");
    m.oneway = text("best oneway");
    m.twoway = text("best twoway");
    m.timetrial = text("best timetrial");
    m.freemode = text("best freemode");
    m.policemode = text("best policemode");
}

class MenuFixture : public ::testing::Test, public testing_support::EngineFixture {
protected:
    // The session is reset and the services provided before the load, so the menu never meets
    // leftovers of an earlier test. No frame runs here, so a derived fixture decides when the
    // first one does.
    MenuFixture() : store_(engine::SettingsStore::inMemory()) {
        game::rideSession = {};
        engine().addSystem<engine::AudioSystem>();
        engine().addSystem<engine::Device>(engine());
        engine().addSystem<engine::Input>();
        engine().services().provide<engine::SettingsStore>(store_);
        engine().scenes().add(1, "menu", buildMenu);
        engine().scenes().add(2, "gameplay", [](engine::Scene&) {});
        engine().scenes().loadNow(1);
    }
    // `store_` is a member and dies before the EngineFixture base does, so the services must let
    // go of it first.
    ~MenuFixture() override {
        engine().services().remove<engine::SettingsStore>();
        game::rideSession = {};
    }

    // Looked up afresh on each call, because loading scene 1 again builds a new menu. There is no
    // null check: the menu scene must be the active one.
    game::mainmenu& menu() { return *scene().find("menu")->getComponent<game::mainmenu>(); }
    engine::SettingsStore& store() { return store_; }
    engine::Device& device() { return engine().services().get<engine::Device>(); }
    engine::RecordingAudioBackend& audio() { return *engine().services().get<engine::AudioSystem>().recorder(); }

    void btn(std::string_view command) { menu().btn(command); }
    void frame() { frames(1); }

    bool panel(game::menu::MenuPanel p) { return menu().menues[p]->activeSelf(); }
    bool highlight(int i) { return menu().modepressed[static_cast<std::size_t>(i)]->activeSelf(); }
    static bool shown(const engine::Ref<engine::GameObject>& o) { return o->activeSelf(); }

    // Click sounds and one-shot back / level sounds heard since the last clear.
    std::size_t clicks() { return audio().count("click"); }
    std::size_t backs() { return audio().count("back"); }
    std::size_t levelPicks() { return audio().count("levelpick"); }

    // No way of playing, road or location chosen, as on a menu that remembers nothing.
    void clearChoices() {
        // Flags, highlights and next buttons are cleared together, so no display contradicts the
        // choices. The ride flags and the stored values stay as they are.
        game::mainmenu& m = menu();
        m.levels = m.endelss = m.timetri = m.freemod = m.onew = m.twow = m.locnext = false;
        for (auto& h : m.modepressed) h->setActive(false);
        m.nextbutton[0]->interactable = m.nextbutton[1]->interactable = false;
    }

    // The store as a player who has run the menu before: both audio switches on.
    void audioOn() {
        store_.setString("music", "on");
        store_.setString("sound", "on");
    }

    // Stays false between the command that asks for a ride and the frame that carries out the
    // load.
    bool rideLoaded() {
        return engine().scenes().active() && engine().scenes().active()->name() == "gameplay";
    }

private:
    engine::SettingsStore store_;
};

}  // namespace menu_testing
