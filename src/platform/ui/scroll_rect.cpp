/*
 * Moves a content rect behind a view by dragging, by normalized position and by the speed left
 * after release. A drag records where pointer and content started, and onDrag places the content
 * from that start, so errors do not pile up between events. lateUpdate measures speed while the
 * drag lasts, then springs the content back or lets it coast. These paths share calculateOffset,
 * which tells how far the content is out of bounds.
 */
#include <algorithm>
#include <cmath>

#include "platform/core/game_object.hpp"
#include "platform/time/time.hpp"
#include "platform/ui/ui_components.hpp"

namespace engine {
namespace {

// How far content dragged `over` units past an end shows: less and less per unit pulled.
float rubberDelta(float over, float viewSize) {
    if (viewSize <= 0.0f) return 0.0f;
    // The result keeps the sign of `over` and approaches viewSize as the pull grows. In a view of
    // 100, a pull of 20 shows about 9.9 and a pull of 100 about 35.5.
    return (1.0f - 1.0f / (std::abs(over) * 0.55f / viewSize + 1.0f)) * viewSize * (over < 0.0f ? -1.0f : 1.0f);
}

// Critically damped spring towards target, reaching it in about `smoothTime`.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    // The floor keeps the division below finite when smoothTime is 0.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float out = target + (change + temp) * decay;
    if ((target - current > 0.0f) == (out > target)) {  // overshot
        out = target;
        velocity = 0.0f;
    }
    return out;
}

constexpr float kStopSpeed = 1.0f;  // canvas units per second below which motion ends

}  // namespace

// The viewport's rect wins, then this object's own. With neither there is no view, and the callers
// leave the content where it is.
std::optional<Rect> ScrollRect::viewRect() const {
    if (const RectTransform* v = viewport.get()) return v->rect();
    if (const RectTransform* own = gameObject().getComponent<RectTransform>()) return own->rect();
    return std::nullopt;
}

// Content smaller than the view behaves as if it filled the view, pinned by its pivot.
Rect ScrollRect::contentBounds(const Rect& view) const {
    Rect c = content->rect();
    const Vec2 excess = view.size() - c.size();
    for (int a = 0; a < 2; ++a) {
        if (excess[a] > 0.0f) {
            // The missing size is shared out by the pivot. Content 60 wide in a view of 100 grows
            // by 20 on both sides with pivot 0.5, and by 40 on the max side with pivot 0.
            c.min[a] -= excess[a] * content->pivot[a];
            c.max[a] += excess[a] * (1.0f - content->pivot[a]);
        }
    }
    return c;
}

// The shift that would bring content moved by `delta` back inside the view on the scrolling axes.
Vec2 ScrollRect::calculateOffset(const Rect& view, Vec2 delta) const {
    const Rect c = contentBounds(view);
    Vec2 offset{0.0f};
    const bool axisOn[2] = {horizontal, vertical};
    for (int a = 0; a < 2; ++a) {
        if (!axisOn[a]) continue;
        // With a view of 0..100 and content of 0..300, a delta of 20 leaves a gap at the min end
        // and gives -20; a delta of -220 puts the max end at 80 and gives 20. The 0.001 margin
        // keeps rounding noise from counting as out of bounds.
        const float minOffset = view.min[a] - (c.min[a] + delta[a]);
        const float maxOffset = view.max[a] - (c.max[a] + delta[a]);
        if (minOffset < -0.001f) {
            offset[a] = minOffset;
        } else if (maxOffset > 0.001f) {
            offset[a] = maxOffset;
        }
    }
    return offset;
}

void ScrollRect::setContentPosition(Vec2 position) {
    RectTransform* c = content.get();
    if (!c) return;
    if (!horizontal) position.x = c->anchoredPosition.x;
    if (!vertical) position.y = c->anchoredPosition.y;
    c->anchoredPosition = position;
}

Vec2 ScrollRect::normalizedPosition() const {
    const std::optional<Rect> view = viewRect();
    if (!content || !view) return Vec2{0.0f};
    const Rect c = contentBounds(*view);
    Vec2 out{0.0f};
    for (int a = 0; a < 2; ++a) {
        const float hidden = c.size()[a] - view->size()[a];
        // Nothing is hidden, so there is no range to divide by and the answer is just one end or
        // the other.
        if (hidden <= 0.001f) {
            out[a] = view->min[a] > c.min[a] ? 1.0f : 0.0f;
        } else {
            // With a view of 0..100 and content of -50..250, 50 of the 200 hidden units lie before
            // the view, which gives 0.25.
            out[a] = (view->min[a] - c.min[a]) / hidden;
        }
    }
    return out;
}

