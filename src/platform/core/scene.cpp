/*
 * Runs the life of a scene's objects and components, from creation through waking, starting and
 * updating to removal. Attached components are sorted into per-hook lists, which the frame steps
 * walk; an update reaches only components that runStarts has started. Removal has two stages:
 * hooks run and flags are set first, and memory is freed later in compact, so raw pointers held by
 * a running walk stay valid. Flags on each component keep its hooks paired and unrepeated.
 */
#include "platform/core/scene.hpp"

#include <algorithm>
#include <atomic>

#include "platform/time/engine.hpp"

namespace engine {

Scene::Scene(Engine& engine, std::string name, int buildIndex)
    : engine_(engine), name_(std::move(name)), buildIndex_(buildIndex) {
    componentsChanged();
}

Scene::~Scene() { teardown(); }

GameObject& Scene::createObject(std::string name, GameObject* parent) {
    objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    // Room for a pending removal per object, made as objects come: a delayed removal
    // asked for in a frame that creates nothing (a timer's) then finds its place.
    if (removals_.capacity() < objects_.size()) removals_.reserve(2 * objects_.size());
    GameObject& o = *objects_.back();
    if (parent) {
        // Linked directly instead of through setParent: a new object has no components to notify,
        // and with its own flag on, its activity equals the parent's.
        o.parent_ = parent;
        parent->children_.push_back(&o);
        o.activeInHierarchy_ = parent->activeInHierarchy_;
    }
    if (buildDepth_ > 0) {
        pendingBuild_.push_back(&o);
    } else {
        o.live_ = true;
        startsMayRun_ = true;
    }
    return o;
}

GameObject* Scene::find(std::string_view name) const {
    for (const auto& o : objects_) {
        // Objects still being built are not live yet and so cannot be found.
        if (o->live_ && o->name_ == name && o->activeInHierarchy()) return o.get();
    }
    return nullptr;
}

GameObject* Scene::findWithTag(std::string_view tag) const {
    for (const auto& o : objects_) {
        if (o->live_ && o->tag_ == tag && o->activeInHierarchy()) return o.get();
    }
    return nullptr;
}

std::vector<GameObject*> Scene::findAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (const auto& o : objects_) {
        if (o->live_ && o->tag_ == tag && o->activeInHierarchy()) out.push_back(o.get());
    }
    return out;
}

GameObject& Scene::instantiate(const Template& t, Vec3 position, const Quat& rotation) {
    GameObject* root = nullptr;
    {
        // The scope closes before the return, so awake already sees the root's final pose. Inside
        // an outer build scope, waking waits for that one to end.
        BuildScope scope(*this);
        root = &t.build(*this);
        root->transform().setPosition(position);
        root->transform().setRotation(rotation);
    }
    return *root;
}

Scene::BuildScope::BuildScope(Scene& scene) : scene_(scene), firstPending_(scene.pendingBuild_.size()) {
    ++scene_.buildDepth_;
}

Scene::BuildScope::~BuildScope() {
    // Nested scopes only count down; the outermost one wakes everything.
    if (--scene_.buildDepth_ > 0) return;
    // Taken out of the member first, because an awake below may open another build scope and fill
    // pendingBuild_ again.
    std::vector<GameObject*> built = std::move(scene_.pendingBuild_);
    scene_.pendingBuild_.clear();
    // All become live before the first one wakes, so an awake can find the other objects of the
    // same build.
    for (GameObject* o : built) o->live_ = true;
    scene_.startsMayRun();
    for (GameObject* o : built) {
        if (o->activeInHierarchy() && !o->removalPending_) scene_.wake(*o);
    }
}

void Scene::componentsChanged() {
    // One counter for every scene, so a new scene never repeats an old one's version.
    static std::atomic<std::uint64_t> versions{0};
    componentsVersion_ = ++versions;
}

void Scene::componentAttached(Component& c) {
    components_.push_back(&c);
    unstarted_.push_back(&c);
    startsMayRun_ = true;
    // The hook bits decide the lists once, here, so they must be set before the component is
    // attached, as addComponent does.
    if (c.hooks_ & kFixedUpdateHook) fixedUpdaters_.push_back(&c);
    if (c.hooks_ & kUpdateHook) updaters_.push_back(&c);
    if (c.hooks_ & kLateUpdateHook) lateUpdaters_.push_back(&c);
    if (c.systemTag() != 0) tagged_[c.systemTag() % kSystemTags].push_back(&c);
    componentsChanged();
    GameObject& o = c.gameObject();
    // This goes over the object's other components too, but their flags keep hooks that have
    // already run from running again.
    if (o.live_ && !tearingDown_ && o.activeInHierarchy()) wake(o);
}

