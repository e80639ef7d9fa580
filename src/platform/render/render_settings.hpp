#pragma once
// Scene-wide look: the sky material, the ambient colour and fog. The game sets
// these; the renderer reads them.

#include <string>
#include <vector>

#include "platform/core/math.hpp"
#include "platform/time/engine.hpp"

namespace engine {

// A sky as a vertical gradient.
struct SkyMaterial {
    std::string name;
    Color top{0.35f, 0.55f, 0.9f, 1.0f};
    Color horizon{0.8f, 0.88f, 0.95f, 1.0f};
    Color bottom{0.5f, 0.5f, 0.5f, 1.0f};
};

class RenderSettings final : public EngineSystem {
public:
    SkyMaterial skybox;
    Color ambientSkyColor{0.5f, 0.5f, 0.5f, 1.0f};
    bool fog = true;
    Color fogColor{0.8f, 0.85f, 0.9f, 1.0f};
    float fogStart = 150.0f;
    float fogEnd = 600.0f;
    // Width / height of the screen the cameras draw to (the visibility pass uses it).
    float aspect = 16.0f / 9.0f;

    // Each scene starts from the defaults and sets its own look while it is built.
    void sceneUnloaded(Engine&, Scene&) override { reset(); }
    void reset() {
        skybox = {};
        ambientSkyColor = {0.5f, 0.5f, 0.5f, 1.0f};
        fog = true;
        fogColor = {0.8f, 0.85f, 0.9f, 1.0f};
        fogStart = 150.0f;
        fogEnd = 600.0f;
    }
};

}  // namespace engine
