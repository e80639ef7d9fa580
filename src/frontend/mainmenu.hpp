#pragma once
// The menu scene's controller: one command handler for every menu button (panel
// flow, way of playing, locations, settings, levels, garage and purchases), the
// menu's start-up from the saved progress and its per-frame mirror of it.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/frontend_state.hpp"
#include "platform/audio/audio.hpp"
#include "platform/core/behaviour.hpp"
#include "platform/core/game_object.hpp"
#include "platform/render/render_components.hpp"
#include "platform/ui/ui_components.hpp"

namespace engine {
class SettingsStore;
struct Setting;
}

namespace game {

namespace menu {
enum MenuPanel : std::size_t;
enum class Step : std::uint8_t;
struct FlowRow;
struct ModeRow;
struct LevelRow;
struct LocationChoice;
struct LocationPrice;
}  // namespace menu

class mainmenu final : public engine::Behaviour<mainmenu>, public mainmenuState {
public:
    using ObjectRef = engine::Ref<engine::GameObject>;
    using TextRef = engine::Ref<engine::Text>;
    using ButtonRef = engine::Ref<engine::Button>;

    // Panels, indexed by menu::MenuPanel (frontend/menu_flow.hpp).
    std::array<ObjectRef, 17> menues{};
    // Highlight pairs: 0 levels, 2 endless, 4 time trial, 6 free ride, 8 one-way,
    // 10 two-way, 12 grass, 14 desert, 16 snow, 18 autumn.
    std::array<ObjectRef, 20> modepressed{};
    std::array<engine::Ref<engine::Animator>, 2> modeupdown{};  // parameter "modeup"
    std::array<ObjectRef, 4> location_Lock{};  // 0 desert, 1 snow, 2 autumn, 3 water
    std::array<ObjectRef, 2> camerass{};       // 0 garage camera, 1 second camera
    // 0 … 14 the glow of level 1 … 15, 15 the animated level map, 16 the level detail panel.
    std::array<ObjectRef, 17> levelglow{};
    std::array<engine::AudioClipRef, 2> sounds{};  // 0 back, 1 level pick
    engine::Ref<engine::AudioSource> policecar;
    std::array<ButtonRef, 3> nextbutton{};  // 0 mode panel, 1 location panel, 2 level play

    // Level select.
    std::array<ButtonRef, 15> Game_levels{};   // button i is level i + 1
    std::array<ObjectRef, 6> hints_level{};    // 0 one-way, 1 two-way, 2 desert, 3 grass, 4 snow, 5 autumn
    std::array<TextRef, 2> objective{};        // 0 mission, 1 reward

    // Garage, one entry per slot; the number of slots is the size of BIKEMeshObjs.
    std::vector<ObjectRef> BIKEMeshObjs;
    std::vector<ObjectRef> bike_info;
    std::vector<ObjectRef> bike_dots;
    std::vector<ObjectRef> car_lock;
    std::vector<ObjectRef> car_locimg;
    std::vector<ObjectRef> playbtns;
    std::vector<ButtonRef> playbtn;

    // Density slider and the texts that mirror the saved progress.
    engine::Ref<engine::Slider> trafficdensity;
    TextRef densitytext;
    TextRef totalscore;
    TextRef oneway;
    TextRef twoway;
    TextRef timetrial;
    TextRef freemode;
    TextRef policemode;

    // The main panel's buttons for a new player and, once a ride is remembered, the
    // set with RIDE AGAIN and the line that says what it rides.
    ObjectRef firstRideButtons;
    ObjectRef rideAgainButtons;
    TextRef rideAgainText;

    // Choices on the mode panel.
    bool levels = false;
    bool endelss = false;
    bool timetri = false;
    bool freemod = false;
    bool onew = false;
    bool twow = false;
    bool nextbtn = false;  // served by the next per-frame step
    bool locnext = false;  // a location was chosen
    bool levelcheck = false;  // a level start was asked for
    int levelnos = 0;         // chosen level, 0 before any choice

    void start() override;
    void update() override;
    // Buttons bound to this component: the arrow buttons browse, everything else is a command.
    void onCommand(std::string_view command) override;

