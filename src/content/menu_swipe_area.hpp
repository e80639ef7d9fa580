#pragma once
// Marks the garage's swipe surface as a drag receiver, so the camera pivot
// component on the same object gets the drags that start there.

#include <string_view>

#include "platform/core/component.hpp"
#include "platform/ui/ui_components.hpp"

namespace content {

class SwipeArea final : public engine::Component, public engine::DragHandler {
public:
    std::string_view className() const override { return "SwipeArea"; }
};

}  // namespace content
