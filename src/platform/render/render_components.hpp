#pragma once
// The render state the game reads and writes: cameras, lights, mesh renderers,
// 3D texts, particle effects and animation switches. The renderer backend draws
// from these; the visibility pass runs on them headless too.

#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>

#include "platform/core/component.hpp"
#include "platform/render/mesh.hpp"

namespace engine {

class Camera final : public Component {
public:
    Camera() { setSystemTag(kSystemTag); }
    static constexpr std::uint8_t kSystemTag = 1;

    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    float depth = 0.0f;  // cameras draw in increasing depth
    Color background = Color::black();
    bool clearToSky = true;

    // The camera's view volume as six planes, for testing many boxes against one camera.
    struct ViewVolume {
        struct Plane {
            Vec3 normal;
            float offset;  // inside is dot(normal, p) + offset >= 0
        };
        std::array<Plane, 6> planes;
        // Inside or touching every plane.
        bool contains(const Bounds& worldBounds) const;
    };
    ViewVolume viewVolume(float aspect) const;

    // The camera's view volume for the given aspect ratio (width / height) contains the box.
    bool sees(const Bounds& worldBounds, float aspect) const { return viewVolume(aspect).contains(worldBounds); }
    std::string_view className() const override { return "Camera"; }
};

enum class LightType { Directional, Point };

class Light final : public Component {
public:
    LightType type = LightType::Directional;
    float intensity = 1.0f;
    Color color = Color::white();
    std::string_view className() const override { return "Light"; }
};

class MeshRenderer final : public Component {
public:
    MeshRef mesh;
    Color color = Color::white();  // multiplies the vertex colours
    // Below one the mesh is see-through: drawn after the opaque ones, blended, farthest first.
    float opacity = 1.0f;
    bool seeThrough() const { return opacity < 1.0f; }

    MeshRenderer() { setSystemTag(kSystemTag); }
    static constexpr std::uint8_t kSystemTag = 2;

    // The mesh's bounds in world space (an empty box at the object when there is no mesh);
    // kept until the mesh or the object's placement changes.
    Bounds worldBounds() const;
    // Whether one of the volumes contains worldBounds(), the same answer as testing it;
    // a renderer that moved is first tested by a box worked out straight from its matrix,
    // and its exact bounds are worked out only when that box is too close to a plane to tell.
    bool seenByAny(std::span<const Camera::ViewVolume> volumes) const;
    // Nothing draws from the visibility pass (the renderer backend culls for itself), so
    // the pass tests only the renderers whose answer someone reads: those whose object
    // listens for onBecameInvisible, and those that ask. A renderer first tested in a
    // frame counts as unseen before it, so a listener added to an object whose renderer
    // is not tracked hears nothing of a view left in the frame it came.
    void setTrackVisibility(bool on);
    bool tracksVisibility() const { return trackVisibility_; }
    // Moves whenever a renderer starts or stops asking, so the pass can keep its list.
    static std::uint64_t trackChanges();
    // Seen by an enabled camera in the latest visibility pass. Asking a renderer the pass
    // does not test is a programming error (its answer would be stale).
    bool isVisible() const;
    void setVisibleForPass(bool v) { visible_ = v; }
    std::string_view className() const override { return "MeshRenderer"; }

private:
    Bounds computeWorldBounds() const;

    bool visible_ = false;
    bool trackVisibility_ = false;
    mutable Bounds cachedBounds_;
    mutable MeshRef cachedMesh_;
    mutable std::uint64_t cachedVersion_ = 0;  // 0: nothing cached yet
};

enum class TextAnchor { Left, Center, Right };

class TextMesh final : public Component {
public:
    std::string text;
    Color color = Color::white();
    float characterSize = 1.0f;
    TextAnchor anchor = TextAnchor::Center;
    std::string_view className() const override { return "TextMesh"; }
};

// SpeedLines: thin streaks in the effect's area rushing back past the camera.
enum class EffectKind { Rain, Drops, Snow, NitrousFlame, Sparks, SpeedLines };

// A particle effect; it plays while its object is active and the component enabled.
class Effect final : public Component {
public:
    EffectKind kind = EffectKind::Rain;
    float rate = 200.0f;  // particles per second
    Vec3 area{40.0f, 20.0f, 60.0f};
    Color color = Color::white();
    std::string_view className() const override { return "Effect"; }
};

// A looping animation clip switched by its enabled flag.
class Animation final : public Component {
public:
    std::string clip;
    float speed = 1.0f;
    std::string_view className() const override { return "Animation"; }
};

// Named boolean parameters that drive an animation state.
class Animator final : public Component {
public:
    void setBool(std::string_view name, bool value) { bools_[std::string(name)] = value; }
    bool getBool(std::string_view name) const {
        auto it = bools_.find(std::string(name));
        return it != bools_.end() && it->second;
    }
    std::string_view className() const override { return "Animator"; }

private:
    std::map<std::string, bool> bools_;
};

}  // namespace engine
