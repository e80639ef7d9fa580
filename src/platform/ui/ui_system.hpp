#pragma once
// Pointer routing for the UI: each frame the pointer events of the input
// service reach the topmost active widget under the pointer (press, release,
// click, drag). A button that is not interactable swallows the click.
// The 1280×720 canvas is scaled uniformly to fit the screen and centred; on a
// wider or taller screen the canvas grows on that side past the reference
// (canvasArea), so whatever is anchored to an edge sits at the screen's edge,
// a full-screen dimmer covers it all, and what is centred stays whole.

#include <optional>
#include <string_view>
#include <vector>

#include "platform/core/math.hpp"
#include "platform/input/input.hpp"
#include "platform/time/engine.hpp"
#include "platform/ui/ui_components.hpp"

namespace engine {

class Button;
class GameObject;
class Scene;

class UiSystem final : public EngineSystem {
public:
    // Canvas units a pressed pointer moves before the press becomes a drag.
    static constexpr float kDragThreshold = 8.0f;

    UiSystem() = default;
    // Knows its engine from the start, so hitTest works before the first frame.
    explicit UiSystem(Engine& engine) : engine_(&engine) {}

    // Screen size in pixels; pointer positions arrive in screen pixels (origin top-left).
    void setScreenSize(Vec2 pixels) { screen_ = pixels; }
    Vec2 screenSize() const { return screen_; }
    // Screen pixels → canvas units of a 1280×720 reference canvas.
    Vec2 toCanvas(Vec2 screenPixels) const;
    Vec2 toScreen(Vec2 canvasUnits) const;
    // The whole screen in canvas units: the reference rect, grown on the long side.
    Rect canvasArea() const;

    // Topmost active element with a pointer target under the point (canvas units).
    GameObject* hitTest(Vec2 canvasPoint) const;
    GameObject* hitTest(const Scene& scene, Vec2 canvasPoint) const;
    // The topmost active button bound to `command`, if any.
    Button* findButton(std::string_view command) const;
    Button* findButton(const Scene& scene, std::string_view command) const;

    // Routes one pointer event (screen pixels) at once; input() calls it for
    // each event of the frame, tests may call it directly.
    void dispatch(const PointerInput& event);
    // Pointers currently held down.
    std::size_t pressCount() const { return presses_.size(); }

    void beginFrame(Engine& engine) override { engine_ = &engine; }
    void input(Engine& engine) override;
    void sceneLoaded(Engine& engine, Scene& scene) override;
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
    Scene* activeScene() const;
    void pointerDown(Scene& scene, int pointerId, Vec2 p);
    void pointerMove(int pointerId, Vec2 p);
    void pointerUp(Scene& scene, int pointerId, Vec2 p);
    float scale() const;
    Vec2 offset() const;

    Engine* engine_ = nullptr;
    Vec2 screen_{1280.0f, 720.0f};
    std::vector<Press> presses_;
};

}  // namespace engine
