/*
 * Keeps a list of named scene builders and at most one live scene, which each load replaces with a
 * freshly built one. A request only records which entry to load; applyPendingLoad consumes it
 * later, while the immediate form does both in a row when no frame is running.
 */
#include "platform/core/scene_manager.hpp"

#include <string>

#include "platform/log/log.hpp"
#include "platform/time/engine.hpp"

namespace engine {

SceneManager::~SceneManager() { unload(); }

void SceneManager::add(int buildIndex, std::string name, SceneBuilder build) {
    entries_.push_back({buildIndex, std::move(name), std::move(build)});
}

// A linear search, so the first entry added wins when names repeat. The pointer is good only until
// the next add, which may move the entries.
const SceneManager::Entry* SceneManager::entry(std::string_view name) const {
    for (const auto& e : entries_) {
        if (e.name == name) return &e;
    }
    return nullptr;
}

const SceneManager::Entry* SceneManager::entry(int buildIndex) const {
    for (const auto& e : entries_) {
        if (e.buildIndex == buildIndex) return &e;
    }
    return nullptr;
}

bool SceneManager::has(std::string_view name) const { return entry(name) != nullptr; }
bool SceneManager::has(int buildIndex) const { return entry(buildIndex) != nullptr; }

void SceneManager::loadScene(std::string_view name) {
    if (const Entry* e = entry(name)) {
        // Kept as a position, not a pointer, so a later add cannot invalidate it. A second request
        // before the load replaces the first.
        pending_ = static_cast<std::size_t>(e - entries_.data());
    } else {
        logError({}, "scene \"" + std::string(name) + "\" is not in the build");
    }
}

void SceneManager::loadScene(int buildIndex) {
    if (const Entry* e = entry(buildIndex)) {
        pending_ = static_cast<std::size_t>(e - entries_.data());
    } else {
        logError({}, "scene index " + std::to_string(buildIndex) + " is not in the build");
    }
}

bool SceneManager::refuseDuringFrame() const {
    if (!engine_.inFrame()) return false;
    // The frame still walks the old scene: it must end first.
    programmingError("an immediate scene load during a frame (use loadScene)");
    return true;
}

void SceneManager::loadNow(std::string_view name) {
    if (refuseDuringFrame()) return;
    loadScene(name);
    applyPendingLoad();
}

void SceneManager::loadNow(int buildIndex) {
    if (refuseDuringFrame()) return;
    loadScene(buildIndex);
    applyPendingLoad();
}

void SceneManager::applyPendingLoad() {
    if (!pending_) return;
    const std::size_t index = *pending_;
    // Cleared before loading, so a request made by the builder or a hook survives for the next
    // call.
    pending_.reset();
    load(entries_[index]);
}

void SceneManager::unload() {
    if (!active_) return;
    // Teardown and the notification both need the scene object, so it is freed last.
    active_->teardown();
    engine_.notifySceneUnloaded(*active_);
    active_.reset();
}

void SceneManager::load(const Entry& e) {
    unload();
    active_ = std::make_unique<Scene>(engine_, e.name, e.buildIndex);
    ++loads_;
    engine_.notifySceneBuilding(*active_);
    {
        // The inner block closes the build scope, waking the objects, before the loaded
        // notification goes out.
        Scene::BuildScope scope(*active_);
        e.build(*active_);
    }
    engine_.notifySceneLoaded(*active_);
}

}  // namespace engine
