/*
 * Adds up wheel movement until it makes a whole notch, or takes an arrow command, and hands either
 * to turn(), which gives the scrollreact a new page to glide to.
 */
#include "content/menu_level_pager.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/scene.hpp"
#include "platform/input/input.hpp"
#include "platform/time/engine.hpp"

namespace content {

void LevelPager::update() {
    const auto* input = gameObject().scene().engine().services().find<engine::Input>();
    if (!input) return;
    wheel_ += input->wheel();
    // Two moves of 0.5 turn one page; a single move of 3 also turns just one, as the sum is
    // cleared afterwards.
    if (std::abs(wheel_) < 1.0f) return;
    turn(wheel_ < 0.0f ? 1 : -1);
    wheel_ = 0.0f;
}

void LevelPager::onCommand(std::string_view command) {
    if (command == "levelpageprev") turn(-1);
    if (command == "levelpagenext") turn(1);
}

void LevelPager::turn(int by) {
    game::scrollreact* p = pages.get();
    engine::ScrollRect* view = p ? p->scroll.get() : nullptr;
    if (!view || p->points.empty()) return;
    // During a glide the target counts as the current page, so two quick presses move two pages.
    const float from = p->LerpH ? p->targetH : view->horizontalNormalizedPosition();
    const int last = static_cast<int>(p->points.size()) - 1;
    const int page = std::clamp(game::scrollreact::FindNearest(from, p->points) + by, 0, last);
    view->velocity = engine::Vec2{0.0f};
    p->targetH = p->points[static_cast<std::size_t>(page)];
    p->LerpH = true;
}

}  // namespace content
