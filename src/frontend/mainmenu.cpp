// The menu's start-up, its per-frame step, the command dispatch, the level
// buttons with the level start, and the small helpers the commands share.

#include "frontend/mainmenu.hpp"

#include <cmath>
#include <string>

#include "frontend/menu_flow.hpp"
#include "frontend/menu_tables.hpp"
#include "platform/audio/audio.hpp"
#include "platform/core/scene_manager.hpp"
#include "platform/device/device.hpp"
#include "platform/prefs/settings_store.hpp"
#include "platform/time/engine.hpp"
#include "ride/ride_state.hpp"
#include "save/save_keys.hpp"

namespace game {
namespace {

using Ride = GamePlayControllerState;

void setText(const engine::Ref<engine::Text>& label, std::string_view text) {
    if (engine::Text* t = label.get()) t->setText(text);
}

void setInteractable(const engine::Ref<engine::Button>& button, bool on) {
    if (engine::Button* b = button.get()) b->interactable = on;
}

}  // namespace

// ---- Start-up and per frame ------------------------------------------------

void mainmenu::start() {
    // Key 0 belongs to the first level, so that level is open even on an empty save. This has to
    // come before levelLockRule, which reads the flags to enable the level buttons.
    writeSetting(save::levelKey(0), save::flagSet);
    levelLockRule();
    // A one-shot request to open on the garage panel. It goes through the normal command path and
    // is then cleared, so the next start of the menu does not open the garage again.
    if (Ride::garagetrigger) {
        btn("garage");
        Ride::garagetrigger = false;
    }
    // Only a first run gets the defaults: the player's own choice outlives rides and runs.
    for (const save::Setting& key : {save::music, save::sound}) {
        // Anything other than the two known words, not just a missing entry, is replaced by on.
        // audioDisplay relies on this, because it leaves the indicators alone for any other text.
        const std::string value = setting(key);
        if (value != save::on && value != save::off) writeSetting(key, save::on);
    }
    Ride::backmenum = false;
    if (auto* device = findService<engine::Device>()) device->setKeepAwake(true);
    engine().time().setTimeScale(1.0f);
    // The owned bike last chosen, whatever was on display when the menu was left.
    BIKEIndex = ownedBike();
    chooseOwnedBike();
    restoreDensity();
    preselect();
    Ride::mainmenu = true;
}

// Runs the mirrors of the saved state first, then the requests that commands left behind. nextStep
// serves nextbtn and levelStart serves levelcheck; both clear their flag, so one press is served
// once.
void mainmenu::update() {
    audioDisplay();
    locationLocks();
    unlockDisplay();
    densityAndTexts();
    nextStep();
    nextButtons();
    levelStart();
}

void mainmenu::audioDisplay() {
    const std::string music = setting(save::music);
    if (music == save::off) {
        if (engine::AudioSource* s = policecar.get()) s->playOnAwake = false;
        panels({}, {menu::kMusicOnIndicator, menu::kMusicPlayingIndicator});
    }
    if (music == save::on) {
        if (engine::AudioSource* s = policecar.get()) s->playOnAwake = true;
        panels({menu::kMusicOnIndicator, menu::kMusicPlayingIndicator}, {});
    }
    const std::string sound = setting(save::sound);
    if (sound == save::on) panels({menu::kSoundOnIndicator}, {});
    if (sound == save::off) panels({}, {menu::kSoundOnIndicator});
    syncAudioGroups();
}

void mainmenu::syncAudioGroups() const {
    engine::SettingsStore* prefs = store();
    auto* audio = findService<engine::AudioSystem>();
    if (prefs && audio) save::applyAudioSwitches(*prefs, *audio);
}

// Keys count from 1 and the array from 0: key 1 hides location_Lock[0], the desert lock. Locks are
// only hidden here, never shown, and since this runs per frame a flag written anywhere else takes
// effect without further calls.
void mainmenu::locationLocks() {
    for (std::size_t k = 1; k <= location_Lock.size(); ++k) {
        if (unlocked(save::locKey(static_cast<int>(k)))) show(location_Lock[k - 1], false);
    }
}

// A stored value outside the slider's range leaves the slider where the scene put it.
// storedDensity_ still takes the stored number, so the next densityAndTexts sees a difference and
// saves the slider's real position: with nothing stored it holds -1, and a slider at 50 gets 50
// written.
void mainmenu::restoreDensity() {
    engine::Slider* slider = trafficdensity.get();
    static_assert(kNoDensity == save::density.missingInt);
    const int stored = intSetting(save::density);
    if (slider && stored >= slider->minValue && stored <= slider->maxValue) slider->setValue(static_cast<float>(stored));
    storedDensity_ = stored;
}

void mainmenu::densityAndTexts() {
    if (engine::Slider* slider = trafficdensity.get()) {
        const float v = slider->value();
        setText(densitytext, std::to_string(static_cast<int>(v)) + "%");
        // The ride gets the exact slider value each frame, while the save gets a whole percent.
        // Moving from 49.6 to 50.4 changes this field but rounds to 50 both times, so nothing more
        // is written.
        Ride::trafficdensity = v;
        // Written only when it moves, so a still slider costs no disk writes.
        if (const int percent = static_cast<int>(std::lround(v)); percent != storedDensity_) {
            writeSetting(save::density, percent);
            storedDensity_ = percent;
        }
    }
    setText(totalscore, std::to_string(intSetting(save::lastscore)));
    setText(oneway, std::to_string(intSetting(save::oneway)));
    setText(twoway, std::to_string(intSetting(save::twoway)));
    setText(timetrial, std::to_string(intSetting(save::timetrial)));
    setText(freemode, std::to_string(intSetting(save::freemode)));
    setText(policemode, std::to_string(intSetting(save::policemode)));
}

// Serves the request raised by askNextStep. The chosen way and road together pick the command:
// endless with one-way sends "single", time trial with two-way sends "timetrail100two". Level mode
// needs no road, since each level row brings its own. With no way chosen, only the click is heard
// and the request is dropped.
void mainmenu::nextStep() {
    if (!nextbtn) return;
    click();
    if (levels) btn("levels");
    if (endelss) {
        if (onew) btn("single");
        if (twow) btn("twoway");
    }
    if (timetri) {
        if (onew) btn("timetrail100");
        if (twow) btn("timetrail100two");
    }
    if (freemod) {
        if (onew) btn("timetrail");
        if (twow) btn("timetrailtwo");
    }
    nextbtn = false;
}

// Follows the same conditions as nextStep, so the mode panel's button is enabled only when a press
// would lead somewhere. Change the two together.
void mainmenu::nextButtons() {
    setInteractable(nextbutton[1], locnext);
    const bool direction = onew || twow;
    setInteractable(nextbutton[0], levels || ((endelss || timetri || freemod) && direction));
}

// ---- Commands ----------------------------------------------------------------

void mainmenu::onCommand(std::string_view command) {
    if (command == "showNextBIKE") {
        showNextBIKE();
    } else if (command == "showPreviousBIKE") {
        showPreviousBIKE();
    } else {
        btn(command);
    }
}

void mainmenu::btn(std::string_view command) {
    // The strings are distinct, so at most one group has a block for it.
    if (flowCommand(command)) return;
    if (levelCommand(command)) return;
    garageCommand(command);
}

engine::Routine mainmenu::loadpanel() {
    show(menues[menu::kLoadingPanel], true);
    co_await engine::wait(1.0);
    show(menues[menu::kLoadingPanel], false);
}

// Started by follow() for rows marked StopLater, so the map keeps moving during the wait. Only its
// Animation component is switched off; the object itself stays visible if it was.
engine::Routine mainmenu::stopmap() {
    co_await engine::wait(2.0);
    if (engine::GameObject* map = levelglow[15].get()) animation(map, false);
}

// ---- Levels ------------------------------------------------------------------

bool mainmenu::levelCommand(std::string_view command) {
    // Only raises the request; levelStart does the work during update(), using the level that
    // chooseLevel left in levelnos.
    if (command == "levelnext") {
        levelcheck = true;
        Ride::levelsmode = true;
        return true;
    }
    bool matched = false;
    for (const menu::LevelRow& row : menu::kLevels) {
        if (command == row.command) {
            chooseLevel(row);
            matched = true;
        }
    }
    return matched;
}

// Shows one level's details and records it as the choice, without starting anything. levelStart
// later finds the same row again through levelnos, so that field must hold the row's own level
// number.
void mainmenu::chooseLevel(const menu::LevelRow& row, bool withSound) {
    // Each row names two hints by index into hints_level; those two are shown and the others
    // hidden, which also removes the hints of the level picked before.
    for (std::size_t i = 0; i < hints_level.size(); ++i) {
        const int index = static_cast<int>(i);
        show(hints_level[i], index == row.hints[0] || index == row.hints[1]);
    }
    if (withSound) levelSound();
    show(levelglow[16], true);
    setText(objective[1], row.reward);
    setText(objective[0], row.mission);
    setInteractable(nextbutton[2], true);
    Ride::levelscheck = true;
    Ride::leveltime = row.leveltime;
    levelnos = row.level;
    writeSetting(save::loadlevel, row.command);
    // Levels count from 1 and glows from 0, so level 3 lights levelglow[2] alone. The loop runs
    // over the level table, not the whole array, because levelglow also holds the map and the
    // detail panel.
    for (int i = 0; i < static_cast<int>(menu::kLevels.size()); ++i) {
        show(levelglow[static_cast<std::size_t>(i)], i == row.level - 1);
    }
}

void mainmenu::levelStart() {
    if (!levelcheck) return;
    // If no row has this number, nothing is started and the request is still cleared below.
    if (const menu::LevelRow* row = menu::levelRow(levelnos)) {
        Ride::levelnum = levelnos;
        // A level is never a two-way free ride, so an old free-ride choice must not leak in.
        setRideFlags(0, menu::kTwoway | menu::kSingle | menu::kTimetrail | menu::kPolicemode | menu::kTimetrailtwo);
        Ride::timetrail100 = row->road == menu::Road::OneWay;
        Ride::timetrail100two = row->road == menu::Road::TwoWay;
        // The order matters: "locNext" starts a ride only when locnext is set, and choosing a
        // location is what sets it. The location command also stores the place that the ride will
        // use.
        btn(row->location);
        btn("locNext");
        // Applied after both commands, so the row's variant is the last one written here. A row
        // with kKeepVariant leaves the present value in place.
        if (row->randomnumber != menu::kKeepVariant) Ride::randomnumber = row->randomnumber;
        click();
    }
    levelcheck = false;
}

// Button i reads the flag with number i, so the button of level 3 depends on key 2. Without a
// settings store unlocked() returns false and the buttons are all disabled.
void mainmenu::levelLockRule() {
    for (std::size_t i = 0; i < Game_levels.size(); ++i) {
        setInteractable(Game_levels[i], unlocked(save::levelKey(static_cast<int>(i))));
    }
}

// ---- Helpers -----------------------------------------------------------------

engine::SettingsStore* mainmenu::store() const { return findService<engine::SettingsStore>(); }

// Falls back to the key's declared default when there is no settings store, so callers can compare
// the result without checking for the service first.
std::string mainmenu::setting(const engine::Setting& key) const {
    const engine::SettingsStore* prefs = store();
    return prefs ? save::readText(*prefs, key) : std::string(key.missingText);
}

int mainmenu::intSetting(const engine::Setting& key) const {
    const engine::SettingsStore* prefs = store();
    return prefs ? save::readInt(*prefs, key) : key.missingInt;
}

bool mainmenu::unlocked(std::string_view flagKey) const {
    const engine::SettingsStore* prefs = store();
    return prefs && save::unlocked(*prefs, flagKey);
}

// Without a settings store the write is silently dropped; callers get no sign of it.
void mainmenu::writeSetting(std::string_view key, std::string_view value) const {
    if (engine::SettingsStore* prefs = store()) prefs->setString(key, value);
}

void mainmenu::writeSetting(std::string_view key, int value) const {
    if (engine::SettingsStore* prefs = store()) prefs->setInt(key, value);
}

// The source sits on the controller's own object and may be absent, so callers check the pointer
// before playing.
engine::AudioSource* mainmenu::audio() const { return gameObject().getComponent<engine::AudioSource>(); }

void mainmenu::click() const {
    if (setting(save::sound) != save::on) return;
    if (engine::AudioSource* source = audio()) source->play();
}

void mainmenu::backSound() const {
    // The back sound follows the music switch, not the sound switch.
    if (setting(save::music) != save::on) return;
    if (engine::AudioSource* source = audio(); source && sounds[0]) source->playOneShot(sounds[0]);
}

void mainmenu::levelSound() const {
    if (setting(save::music) != save::on) return;
    if (engine::AudioSource* source = audio(); source && sounds[1]) source->playOneShot(sounds[1]);
}

// An unassigned reference is skipped, which lets a scene leave out panels, glows or locks that it
// does not have.
void mainmenu::show(const ObjectRef& object, bool on) {
    if (engine::GameObject* o = object.get()) o->setActive(on);
}

// The off list is applied last, so a panel named in both lists ends up hidden.
void mainmenu::panels(std::initializer_list<menu::MenuPanel> on, std::initializer_list<menu::MenuPanel> off) const {
    for (menu::MenuPanel i : on) show(menues[i], true);
    for (menu::MenuPanel i : off) show(menues[i], false);
}

// Both ends are included: highlights(8, 9, on) switches the one-way pair. The range is not
// checked, so it must stay within the 20 entries of modepressed.
void mainmenu::highlights(int first, int last, bool on) const {
    for (int i = first; i <= last; ++i) show(modepressed[static_cast<std::size_t>(i)], on);
}

// Accepts null because chooseMode passes the result of find() straight in.
void mainmenu::animation(engine::GameObject* object, bool on) {
    if (!object) return;
    if (engine::Animation* a = object->getComponent<engine::Animation>()) a->setEnabled(on);
}

void mainmenu::setRideFlags(std::uint32_t set, std::uint32_t cleared) { rideSession.flags.apply(set, cleared); }

void mainmenu::loadRide() const { engine().scenes().loadScene("gameplay"); }

}  // namespace game
