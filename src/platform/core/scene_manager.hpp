#pragma once
// Scenes registered by build index and by name; a load asked for during a frame
// takes effect at its end. Class-level statics survive a load; everything else
// of the old scene is torn down.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/scene.hpp"

namespace engine {

class Engine;

using SceneBuilder = std::function<void(Scene&)>;

class SceneManager {
public:
    explicit SceneManager(Engine& engine) : engine_(engine) {}
    ~SceneManager();

    void add(int buildIndex, std::string name, SceneBuilder build);
    bool has(std::string_view name) const;
    bool has(int buildIndex) const;

    // Deferred to the end of the frame; an unknown scene logs one line and changes nothing.
    void loadScene(std::string_view name);
    void loadScene(int buildIndex);
    bool loadPending() const { return pending_.has_value(); }
    // Calls off a load asked for in this frame: the scene stays as it is.
    void cancelPendingLoad() { pending_.reset(); }

    // Loads at once (start-up and tests); refused (a programming error) during a frame.
    void loadNow(std::string_view name);
    void loadNow(int buildIndex);

    Scene* active() const { return active_.get(); }
    std::uint64_t loadCount() const { return loads_; }

    // End of frame: carries out a requested load.
    void applyPendingLoad();
    void unload();

private:
    struct Entry {
        int buildIndex;
        std::string name;
        SceneBuilder build;
    };
    const Entry* entry(std::string_view name) const;
    const Entry* entry(int buildIndex) const;
    void load(const Entry& e);
    bool refuseDuringFrame() const;

    Engine& engine_;
    std::vector<Entry> entries_;
    std::unique_ptr<Scene> active_;
    std::optional<std::size_t> pending_;
    std::uint64_t loads_ = 0;
};

}  // namespace engine
