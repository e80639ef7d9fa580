#pragma once
// Turns a scroll view into a paged one: it scrolls freely while dragged and
// glides to the nearest page position when the drag ends.

#include <span>
#include <string_view>
#include <vector>

#include "platform/core/behaviour.hpp"
#include "platform/ui/ui_components.hpp"

namespace game {

class scrollreact final : public engine::Behaviour<scrollreact> {
public:
    int screens = 1;  // number of pages
    bool snapInH = true;
    bool snapInV = true;
    std::vector<float> points;  // page positions in normalized scroll units, one list for both axes
    float stepSize = 0.0f;
    engine::Ref<engine::ScrollRect> scroll;
    bool LerpH = false;
    bool LerpV = false;
    float targetH = 0.0f;
    float targetV = 0.0f;

    void start() override;
    void update() override;
    // The scroll view's drag and end-of-drag events.
    void onDrag(const engine::PointerEvent&) override { OnDrag(); }
    void onEndDrag(const engine::PointerEvent&) override { DragEnd(); }

    void OnDrag();
    void DragEnd();
    // Index of the element of `array` closest to `f`; the lower index on a tie, 0 when empty.
    static int FindNearest(float f, std::span<const float> array);

    std::string_view className() const override { return "scrollreact"; }
};

}  // namespace game