void ScrollRect::setAxis(int axis, float value) {
    const std::optional<Rect> view = viewRect();
    RectTransform* ct = content.get();
    // A NaN is refused because it would stay in anchoredPosition and spoil each later sum.
    if (!ct || !view || std::isnan(value)) return;
    // Without elasticity the value must stay between the ends. With it, a value outside 0..1 is
    // let through and lateUpdate springs the content back.
    if (elasticity <= 0.0f) value = std::clamp(value, 0.0f, 1.0f);
    const Rect c = contentBounds(*view);
    const float hidden = c.size()[axis] - view->size()[axis];
    const float wantedMin = view->min[axis] - value * hidden;
    // Applied as a difference between rect edges, so it holds whatever the content's anchors and
    // pivot are.
    ct->anchoredPosition[axis] += wantedMin - c.min[axis];
}

void ScrollRect::setNormalizedPosition(Vec2 p) {
    setAxis(0, p.x);
    setAxis(1, p.y);
}

void ScrollRect::setHorizontalNormalizedPosition(float x) { setAxis(0, x); }

void ScrollRect::setVerticalNormalizedPosition(float y) { setAxis(1, y); }

void ScrollRect::onBeginDrag(const PointerEvent& e) {
    if (!content || !isActiveAndEnabled()) return;
    dragging_ = true;
    velocity = Vec2{0.0f};
    // From the press, not from where the drag threshold was crossed: the content stays under the finger.
    dragStartPointer_ = e.pressPosition;
    dragStartContent_ = content->anchoredPosition;
}

void ScrollRect::onDrag(const PointerEvent& e) {
    const std::optional<Rect> view = viewRect();
    if (!dragging_ || !content || !view) return;
    Vec2 position = dragStartContent_ + (e.position - dragStartPointer_);
    // calculateOffset measures from where the content stands now, so it gets the wanted position
    // as a delta from there. Adding the result puts the content exactly at the end it passed.
    const Vec2 offset = calculateOffset(*view, position - content->anchoredPosition);
    position += offset;
    if (elasticity > 0.0f) {
        const Vec2 viewSize = view->size();
        for (int a = 0; a < 2; ++a) {
            // Subtracting the damped pull moves the content past the end again by less than the
            // finger went. An offset of -20 in a view of 100 leaves it about 9.9 beyond.
            if (offset[a] != 0.0f) position[a] -= rubberDelta(offset[a], viewSize[a]);
        }
    }
    setContentPosition(position);
}

void ScrollRect::onEndDrag(const PointerEvent&) { dragging_ = false; }

void ScrollRect::onDisable() {
    // A drag cut off by disabling may get no end event, and a flag left set would hold back the
    // spring and coasting in lateUpdate.
    dragging_ = false;
    velocity = Vec2{0.0f};
}

void ScrollRect::lateUpdate() {
    RectTransform* ct = content.get();
    const std::optional<Rect> view = viewRect();
    if (!ct || !view) return;
    // Menus keep scrolling while the game is paused at time scale 0.
    const float dt = time().unscaledDeltaTime();
    // The drag speed below divides by dt.
    if (dt <= 0.0f) return;

    const Vec2 offset = calculateOffset(*view, Vec2{0.0f});
    if (!dragging_ && (offset != Vec2{0.0f} || velocity != Vec2{0.0f})) {
        Vec2 position = ct->anchoredPosition;
        for (int a = 0; a < 2; ++a) {
            // Each axis picks its own motion, so one can spring back while the other still coasts.
            if (elasticity > 0.0f && offset[a] != 0.0f) {
                float speed = velocity[a];
                position[a] = smoothDamp(position[a], position[a] + offset[a], speed, elasticity, dt);
                velocity[a] = std::abs(speed) < kStopSpeed ? 0.0f : speed;
            } else if (inertia) {
                // decelerationRate is the share of speed kept per second, and the power makes that
                // independent of frame rate. At 0.25, half a second leaves half the speed, in one
                // frame or in many.
                velocity[a] *= std::pow(decelerationRate, dt);
                if (std::abs(velocity[a]) < kStopSpeed) velocity[a] = 0.0f;
                position[a] += velocity[a] * dt;
            } else {
                velocity[a] = 0.0f;
            }
        }
        if (elasticity <= 0.0f) {
            // The new position is not applied yet, so the check takes it as a delta from the
            // current one.
            const Vec2 back = calculateOffset(*view, position - ct->anchoredPosition);
            position += back;
            // Stopped hard at an end: no speed left to carry on with.
            for (int a = 0; a < 2; ++a) {
                if (back[a] != 0.0f) velocity[a] = 0.0f;
            }
        }
        setContentPosition(position);
    }

    if (dragging_ && inertia) {
        const Vec2 newVelocity = (ct->anchoredPosition - previousContent_) / dt;
        // Blending evens out jerky pointer input. A frame of 0.02 s takes a fifth of the new
        // speed, and one of 0.1 s or longer takes all of it.
        velocity = glm::mix(velocity, newVelocity, std::min(1.0f, dt * 10.0f));
    }
    // Updated outside drags too, so the first frame of a drag does not count earlier movement as
    // speed.
    previousContent_ = ct->anchoredPosition;
}

}  // namespace engine