    // Runs the block of every command that matches `command` exactly; other strings do nothing.
    void btn(std::string_view command);

    engine::Routine loadpanel();
    engine::Routine stopmap();

    void showNextBIKE();
    void showPreviousBIKE();

    static constexpr auto methods = engine::MethodTable{
        engine::method("loadpanel", &mainmenu::loadpanel),
        engine::method("stopmap", &mainmenu::stopmap),
        engine::method("showNextBIKE", &mainmenu::showNextBIKE),
        engine::method("showPreviousBIKE", &mainmenu::showPreviousBIKE),
    };

    std::string_view className() const override { return "mainmenu"; }

private:
    // Command groups; each returns true when the string was one of its commands.
    bool flowCommand(std::string_view command);
    bool levelCommand(std::string_view command);
    bool garageCommand(std::string_view command);
    // One navigation row: its steps, flags, sound, level map, panels and cameras.
    void follow(const menu::FlowRow& row);
    void step(menu::Step what);

    // The commands that are no row of a table, each with its handler.
    struct CommandRow {
        std::string_view command;
        void (mainmenu::*run)();
    };
    static std::span<const CommandRow> commandRows();

    // Ways of playing and road directions.
    void chooseMode(const menu::ModeRow& row);
    void chooseEndless();  // "endss"
    void chooseOneWay();
    void chooseTwoWay();
    void chooseRoad(bool oneWay);
    void askNextStep();  // "nextbtn"
    // Locations and their rides.
    void chooseLocation(const menu::LocationChoice& choice);
    void rideChosenLocation();  // "locNext"
    void rideWater();
    void ridePolice();
    void buyLocation(const menu::LocationPrice& row);
    void unlockLocations();
    // Settings switches and the device.
    void soundOn();
    void soundOff();
    void switchSound(bool on);
    void musicOn();
    void musicOff();
    void switchMusic(bool on);
    void quitGame();  // "yes" on the quit question
    void openMore();
    void openRate();
    void openLink(std::string_view url);

    // Per-frame pieces.
    void audioDisplay();
    void syncAudioGroups() const;
    void locationLocks();
    void unlockDisplay();
    void densityAndTexts();
    void nextStep();
    void nextButtons();
    void levelStart();
    void levelLockRule();

    void chooseLevel(const menu::LevelRow& row, bool withSound = true);
    void showBike();
    // BIKEIndex when it names a slot, else the first.
    int shownSlot() const;
    void restoreDensity();

    // The stored last ride: its way, road and location lit on their panels.
    void preselect();
    // The level last ridden, chosen on the level list when it opens.
    void preselectLevel();
    // "rideagain": the remembered ride, at once.
    void rideAgain();
    // Shows the loading card and loads the ride; `remember` stores what it rides.
    void startRide(bool remember);
    void rememberRide() const;

    // Bikes the player owns: slot 0 and every bought one.
    bool owned(int slot) const;
    // The owned bike last chosen (stored), else the free one.
    int ownedBike() const;
    // Puts the owned bike last chosen on display and in "carno" when a locked one is there.
    void chooseOwnedBike();
    void rememberBike() const;

    // Settings and sounds.
    engine::SettingsStore* store() const;
    // Read with the key's declared default.
    std::string setting(const engine::Setting& key) const;
    int intSetting(const engine::Setting& key) const;
    // A numbered flag ("level", "loc" or "Car" + n) holds 1.
    bool unlocked(std::string_view flagKey) const;
    void writeSetting(std::string_view key, std::string_view value) const;
    void writeSetting(std::string_view key, int value) const;
    engine::AudioSource* audio() const;
    void click() const;
    void backSound() const;
    void levelSound() const;

    // Scene pieces.
    static void show(const ObjectRef& object, bool on);
    void panels(std::initializer_list<menu::MenuPanel> on, std::initializer_list<menu::MenuPanel> off) const;
    void highlights(int first, int last, bool on) const;
    static void animation(engine::GameObject* object, bool on);
    static void setRideFlags(std::uint32_t set, std::uint32_t cleared);
    void loadRide() const;

    static constexpr int kNoDensity = -1;
    int storedDensity_ = kNoDensity;  // the density last written, so a still slider writes nothing
};

}  // namespace game
