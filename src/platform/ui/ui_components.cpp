/*
 * Works out where UI elements lie and how buttons and sliders answer the pointer. A rect is
 * computed on request by climbing the parents to a canvas and is not cached here, so a change to
 * an ancestor shows in the next call. Slider input goes from pointer position to normalized value
 * to setValue, which applies the range and reports changes.
 */
#include "platform/ui/ui_components.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.hpp"
#include "platform/core/scene.hpp"
#include "platform/time/engine.hpp"
#include "platform/ui/ui_system.hpp"

namespace engine {
namespace {

// A canvas covers the whole screen: the reference rect, grown on the screen's long side.
Rect canvasRect(const Canvas& canvas) {
    if (const auto* ui = canvas.gameObject().scene().engine().services().find<UiSystem>()) return ui->canvasArea();
    return {Vec2{0.0f}, canvas.referenceResolution};
}

}  // namespace

Rect RectTransform::parentRect() const {
    // Plain objects in between (no RectTransform) pass the rect through.
    for (const GameObject* p = gameObject().parent(); p; p = p->parent()) {
        if (const Canvas* c = p->getComponent<Canvas>()) return canvasRect(*c);
        if (const RectTransform* r = p->getComponent<RectTransform>()) return r->rect();
    }
    return {Vec2{0.0f}, kReferenceResolution};
}

Rect RectTransform::rect() const {
    if (const Canvas* c = gameObject().getComponent<Canvas>()) return canvasRect(*c);
    const Rect parent = parentRect();
    const Vec2 parentSize = parent.size();
    // In a parent 200 wide, both anchors at 0.5, pivot 0, position 10 and sizeDelta 50 give
    // 110..160. With the anchors apart, sizeDelta is added to the span between them.
    const Vec2 anchorLo = parent.min + parentSize * anchorMin;
    const Vec2 anchorHi = parent.min + parentSize * anchorMax;
    const Vec2 size = (anchorHi - anchorLo) + sizeDelta;
    const Vec2 pivotAt = anchorLo + (anchorHi - anchorLo) * pivot + anchoredPosition;
    const Vec2 min = pivotAt - size * pivot;
    return {min, min + size};
}

void Button::click() {
    if (!interactable) return;
    // A click without a live target does nothing.
    if (Component* t = target.get()) t->onCommand(command);
}

void Button::onPointerClick(const PointerEvent&) { click(); }

float Slider::constrained(float v) const {
    // Sorted because std::clamp needs lo <= hi, while a slider may run backwards from a larger
    // minValue.
    const float lo = std::min(minValue, maxValue);
    const float hi = std::max(minValue, maxValue);
    if (std::isnan(v)) v = lo;
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) {
        // Rounded, but never out of the range; a range with no whole number in it keeps v.
        const float wholeLo = std::ceil(lo);
        const float wholeHi = std::floor(hi);
        // A range of 0.5..3.5 allows 1 to 3, so 3.5 rounds to 4 and comes back to 3.
        if (wholeLo <= wholeHi) v = std::clamp(std::round(v), wholeLo, wholeHi);
    }
    return v;
}

void Slider::setValue(float v) {
    if (std::isnan(v)) return;  // a broken input keeps the last good value
    const float before = value();
    value_ = constrained(v);
    // Compared after constraining, so dragging on past an end raises nothing more.
    if (value_ != before) valueChanged.raise(this, value_);
}

float Slider::normalizedValue() const {
    // The signed span lets a reversed range work: from 10 to 0, a value of 10 gives 0 and a value
    // of 0 gives 1.
    const float span = maxValue - minValue;
    return span == 0.0f ? 0.0f : (value() - minValue) / span;
}

void Slider::setNormalizedValue(float t) { setValue(minValue + (maxValue - minValue) * std::clamp(t, 0.0f, 1.0f)); }

void Slider::setFromPointer(Vec2 p) {
    if (!interactable) return;
    const RectTransform* rt = gameObject().getComponent<RectTransform>();
    if (!rt) return;
    const Rect r = rt->rect();
    const float width = r.size().x;
    if (width <= 0.0f) return;
    setNormalizedValue((p.x - r.min.x) / width);
}

void Slider::onPointerDown(const PointerEvent& e) { setFromPointer(e.position); }

void Slider::onDrag(const PointerEvent& e) { setFromPointer(e.position); }

}  // namespace engine
