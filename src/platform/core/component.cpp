/*
 * Reaches the scene, engine, clock and scheduler through the owning object. The owner is not
 * checked, so these shortcuts cannot be used in a component's constructor, where it is still null.
 * Timers and routines are filed in the scheduler under this component, while searches, creation
 * and destruction go to its scene.
 */
#include "platform/core/component.hpp"

#include "platform/core/game_object.hpp"
#include "platform/core/scene.hpp"
#include "platform/time/engine.hpp"

namespace engine {

Transform& Component::transform() const { return owner_->transform(); }

void Component::setEnabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    // Placed before the early return, so the scene is told even when the object is inactive.
    if (on) owner_->scene().startsMayRun();
    // In these cases only the flag changes and no hook runs here.
    if (!owner_->live_ || !owner_->activeInHierarchy() || destroyed_) return;
    if (on && !enableCalled_) {
        // A component that was disabled until now may not have had its awake(), which must precede
        // the first onEnable().
        if (!awoken_) {
            awoken_ = true;
            awake();
        }
        // Set before the hook runs: if onEnable() switches the component off again, the nested
        // call sees the flag and runs the matching onDisable().
        enableCalled_ = true;
        onEnable();
    } else if (!on && enableCalled_) {
        enableCalled_ = false;
        onDisable();
    }
}

bool Component::isActiveAndEnabled() const { return enabled_ && owner_->activeInHierarchy(); }

Scene& Component::scene() const { return owner_->scene(); }
Engine& Component::engine() const { return owner_->scene().engine(); }
const Time& Component::time() const { return engine().time(); }
Random& Component::random() const { return engine().random(); }

void Component::invoke(std::string_view method, double delay) { engine().scheduler().invoke(*this, method, delay); }

void Component::invokeRepeating(std::string_view method, double firstDelay, double period) {
    engine().scheduler().invokeRepeating(*this, method, firstDelay, period);
}

// Without a name this cancels for the whole component; the overload below is limited to one
// method.
void Component::cancelInvoke() { engine().scheduler().cancel(*this); }
void Component::cancelInvoke(std::string_view method) { engine().scheduler().cancel(*this, method); }
bool Component::isInvoking(std::string_view method) const { return engine().scheduler().isInvoking(*this, method); }
void Component::startCoroutine(std::string_view routine) { engine().scheduler().startRoutine(*this, routine); }
void Component::stopCoroutine(std::string_view routine) { engine().scheduler().stopRoutine(*this, routine); }
void Component::stopAllCoroutines() { engine().scheduler().stopAllRoutines(*this); }

GameObject* Component::find(std::string_view name) const { return scene().find(name); }
GameObject* Component::findWithTag(std::string_view tag) const { return scene().findWithTag(tag); }

GameObject& Component::instantiate(const Template& t, Vec3 position, const Quat& rotation) const {
    return scene().instantiate(t, position, rotation);
}

void Component::destroy(GameObject& object, double delay) const { scene().destroy(object, delay); }
void Component::destroy(Component& component) const { scene().destroy(component); }

}  // namespace engine
