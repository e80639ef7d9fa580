#pragma once
// The best-score card's WATCH and SAVE buttons: WATCH asks the program to play the
// best ride kept for that way of playing, SAVE writes it into the replays folder
// beside the progress ($XDG_DATA_HOME/lanesplit/replays/best-KEY.lsr). On the level
// list, WATCH plays the kept ride of the chosen level, and shows only when there is one.

#include <string>
#include <string_view>

#include "platform/core/component.hpp"
#include "platform/core/game_object.hpp"

namespace content {

class MenuWatch final : public engine::Component {
public:
    // The level list's WATCH button, shown while the chosen level has a kept ride.
    engine::Ref<engine::GameObject> levelWatch;

    void update() override;
    void onCommand(std::string_view command) override;
    std::string_view className() const override { return "MenuWatch"; }

    // The file a best ride is saved to; empty for a key that is not a way of playing's.
    static std::string savePath(std::string_view key);
};

}  // namespace content
