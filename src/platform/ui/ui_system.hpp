#pragma once
// Pointer routing for the UI: each frame the pointer events of the input
// service reach the topmost active widget under the pointer (press, release,
// click, drag). A button that is not interactable swallows the click.

#include <optional>
#include <string_view>
#include <vector>

#include "platform/core/math.hpp"
#include "platform/time/engine.hpp"

namespace engine {

class Button;
class GameObject;

class UiSystem final : public EngineSystem {
public:
    // Screen size in pixels; pointer positions arrive in screen pixels (origin top-left).
    void setScreenSize(Vec2 pixels) { screen_ = pixels; }
    Vec2 screenSize() const { return screen_; }
    // Screen pixels → canvas units of a 1280×720 reference canvas.
    Vec2 toCanvas(Vec2 screenPixels) const;
    Vec2 toScreen(Vec2 canvasUnits) const;

    // Topmost active element with a pointer target under the point (canvas units).
    GameObject* hitTest(Vec2 canvasPoint) const;
    // The topmost active button bound to `command`, if any.
    Button* findButton(std::string_view command) const;

    void input(Engine& engine) override;
    void sceneUnloaded(Engine& engine, Scene& scene) override;

private:
    struct Press {
        int pointerId = 0;
        Ref<GameObject> target;   // receives down / up / click
        Ref<GameObject> dragTarget;
        Vec2 pressPosition{0.0f};
        Vec2 lastPosition{0.0f};
        bool dragging = false;
    };
    Press* press(int pointerId);

    Vec2 screen_{1280.0f, 720.0f};
    std::vector<Press> presses_;
};

}  // namespace engine
