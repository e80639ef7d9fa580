#pragma once
// A scene object: name, tag, active flag, parent and children, a Transform and
// its components. Owned by its Scene; referred to from elsewhere through Ref.

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/transform.hpp"

namespace engine {

class Scene;

class GameObject final : public Object {
public:
    GameObject(Scene& scene, std::string name);
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene& scene() const { return scene_; }

    bool activeSelf() const { return active_; }
    // Active itself and all its ancestors (kept up to date by setActive and setParent).
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Turning an object off ends the routines of everything under it.
    void setActive(bool on);
    bool removalPending() const { return removalPending_; }
    // A component of this object overrides one of `hooks` (see hooksOf), or one did: the
    // marks are not cleared when it leaves, which only makes the engine look at it for nothing.
    bool listensFor(std::uint16_t hooks) const { return (hooks_ & hooks) != 0; }
    bool hearsBecameInvisible() const { return listensFor(kBecameInvisibleHook); }
    // Counts the times a live object (not one being built) took on hooks it had none of,
    // so an engine system that passes objects by for having no listener can look again.
    static std::uint64_t liveHookGains();

    GameObject* parent() const { return parent_; }
    const std::vector<GameObject*>& children() const { return children_; }
    void setParent(GameObject* parent, bool worldPositionStays = true);
    // Direct child by name, active or not.
    GameObject* child(std::string_view name) const;
    // Descendant by name, depth first, active or not.
    GameObject* findDescendant(std::string_view name) const;

    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        c->hooks_ = hooksOf<T>();
        T& ref = *c;
        attach(std::move(c));
        return ref;
    }
    template <class T>
    T* getComponent() const {
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) return t;
        }
        return nullptr;
    }
    // getComponent for a caller that asks every frame: `cache` keeps the answer, which can
    // only change once that component goes (components are only ever added at the end).
    template <class T>
    T* getComponent(Ref<T>& cache) const {
        T* t = cache.get();
        if (t && !t->removalPending() && &t->gameObject() == this) return t;
        t = getComponent<T>();
        cache = t;
        return t;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) out.push_back(t);
        }
        return out;
    }
    // This object first, then its descendants depth first; inactive ones only when asked.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (T* t = getComponent<T>()) return t;
        for (GameObject* c : children_) {
            if (T* t = c->getComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    template <class T>
    T* getComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parent_) {
            if (T* t = o->getComponent<T>()) return t;
        }
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Calls the named method on every component of this object that has it;
    // nothing happens when none has.
    void sendMessage(std::string_view method);

private:
    friend class Scene;
    friend class Component;

    void attach(std::unique_ptr<Component> c);
    // Works activeInHierarchy out again for this object and, where it changed, below it.
    void refreshActiveInHierarchy();
    void eraseComponent(Component* c);

    Scene& scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    Transform transform_{*this};
    bool active_ = true;
    bool activeInHierarchy_ = true;
    bool removalPending_ = false;
    bool live_ = false;  // lifecycle hooks run (false while a template or scene is being built)
    std::uint16_t hooks_ = 0;  // the hooks of every component it has had
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine
