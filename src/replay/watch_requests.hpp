#pragma once
// A recorded ride someone asked to watch (the menu's WATCH buttons): the program's
// loop takes it between two frames and plays it in the ride scene.

#include <cstdint>
#include <functional>
#include <span>
#include <optional>
#include <utility>
#include <vector>

namespace replay {

class WatchRequests {
public:
    // Where the menu's SAVE sends a kept ride instead of a file, when the host has a
    // better place for it (a browser page: a link to copy).
    std::function<void(std::span<const std::uint8_t> replay)> share;

    void ask(std::vector<std::uint8_t> replay) { asked_ = std::move(replay); }
    std::optional<std::vector<std::uint8_t>> take() { return std::exchange(asked_, std::nullopt); }
    bool pending() const { return asked_.has_value(); }

private:
    std::optional<std::vector<std::uint8_t>> asked_;
};

}  // namespace replay