void Scene::wake(GameObject& object) {
    // By index: awake may add components to its own object.
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        Component* c = object.components_[i].get();
        if (c->destroyed_) continue;
        if (!c->awoken_) {
            // Set before the call: an awake that adds a component to its own object leads back
            // into this method, which would otherwise awaken this one twice.
            c->awoken_ = true;
            c->awake();
        }
        // A disabled component is awoken but not enabled. Activity is asked again here because
        // awake may have switched the object off.
        if (c->enabled_ && !c->enableCalled_ && object.activeInHierarchy()) {
            c->enableCalled_ = true;
            c->onEnable();
        }
    }
}

void Scene::collectSubtree(GameObject& root, std::vector<GameObject*>& out) {
    out.push_back(&root);
    for (std::size_t i = 0; i < root.children_.size(); ++i) collectSubtree(*root.children_[i], out);
}

Scene::TreeList::TreeList(Scene& scene)
    : scene_(scene),
      list_([&scene]() -> std::vector<GameObject*>& {
          // Lists are held by pointer, so growing treeLists_ in a nested walk leaves the list an
          // outer walk refers to where it is.
          if (scene.treeDepth_ == scene.treeLists_.size()) {
              scene.treeLists_.push_back(std::make_unique<std::vector<GameObject*>>());
          }
          auto& list = *scene.treeLists_[scene.treeDepth_++];
          list.clear();
          return list;
      }()) {}

Scene::TreeList::~TreeList() {
    list_.clear();
    --scene_.treeDepth_;
}

void Scene::activateTree(GameObject& root) {
    TreeList list(*this);
    std::vector<GameObject*>& tree = list.get();
    collectSubtree(root, tree);
    for (GameObject* o : tree) {
        // Descendants that are switched off themselves stay asleep, as do those an earlier hook in
        // this loop has switched off.
        if (o->live_ && o->activeInHierarchy()) wake(*o);
    }
}

void Scene::deactivateTree(GameObject& root) {
    engine_.scheduler().endRoutinesUnder(root);
    TreeList list(*this);
    std::vector<GameObject*>& tree = list.get();
    collectSubtree(root, tree);
    disableAll(tree);
}

// By index throughout: a hook may add components while we go.
void Scene::disableAll(const std::vector<GameObject*>& objects) {
    for (GameObject* o : objects) {
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            // Only a component that had onEnable gets onDisable. Clearing the flag first keeps a
            // nested deactivation from calling it again.
            if (c->enableCalled_) {
                c->enableCalled_ = false;
                c->onDisable();
            }
        }
    }
}

void Scene::destroyAll(const std::vector<GameObject*>& objects) {
    for (GameObject* o : objects) {
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (c->destroyed_) continue;
            c->destroyed_ = true;
            // A component whose object was never active has not been awoken, so it goes without
            // onDestroy.
            if (c->awoken_) c->onDestroy();
            engine_.scheduler().dropOwner(*c);
        }
    }
}

void Scene::destroy(GameObject& object, double delay) {
    if (tearingDown_ || object.removalPending_) return;
    // At time 10 a delay of 2.5 falls due at 12.5, and a negative delay counts as 0. The Ref reads
    // null if the object is gone by then.
    removals_.push_back({Ref<GameObject>(object), {}, engine_.time().time() + std::max(0.0, delay)});
}

void Scene::destroy(Component& component) {
    if (tearingDown_ || component.destroyed_) return;
    removals_.push_back({{}, Ref<Component>(component), engine_.time().time()});
}

template <class Hook>
void Scene::walk(const std::vector<Component*>& list, Hook hook) {
    // Components added by a hook wait for the next pass. The buffer is shared by all walks, so a
    // hook must not start another walk while one is running.
    walk_.assign(list.begin(), list.end());
    for (Component* c : walk_) {
        // Looked up at each step, so a component destroyed by an earlier hook in this pass is
        // skipped.
        if (c->destroyed_ || !c->owner_->live_) continue;
        hook(*c);
    }
}

void Scene::runStarts() {
    if (unstarted_.empty() || !startsMayRun_) return;
    startsMayRun_ = false;  // a change made by a start below calls for another pass
    walk(unstarted_, [](Component& c) {
        if (!c.started_ && c.enabled_ && c.owner_->activeInHierarchy()) {
            c.started_ = true;
            c.start();
        }
    });
    // Disabled or inactive components stay listed for a later pass, as do those added by the
    // starts just run.
    std::erase_if(unstarted_, [](Component* c) { return c->started_; });
}

