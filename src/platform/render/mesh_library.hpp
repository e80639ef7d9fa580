#pragma once
// Low-poly building blocks for the game's models (bikes, cars, trucks, trees):
// boxes, cylinders, wheels, wedges and cones with one flat colour and flat
// per-face normals, and merging placed, tinted parts into one mesh.
// Every shape is centred on its local origin; front faces wind counter-clockwise.

#include <initializer_list>
#include <span>
#include <string>

#include "platform/core/math.hpp"
#include "platform/render/mesh.hpp"

namespace engine::meshes {

enum class Axis { X, Y, Z };

// A box of the given full size.
MeshRef box(Vec3 size, Color color);

// A closed cylinder whose length runs along `axis`; at least 3 segments.
MeshRef cylinder(float radius, float length, int segments, Axis axis, Color color);

// A cylinder about x (the axle of a vehicle driving along +z); `width` is its length.
MeshRef wheel(float radius, float width, Color color, int segments = 12);

// A box cut by a slope: full height at the back (-z), nothing at the front (+z),
// so a windscreen or a bonnet reads as a ramp rising towards the back.
MeshRef wedge(Vec3 size, Color color);

// A cone standing on a closed base, its tip `height` away along +axis; at least 3 segments.
MeshRef cone(float radius, float height, int segments, Color color, Axis axis = Axis::Y);

// One part of a merged model: the part's vertex colours are multiplied by
// `color` (white keeps them), then it is scaled, rotated and moved into place.
struct MeshPart {
    MeshRef mesh;
    Color color = Color::white();
    Vec3 position{0.0f};
    Quat rotation = identityRotation();
    Vec3 scale{1.0f};
};

// The parts as one mesh (parts without a mesh are skipped). A mirroring scale keeps faces outward.
MeshRef merge(std::string name, std::span<const MeshPart> parts);
MeshRef merge(std::string name, std::initializer_list<MeshPart> parts);

}  // namespace engine::meshes
