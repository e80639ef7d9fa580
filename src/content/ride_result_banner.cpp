/*
 * Derives the result headline and its colour from the controller's flags, afresh on each call.
 */
#include "content/ride_result_banner.hpp"

#include "ride/game_play_controller.hpp"

namespace content {

void RideResultBanner::refresh() {
    const game::GamePlayController* ride = controller.get();
    engine::Text* text = headline.get();
    if (!ride || !text) return;
    // The fallback, which also stands when timercheck and carcrashedtext are both set and no level
    // was completed.
    engine::Color colour = badColor;
    std::string_view line = "CRASHED!";
    if (game::GamePlayController::levelscheck && ride->levelcompletecheck && !ride->level_fail) {
        colour = goodColor;
        line = "LEVEL COMPLETE!";
    } else if (ride->timercheck && !ride->carcrashedtext) {
        line = "TIME UP!";
        if (!game::GamePlayController::levelscheck) colour = doneColor;
    }
    text->setText(line);
    text->color = colour;
}

}  // namespace content