void Scene::runFixedUpdates() {
    walk(fixedUpdaters_, [](Component& c) {
        if (c.started_ && c.enabled_ && c.owner_->activeInHierarchy()) c.fixedUpdate();
    });
}

void Scene::runUpdates() {
    walk(updaters_, [](Component& c) {
        if (c.started_ && c.enabled_ && c.owner_->activeInHierarchy()) c.update();
    });
}

void Scene::runLateUpdates() {
    walk(lateUpdaters_, [](Component& c) {
        if (c.started_ && c.enabled_ && c.owner_->activeInHierarchy()) c.lateUpdate();
    });
}

void Scene::removeNow(GameObject& object) {
    if (object.removalPending_) return;
    TreeList list(*this);
    std::vector<GameObject*>& tree = list.get();
    collectSubtree(object, tree);
    // The whole subtree is marked before any hook runs, so a hook that asks to remove one of these
    // objects again has no effect.
    for (GameObject* o : tree) o->removalPending_ = true;
    engine_.scheduler().endRoutinesUnder(object);
    disableAll(tree);
    destroyAll(tree);
    // A parent that is going as well keeps its child list, since both are freed in the same
    // compaction.
    if (object.parent_ && !object.parent_->removalPending_) std::erase(object.parent_->children_, &object);
    needsCompact_ = true;
}

void Scene::removeNow(Component& c) {
    if (c.destroyed_) return;
    if (c.enableCalled_) {
        c.enableCalled_ = false;
        c.onDisable();
    }
    c.destroyed_ = true;
    if (c.awoken_) c.onDestroy();
    engine_.scheduler().dropOwner(c);
    needsCompact_ = true;
}

void Scene::flushRemovals() {
    const double now = engine_.time().time();
    // By index: onDestroy may ask for more removals, which join this pass when due.
    for (std::size_t i = 0; i < removals_.size(); ++i) {
        if (removals_[i].due > now) continue;
        // Copied because a hook below may add a removal and reallocate the vector, which would
        // leave a reference dangling.
        PendingRemoval r = removals_[i];
        removals_[i].due = -1.0;  // marks it done
        removals_[i].object.reset();
        removals_[i].component.reset();
        if (GameObject* o = r.object.get()) removeNow(*o);
        if (Component* c = r.component.get()) removeNow(*c);
    }
    // Drops the entries handled above, whose references were reset, and also delayed ones whose
    // target has already gone some other way.
    std::erase_if(removals_, [](const PendingRemoval& r) { return !r.object && !r.component; });
    if (needsCompact_) compact();
}

void Scene::compact() {
    needsCompact_ = false;
    const auto destroyed = [](Component* c) { return c->destroyed_; };
    // The raw pointer lists must be filtered before the owners below free the components, since
    // the test reads each component's flag.
    std::erase_if(components_, destroyed);
    std::erase_if(unstarted_, destroyed);
    std::erase_if(fixedUpdaters_, destroyed);
    std::erase_if(updaters_, destroyed);
    std::erase_if(lateUpdaters_, destroyed);
    for (std::vector<Component*>& list : tagged_) std::erase_if(list, destroyed);
    componentsChanged();
    for (const auto& o : objects_) {
        // Objects on their way out are passed over, because their components are freed along with
        // them.
        if (!o->removalPending_) {
            std::erase_if(o->components_, [](const auto& c) { return c->destroyed_; });
        }
    }
    std::erase_if(objects_, [](const auto& o) { return o->removalPending_; });
}

void Scene::teardown() {
    if (tearingDown_) return;
    // Set before any hook runs: from here on destroy requests are ignored and newly attached
    // components are not woken.
    tearingDown_ = true;
    std::vector<GameObject*> all;
    for (const auto& o : objects_) all.push_back(o.get());
    for (GameObject* o : all) {
        // Asking for the roots is enough, as each call covers the objects underneath.
        if (!o->parent_) engine_.scheduler().endRoutinesUnder(*o);
    }
    // Every onDisable comes before the first onDestroy, so those hooks still find the other
    // components undestroyed.
    disableAll(all);
    destroyAll(all);
    components_.clear();
    unstarted_.clear();
    fixedUpdaters_.clear();
    updaters_.clear();
    lateUpdaters_.clear();
    for (std::vector<Component*>& list : tagged_) list.clear();
    componentsChanged();
    walk_.clear();
    removals_.clear();
    pendingBuild_.clear();
    // Freed last, once no list holds a pointer to an object or component.
    objects_.clear();
}

}  // namespace engine
