/*
 * Recomputes the headline from the ride's flags on enabling and on each update, so a flag that
 * changes while the panel is up still shows.
 */
#include "content/ride_result_banner.hpp"

#include "ride/game_play_controller.hpp"

namespace content {

void RideResultBanner::refresh() {
    const game::GamePlayController* ride = controller.get();
    engine::Text* text = headline.get();
    if (!ride || !text) return;
    bool good = false;
    // Stays unless a branch below replaces it.
    std::string_view line = "CRASHED!";
    if (game::GamePlayController::levelscheck && ride->levelcompletecheck && !ride->level_fail) {
        good = true;
        line = "LEVEL COMPLETE!";
    } else if (ride->timercheck && !ride->carcrashedtext) {
        line = "TIME UP!";
    }
    text->setText(line);
    text->color = good ? goodColor : badColor;
}

}  // namespace content
