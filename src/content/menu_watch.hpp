#pragma once
// The best-score card's WATCH and SAVE buttons: WATCH asks the program to play the
// best ride kept for that way of playing, SAVE writes it into the replays folder
// beside the progress ($XDG_DATA_HOME/lanesplit/replays/best-KEY.lsr). The card offers
// one kept ride at a time, its row's caption lit; "watchprev" and "watchnext" go
// through them. On the level list, WATCH plays the kept ride of the chosen level, and
// shows only when there is one.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/game_object.hpp"
#include "platform/ui/ui_components.hpp"

namespace content {

class MenuWatch final : public engine::Component {
public:
    // The ways of playing whose best ride the card offers, in the card's order.
    static constexpr std::array<std::string_view, 5> kWays{"oneway", "twoway", "timetrial", "freemode", "policemode"};

    // The level list's WATCH button, shown while the chosen level has a kept ride.
    engine::Ref<engine::GameObject> levelWatch;
    // The card's kept rides (their way's key and row caption) and the strip that offers one.
    struct Kept {
        std::string key;
        engine::Ref<engine::Text> caption;
    };
    std::vector<Kept> kept;
    engine::Ref<engine::Button> watchButton;
    engine::Ref<engine::Button> saveButton;
    engine::Ref<engine::GameObject> previous;
    engine::Ref<engine::GameObject> next;

    // Offers the i-th kept ride: the buttons' commands name it and its caption lights.
    void choose(std::size_t i);

    void update() override;
    void onCommand(std::string_view command) override;
    std::string_view className() const override { return "MenuWatch"; }

    // The file a best ride is saved to; empty for a key that is not a way of playing's.
    static std::string savePath(std::string_view key);

private:
    std::size_t chosen_ = 0;
};

}  // namespace content
