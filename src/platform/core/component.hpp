#pragma once
// Base of every behaviour and engine component attached to a scene object:
// the lifecycle hooks the engine calls, and shortcuts to the engine's services.

#include <cstdint>
#include <string_view>
#include <type_traits>

#include "platform/core/math.hpp"
#include "platform/core/object.hpp"
#include "platform/time/routine.hpp"

namespace engine {

class Collider;
struct Collision;
struct PointerEvent;
class Engine;
class GameObject;
class Random;
class Scene;
class Template;
class Time;
class Transform;

class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;

    bool enabled() const { return enabled_; }
    // Turning a component off or on calls onDisable / onEnable when its object is active.
    void setEnabled(bool on);
    bool isActiveAndEnabled() const;
    bool started() const { return started_; }
    // Destroyed and waiting for the end of the frame to be removed.
    bool removalPending() const { return destroyed_; }

    // Lifecycle, in the order the engine calls them.
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void fixedUpdate() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}

    // Physics callbacks (after each physics step).
    virtual void onTriggerEnter(Collider&) {}
    virtual void onTriggerStay(Collider&) {}
    virtual void onTriggerExit(Collider&) {}
    virtual void onCollisionEnter(Collision&) {}
    virtual void onCollisionExit(Collision&) {}

    // The renderer on this object was seen by a camera and no longer is.
    virtual void onBecameInvisible() {}

    // Pointer events on this object's own UI element.
    virtual void onPointerDown(const PointerEvent&) {}
    virtual void onPointerUp(const PointerEvent&) {}
    virtual void onPointerClick(const PointerEvent&) {}
    virtual void onBeginDrag(const PointerEvent&) {}
    virtual void onDrag(const PointerEvent&) {}
    virtual void onEndDrag(const PointerEvent&) {}

    // A button bound to this component was clicked with its command string.
    virtual void onCommand(std::string_view) {}

    // Named methods (see Behaviour): true when the class has one of that name.
    virtual bool hasMethod(std::string_view) const { return false; }
    // Calls a plain named method; false when there is none of that name.
    virtual bool callMethod(std::string_view) { return false; }
    // Makes a new instance of a named routine; invalid when there is none of that name.
    virtual Routine makeRoutine(std::string_view) { return {}; }
    virtual std::string_view className() const { return "Component"; }
    // A small number an engine system gives its own component types, so it can pick
    // them out of a scene's list without a type test per component (0: none).
    std::uint8_t systemTag() const { return systemTag_; }
    // The hooks of hooksOf its class, for engine systems that call only the listeners.
    std::uint16_t hooks() const { return hooks_; }

    // Shortcuts to the engine.
    Scene& scene() const;
    Engine& engine() const;
    const Time& time() const;
    Random& random() const;
    template <class S>
    S& service() const;
    template <class S>
    S* findService() const;

    // Timers and routines owned by this component.
    void invoke(std::string_view method, double delay);
    void invokeRepeating(std::string_view method, double firstDelay, double period);
    void cancelInvoke();
    void cancelInvoke(std::string_view method);
    bool isInvoking(std::string_view method) const;
    void startCoroutine(std::string_view routine);
    void stopCoroutine(std::string_view routine);
    void stopAllCoroutines();

    // Scene shortcuts.
    GameObject* find(std::string_view name) const;
    GameObject* findWithTag(std::string_view tag) const;
    GameObject& instantiate(const Template& t, Vec3 position, const Quat& rotation) const;
    void destroy(GameObject& object, double delay = 0.0) const;
    void destroy(Component& component) const;

protected:
    void setSystemTag(std::uint8_t tag) { systemTag_ = tag; }

private:
    friend class GameObject;
    friend class Scene;
    friend class Scheduler;

    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false;  // onEnable ran and onDisable has not yet
    bool destroyed_ = false;
    std::uint8_t systemTag_ = 0;
    std::uint16_t hooks_ = 0x1ff;  // the per-frame, physics and visibility hooks the class overrides (see hooksOf)
    std::uint32_t scheduled_ = 0;  // scheduler entries it owns, spent ones included until purged
};

// Which of the per-frame, physics and visibility hooks a component class overrides,
// known at compile time, so the frame walks only the components that have something to
// do in each step, and a contact reaches only the components that listen for it.
// An override the check cannot see (one that is not public) counts as one.
enum : std::uint16_t {
    kFixedUpdateHook = 1,
    kUpdateHook = 2,
    kLateUpdateHook = 4,
    kTriggerEnterHook = 8,
    kTriggerStayHook = 16,
    kTriggerExitHook = 32,
    kCollisionEnterHook = 64,
    kCollisionExitHook = 128,
    kBecameInvisibleHook = 256,
};

// Sets `bit` unless T's `name` is plainly the base class's one, of type `Base`.
#define LANESPLIT_HOOK_BIT(T, name, Base, bit)                              \
    if constexpr (!requires { &T::name; }) {                                \
        m |= (bit);                                                         \
    } else if constexpr (!std::is_same_v<decltype(&T::name), Base>) {       \
        m |= (bit);                                                         \
    }

template <class T>
constexpr std::uint16_t hooksOf() {
    std::uint16_t m = 0;
    using PerFrame = void (Component::*)();
    using OnTrigger = void (Component::*)(Collider&);
    using OnCollision = void (Component::*)(Collision&);
    LANESPLIT_HOOK_BIT(T, fixedUpdate, PerFrame, kFixedUpdateHook)
    LANESPLIT_HOOK_BIT(T, update, PerFrame, kUpdateHook)
    LANESPLIT_HOOK_BIT(T, lateUpdate, PerFrame, kLateUpdateHook)
    LANESPLIT_HOOK_BIT(T, onTriggerEnter, OnTrigger, kTriggerEnterHook)
    LANESPLIT_HOOK_BIT(T, onTriggerStay, OnTrigger, kTriggerStayHook)
    LANESPLIT_HOOK_BIT(T, onTriggerExit, OnTrigger, kTriggerExitHook)
    LANESPLIT_HOOK_BIT(T, onCollisionEnter, OnCollision, kCollisionEnterHook)
    LANESPLIT_HOOK_BIT(T, onCollisionExit, OnCollision, kCollisionExitHook)
    LANESPLIT_HOOK_BIT(T, onBecameInvisible, PerFrame, kBecameInvisibleHook)
    return m;
}
#undef LANESPLIT_HOOK_BIT

}  // namespace engine

#include "platform/core/component_services.hpp"
