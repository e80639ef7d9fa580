/*
 * Pages a scroll view: start() spreads the page positions evenly over 0 to 1, a drag cancels any
 * glide, and the end of a drag picks the nearest position on each snapping axis. update() then
 * closes part of the gap every frame until the target is near enough. The LerpH and LerpV flags
 * carry a glide from one step to the next, so the axes move independently.
 */
#include "frontend/scrollreact.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/game_object.hpp"
#include "platform/log/log.hpp"
#include "platform/time/time.hpp"

namespace game {
namespace {

// Equal within a millionth of the larger magnitude, or within the tiniest float steps near 0.
bool approximately(float a, float b) {
    // The denormal term keeps the tolerance above zero when both values are 0; the strict
    // comparison would otherwise fail for equal numbers.
    const float tolerance = std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)),
                                     std::numeric_limits<float>::denorm_min() * 8.0f);
    return std::fabs(b - a) < tolerance;
}

}  // namespace

void scrollreact::start() {
    scroll = gameObject().getComponent<engine::ScrollRect>();
    if (engine::ScrollRect* view = scroll.get()) view->inertia = true;
    points.clear();
    if (screens < 1) return;  // no pages, nothing to snap to
    if (screens == 1) {
        // One page has one position and no neighbour to step to.
        stepSize = 0.0f;
        points.push_back(0.0f);
        return;
    }
    // Pages sit at both ends and evenly between: 5 screens give a step of 1/4 and the positions 0,
    // 0.25, 0.5, 0.75 and 1. A single screen would divide by zero here, hence its own case above.
    stepSize = 1.0f / static_cast<float>(screens - 1);
    points.resize(static_cast<std::size_t>(screens));
    for (int i = 0; i < screens; ++i) points[static_cast<std::size_t>(i)] = stepSize * static_cast<float>(i);
}

void scrollreact::update() {
    engine::ScrollRect* view = scroll.get();
    if (!view) return;
    // Share of the remaining distance covered this frame: elasticity 0.1 and a 0.02 s frame give
    // 0.02. The clamp lets a long frame land on the target instead of passing it.
    const float t = std::clamp(view->elasticity * 10.0f * time().deltaTime(), 0.0f, 1.0f);
    if (LerpH) {
        const float current = view->horizontalNormalizedPosition();
        const float next = current + (targetH - current) * t;
        view->setHorizontalNormalizedPosition(next);
        if (approximately(next, targetH)) LerpH = false;
    }
    if (LerpV) {
        const float current = view->verticalNormalizedPosition();
        const float next = current + (targetV - current) * t;
        view->setVerticalNormalizedPosition(next);
        if (approximately(next, targetV)) LerpV = false;
    }
}

void scrollreact::OnDrag() {
    engine::debugLog("drag start");
    if (engine::ScrollRect* view = scroll.get()) view->inertia = true;
    // A drag always takes over from a glide.
    LerpH = false;
    LerpV = false;
}

void scrollreact::DragEnd() {
    engine::debugLog("drag end");
    engine::ScrollRect* view = scroll.get();
    if (!view) return;
    // Stays off until the next drag, even when neither axis snaps.
    view->inertia = false;
    if (points.empty()) return;
    if (view->horizontal && snapInH) {
        targetH = points[static_cast<std::size_t>(FindNearest(view->horizontalNormalizedPosition(), points))];
        LerpH = true;
    }
    if (view->vertical && snapInV) {
        targetV = points[static_cast<std::size_t>(FindNearest(view->verticalNormalizedPosition(), points))];
        LerpV = true;
    }
}

int scrollreact::FindNearest(float f, std::span<const float> array) {
    float best = std::numeric_limits<float>::infinity();
    int index = 0;
    for (std::size_t i = 0; i < array.size(); ++i) {
        const float distance = std::fabs(array[i] - f);
        // Strict, so an equal distance does not replace an earlier one: 0.25 between pages 0 and
        // 0.5 keeps index 0.
        if (distance < best) {
            best = distance;
            index = static_cast<int>(i);
        }
    }
    return index;
}

}  // namespace game
