/*
 * Keeps an object's links, its cached activity in the hierarchy and its component list in step
 * with the scene. Switching an object on or off and moving it to another parent take the same
 * path: change the object's own state, work the cached flag out again downwards, then, for a live
 * object, compare before and after and have the scene wake or disable the subtree. New components
 * are stored here first and then announced to the scene, which may wake them at once.
 */
#include "platform/core/game_object.hpp"

#include <algorithm>

#include "platform/core/scene.hpp"

namespace engine {

GameObject::GameObject(Scene& scene, std::string name) : scene_(scene), name_(std::move(name)) {}

GameObject::~GameObject() = default;

void GameObject::refreshActiveInHierarchy() {
    // The parent's cached flag already sums up all ancestors, so one level is enough. An object
    // with active_ true under a switched-off parent gets false.
    const bool now = active_ && (!parent_ || parent_->activeInHierarchy_);
    // An unchanged flag here cannot change any descendant's, so the whole subtree is skipped.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    if (now) scene_.startsMayRun();
    for (GameObject* c : children_) c->refreshActiveInHierarchy();
}

void GameObject::setActive(bool on) {
    if (on == active_) return;
    const bool wasActive = activeInHierarchy();
    active_ = on;
    refreshActiveInHierarchy();
    // An object still being built gets no hooks from here; the end of the build scope wakes it.
    if (!live_) return;
    const bool nowActive = activeInHierarchy();
    if (wasActive && !nowActive) scene_.deactivateTree(*this);
    if (!wasActive && nowActive) scene_.activateTree(*this);
}

void GameObject::setParent(GameObject* parent, bool worldPositionStays) {
    if (parent == parent_ || parent == this) return;
    // Read before the links change, so the same world pose can be set again under the new parent.
    const Vec3 worldPosition = transform_.position();
    const Quat worldRotation = transform_.rotation();
    const bool wasActive = activeInHierarchy();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    transform_.parentChanged();
    refreshActiveInHierarchy();
    if (worldPositionStays) {
        transform_.setPosition(worldPosition);
        transform_.setRotation(worldRotation);
    }
    if (!live_) return;
    const bool nowActive = activeInHierarchy();
    if (wasActive && !nowActive) scene_.deactivateTree(*this);
    if (!wasActive && nowActive) scene_.activateTree(*this);
}

GameObject* GameObject::child(std::string_view name) const {
    for (GameObject* c : children_) {
        if (c->name_ == name) return c;
    }
    return nullptr;
}

GameObject* GameObject::findDescendant(std::string_view name) const {
    for (GameObject* c : children_) {
        if (c->name_ == name) return c;
        if (GameObject* d = c->findDescendant(name)) return d;
    }
    return nullptr;
}

namespace {

thread_local std::uint64_t hookGains = 0;

}  // namespace

std::uint64_t GameObject::liveHookGains() { return hookGains; }

void GameObject::attach(std::unique_ptr<Component> c) {
    c->owner_ = this;
    // Tested before the merge below, which would hide the gain. With hooks_ at 0b001 and a
    // component bringing 0b011, the new bit 0b010 counts as one gain.
    if (live_ && (c->hooks_ & ~hooks_) != 0) ++hookGains;
    hooks_ |= c->hooks_;
    // The pointer is empty after the move, hence the reference. The component must be in
    // components_ before the scene hears of it, because waking walks that list.
    Component& ref = *c;
    components_.push_back(std::move(c));
    scene_.componentAttached(ref);
}

void GameObject::eraseComponent(Component* c) {
    std::erase_if(components_, [c](const auto& p) { return p.get() == c; });
}

void GameObject::sendMessage(std::string_view method) {
    // By index: a receiver may add components while we go.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        // A destroyed component stays in the list until the scene compacts, so it has to be passed
        // over here.
        if (!c->destroyed_ && c->hasMethod(method)) c->callMethod(method);
    }
}

}  // namespace engine
