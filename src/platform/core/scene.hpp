#pragma once
// A loaded scene: owns its objects, finds them, instantiates templates, and
// defers removals to the end of the frame. Walks go over snapshots, so a hook
// may change the scene freely.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/game_object.hpp"
#include "platform/core/template.hpp"

namespace engine {

class Engine;

class Scene {
public:
    Scene(Engine& engine, std::string name, int buildIndex);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Engine& engine() const { return engine_; }
    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }

    // A new empty object. While the scene or a template is being built its hooks
    // wait for the build to end; otherwise components added to it wake at once.
    GameObject& createObject(std::string name, GameObject* parent = nullptr);

    // First active object in creation order; inactive objects are never found.
    GameObject* find(std::string_view name) const;
    GameObject* findWithTag(std::string_view tag) const;
    std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
    // Whether `test` holds for an active object of that tag, asked in creation order up
    // to the first that passes; unlike findAllWithTag it builds no list. `test` must not
    // add or remove objects.
    template <typename Test>
    bool anyWithTag(std::string_view tag, Test&& test) const {
        for (const auto& o : objects_) {
            if (o->live_ && o->tag_ == tag && o->activeInHierarchy() && test(*o)) return true;
        }
        return false;
    }
    std::size_t objectCount() const { return objects_.size(); }
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }

    // Builds a copy of the template, places its root, then wakes it.
    GameObject& instantiate(const Template& t, Vec3 position, const Quat& rotation);

    // Removal takes effect at the end of the frame, or once `delay` seconds of game time have passed.
    void destroy(GameObject& object, double delay = 0.0);
    void destroy(Component& component);

    // Holds back lifecycle hooks of everything created while it lives, then wakes it all.
    class BuildScope {
    public:
        explicit BuildScope(Scene& scene);
        ~BuildScope();
        BuildScope(const BuildScope&) = delete;
        BuildScope& operator=(const BuildScope&) = delete;

    private:
        Scene& scene_;
        std::size_t firstPending_;
    };

    // The engine's frame steps.
    void runStarts();
    void runFixedUpdates();
    void runUpdates();
    void runLateUpdates();
    void flushRemovals();
    // onDisable and onDestroy for everything, then frees it all.
    void teardown();

    // Every live component in creation order (for engine systems).
    const std::vector<Component*>& components() const { return components_; }
    // Changes whenever components() does, and differs between scenes: a system that
    // keeps a filtered copy of the list rebuilds it only when this moves.
    std::uint64_t componentsVersion() const { return componentsVersion_; }
    // The live components of one system tag (cameras, renderers...) in creation order,
    // kept as components attach and leave, so a system never sorts the whole list out.
    static constexpr std::size_t kSystemTags = 8;
    const std::vector<Component*>& componentsTagged(std::uint8_t tag) const { return tagged_[tag % kSystemTags]; }

    // Engine internals used by GameObject.
    void componentAttached(Component& c);
    // Something that decides whether a waiting component may start changed (an object's
    // activity, a component's enabled flag, a build ending): the next start pass looks.
    void startsMayRun() { startsMayRun_ = true; }
    void activateTree(GameObject& root);
    void deactivateTree(GameObject& root);

private:
    struct PendingRemoval {
        Ref<GameObject> object;
        Ref<Component> component;
        double due = 0.0;
    };

    template <class Hook>
    void walk(const std::vector<Component*>& list, Hook hook);
    void wake(GameObject& object);
    void removeNow(GameObject& object);
    void removeNow(Component& component);
    void collectSubtree(GameObject& root, std::vector<GameObject*>& out);
    // A cleared list for one subtree walk; hooks run inside a walk may start another,
    // so each nesting level has its own list, kept for reuse (no allocation per walk).
    class TreeList {
    public:
        explicit TreeList(Scene& scene);
        ~TreeList();
        TreeList(const TreeList&) = delete;
        TreeList& operator=(const TreeList&) = delete;
        std::vector<GameObject*>& get() { return list_; }

    private:
        Scene& scene_;
        std::vector<GameObject*>& list_;
    };
    void disableAll(const std::vector<GameObject*>& objects);
    void destroyAll(const std::vector<GameObject*>& objects);
    void compact();

    Engine& engine_;
    std::string name_;
    int buildIndex_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> components_;
    // Subsets of components_ in the same order: the ones that have not started yet,
    // and the ones whose class overrides each per-frame hook.
    std::vector<Component*> unstarted_;
    std::vector<Component*> fixedUpdaters_;
    std::vector<Component*> updaters_;
    std::vector<Component*> lateUpdaters_;
    std::vector<Component*> walk_;
    std::array<std::vector<Component*>, kSystemTags> tagged_;  // [0] stays empty: untagged
    std::vector<GameObject*> pendingBuild_;
    std::vector<PendingRemoval> removals_;
    std::vector<std::unique_ptr<std::vector<GameObject*>>> treeLists_;
    std::size_t treeDepth_ = 0;
    std::uint64_t componentsVersion_ = 0;
    void componentsChanged();
    int buildDepth_ = 0;
    bool tearingDown_ = false;
    bool needsCompact_ = false;
    // False while no waiting component can have become ready since the last start pass,
    // so a scene full of components on switched-off objects is not walked every frame.
    bool startsMayRun_ = true;
};

}  // namespace engine
