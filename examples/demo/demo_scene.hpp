#pragma once
// The renderer's demo scene: a camera, a sun, a sky with fog, a few flat
// coloured boxes on a ground slab (optionally many moving ones), and a UI with
// pedal buttons, their labels, a fill bar and a title text.

#include <string_view>

#include "platform/core/math.hpp"
#include "platform/render/mesh.hpp"

namespace engine {
class Scene;
class RenderSettings;
}  // namespace engine

namespace demo {

inline constexpr std::string_view kCamera = "Main Camera";
inline constexpr std::string_view kRedBox = "RedBox";
inline constexpr std::string_view kThrottle = "throttle";
inline constexpr std::string_view kThrottleLabel = "ThrottleLabel";
inline constexpr std::string_view kTitle = "Title";
inline constexpr std::string_view kSign = "Sign";
inline constexpr engine::Color kSignColor{1.0f, 0.55f, 0.1f, 1.0f};
inline constexpr engine::Color kRedBoxColor{0.85f, 0.12f, 0.08f, 1.0f};
inline constexpr engine::Color kThrottleColor{0.12f, 0.5f, 0.95f, 1.0f};
inline constexpr engine::Color kLabelColor{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr engine::Color kTitleColor{1.0f, 0.82f, 0.15f, 1.0f};

// A unit cube centred on the origin, one flat normal per face, white vertices.
engine::MeshRef unitBox();

// Sky, ambient colour and fog of the demo.
void applyDemoLook(engine::RenderSettings& settings);

enum class Weather { Clear, Rain, Snow };

// Builds the demo into an empty scene (sets the look when the engine has RenderSettings).
void buildDemoScene(engine::Scene& scene, int movingBoxes = 0, Weather weather = Weather::Clear);

}  // namespace demo
