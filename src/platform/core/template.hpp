#pragma once
// A template builds a fresh object tree (components and field values included)
// each time it is instantiated. Copies are independent and never pooled.

#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace engine {

class GameObject;
class Scene;

class Template {
public:
    using Build = std::function<GameObject&(Scene&)>;

    Template() = default;
    Template(std::string name, Build build)
        : name_(std::move(name)), build_(std::make_shared<const Build>(std::move(build))) {}

    explicit operator bool() const { return build_ != nullptr; }
    const std::string& name() const { return name_; }
    GameObject& build(Scene& scene) const { return (*build_)(scene); }

private:
    std::string name_;
    std::shared_ptr<const Build> build_;
};

}  // namespace engine
