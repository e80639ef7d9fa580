#pragma once
// The menu's panels by name, and its panel flow as rows: for each navigation
// command the ride-state flags it writes, its sound, the panels it switches,
// which cameras come on and what else it does before or after. `mainmenu` walks
// every row in one fixed order; a row's sound says whether it comes before its
// panels or last. No row shows the loading card: changing panels loads nothing,
// so only a ride's start shows it. Beside the rows, the mode panel's ways of
// playing, one row each.

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "frontend/menu_tables.hpp"

namespace game::menu {

// The slots of `mainmenu::menues`. Slot 5 is unused.
enum MenuPanel : std::size_t {
    kMainPanel = 0,
    kGaragePanel = 1,
    kModePanel = 2,
    kLocationPanel = 3,
    kLoadingPanel = 4,
    kFreeRideOneWayPanel = 6,
    kPurchaseMessage = 7,
    kSettingsPanel = 8,
    kSoundOnIndicator = 9,
    kMusicOnIndicator = 10,
    kMusicPlayingIndicator = 11,
    kQuitConfirmation = 12,
    kLevelListPanel = 13,
    kGarageControls = 14,  // hidden while the camera view shows
    kCameraViewPanel = 15,
    kFreeRideTwoWayPanel = 16,
};

// A few panels, kept in the order they are switched.
class PanelList {
public:
    constexpr PanelList() = default;
    constexpr PanelList(std::initializer_list<MenuPanel> panels) {
        for (MenuPanel p : panels) items_[size_++] = p;  // a list too long fails to compile
    }
    constexpr const MenuPanel* begin() const { return items_.data(); }
    constexpr const MenuPanel* end() const { return items_.data() + size_; }

private:
    std::array<MenuPanel, 6> items_{};
    std::size_t size_ = 0;
};

// The back sound follows the music switch, the click the sound switch. ClickLast
// sounds once the panels and cameras are switched; the others before.
enum class Sound : std::uint8_t { None, Click, Back, BackThenClick, ClickLast };

// The garage camera comes on; GarageOnly also switches the second camera off.
enum class Cameras : std::uint8_t { Keep, Garage, GarageOnly };

// The level map's animation: Animate switches it on before the panels, StopLater
// starts "stopmap" after them.
enum class LevelMap : std::uint8_t { Keep, Animate, StopLater };

// What a row does beside its panels: put an owned bike on display (a ride never
// takes a locked one), choose the level last ridden on the level list, or clear
// the ride session's `mainmenu` as the garage opens.
enum class Step : std::uint8_t { None, ChooseOwnedBike, PreselectLevel, LeaveMainMenu };

struct FlowRow {
    std::string_view command;
    // Ride-state flags as RideFlag bits: `cleared` go false, then `set` go true.
    std::uint32_t set = 0;
    std::uint32_t cleared = 0;
    Sound sound = Sound::None;
    LevelMap map = LevelMap::Keep;
    PanelList on{};   // shown first,
    PanelList off{};  // then these hidden
    Cameras cameras = Cameras::Keep;
    Step first = Step::None;  // before everything else
    Step then = Step::None;   // once the panels, cameras and level map are switched, before a last click
};

// The flags of the ways of playing; starting one clears the others.
inline constexpr std::uint32_t kWaysOfPlaying =
    kSingle | kTwoway | kTimetrail | kTimetrail100 | kTimetrail100two | kTimetrailtwo | kPolicemode | kLevelsmode;
// The two-way free ride and the free-ride confirms leave the two-way time trial as it was.
inline constexpr std::uint32_t kWaysButTimeTrialTwoWay = kWaysOfPlaying & ~kTimetrail100two;

inline constexpr std::array kFlow{
    // Starting a way of playing clears the flags of the others, so an old two-way free
    // ride never adds two-way traffic to a later ride.
    FlowRow{.command = "single", .set = kSingle, .cleared = kWaysOfPlaying, .sound = Sound::ClickLast,
            .on = {kLocationPanel}, .off = {kModePanel, kGaragePanel, kMainPanel}},
    FlowRow{.command = "twoway", .set = kTwoway, .cleared = kWaysOfPlaying, .sound = Sound::ClickLast,
            .on = {kLocationPanel}, .off = {kModePanel, kGaragePanel, kMainPanel}},
    FlowRow{.command = "timetrail100", .set = kTimetrail100, .cleared = kWaysOfPlaying, .sound = Sound::ClickLast,
            .on = {kLocationPanel}, .off = {kModePanel, kGaragePanel, kMainPanel}},
    FlowRow{.command = "timetrail100two", .set = kTimetrail100two, .cleared = kWaysOfPlaying,
            .sound = Sound::ClickLast, .on = {kLocationPanel},
            .off = {kModePanel, kGaragePanel, kMainPanel}},
    FlowRow{.command = "timetrail", .set = kTimetrail, .cleared = kWaysOfPlaying, .sound = Sound::ClickLast,
            .on = {kFreeRideOneWayPanel}, .off = {kModePanel, kGaragePanel, kMainPanel}},
    FlowRow{.command = "timetrailtwo", .set = kTimetrailtwo, .cleared = kWaysButTimeTrialTwoWay,
            .sound = Sound::ClickLast, .on = {kFreeRideTwoWayPanel},
            .off = {kModePanel, kGaragePanel, kMainPanel}},
    FlowRow{.command = "timetrailok", .set = kTimetrail, .cleared = kWaysButTimeTrialTwoWay, .sound = Sound::ClickLast,
            .on = {kLocationPanel},
            .off = {kFreeRideOneWayPanel, kModePanel, kGaragePanel, kMainPanel}},
    FlowRow{.command = "timetrailokK", .set = kTimetrailtwo, .cleared = kWaysButTimeTrialTwoWay,
            .sound = Sound::ClickLast, .on = {kLocationPanel},
            .off = {kFreeRideTwoWayPanel, kModePanel, kGaragePanel, kMainPanel}},
    FlowRow{.command = "levels", .map = LevelMap::StopLater, .on = {kLevelListPanel},
            .off = {kModePanel}, .then = Step::PreselectLevel},

    // Navigation.
    FlowRow{.command = "mode", .sound = Sound::Click, .on = {kModePanel},
            .off = {kGaragePanel, kMainPanel}},
    // Back on the main panel the bike shown is one the player can ride.
    FlowRow{.command = "back", .sound = Sound::BackThenClick, .on = {kMainPanel},
            .off = {kLoadingPanel, kLocationPanel, kModePanel, kGaragePanel}, .then = Step::ChooseOwnedBike},
    // The garage opens on the owned bike last chosen, and that is the bike a ride takes.
    FlowRow{.command = "garage", .sound = Sound::ClickLast, .on = {kGaragePanel}, .off = {kMainPanel},
            .cameras = Cameras::Garage, .first = Step::ChooseOwnedBike, .then = Step::LeaveMainMenu},
    FlowRow{.command = "backmode", .sound = Sound::BackThenClick, .on = {kGaragePanel},
            .off = {kLoadingPanel, kLocationPanel, kModePanel, kMainPanel}, .cameras = Cameras::Garage},
    FlowRow{.command = "backlocation", .sound = Sound::BackThenClick, .on = {kModePanel},
            .off = {kLoadingPanel, kLocationPanel, kGaragePanel, kMainPanel}},
    FlowRow{.command = "freerride", .sound = Sound::Click, .on = {kModePanel},
            .off = {kFreeRideOneWayPanel, kLoadingPanel, kLocationPanel, kGaragePanel, kMainPanel,
                    kFreeRideTwoWayPanel}},
    FlowRow{.command = "freerridee", .sound = Sound::Click, .on = {kModePanel},
            .off = {kFreeRideOneWayPanel, kLoadingPanel, kLocationPanel, kGaragePanel, kMainPanel,
                    kFreeRideTwoWayPanel}},
    FlowRow{.command = "levelsback", .sound = Sound::Back, .map = LevelMap::Animate,
            .on = {kModePanel}, .off = {kLevelListPanel}},
    FlowRow{.command = "camera", .sound = Sound::Back, .on = {kCameraViewPanel},
            .off = {kGaragePanel, kGarageControls}},
    FlowRow{.command = "cameraback", .sound = Sound::Back, .on = {kGaragePanel, kGarageControls},
            .off = {kCameraViewPanel}, .cameras = Cameras::GarageOnly},
    FlowRow{.command = "setting", .sound = Sound::Click, .on = {kSettingsPanel}},
    FlowRow{.command = "setback", .sound = Sound::Back, .on = {kMainPanel}, .off = {kSettingsPanel}},
    FlowRow{.command = "okay", .off = {kPurchaseMessage}},
    FlowRow{.command = "quit", .sound = Sound::Click, .on = {kQuitConfirmation}},
    FlowRow{.command = "no", .sound = Sound::Click, .off = {kQuitConfirmation}},
};

// The mode panel's four ways of playing; each lights its own highlight pair.
struct ModeRow {
    std::string_view command;
    int mode;  // 0 levels, 1 endless, 2 time trial, 3 free ride; highlight pair 2 × mode
    bool modeup;
    std::uint32_t cleared;
};

inline constexpr std::uint32_t kModeClears = kSingle | kTwoway | kTimetrail | kTimetrail100 | kPolicemode;
inline constexpr std::uint32_t kRideClears = kModeClears | kTimetrail100two | kLevelscheck;

inline constexpr std::array<ModeRow, 4> kModes{{
    {"level", 0, false, kModeClears},
    {"endelss", 1, true, kRideClears},
    {"timetri", 2, true, kRideClears},
    {"freemod", 3, true, kRideClears},
}};

}  // namespace game::menu
