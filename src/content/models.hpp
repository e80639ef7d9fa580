#pragma once
// The game's low-poly 3D models: bikes and rider, traffic, scenery, pickups and
// gates, built from the procedural mesh library. Every mesh is built once and
// shared: asking twice for the same model returns the same MeshRef.
//
// Units and axes: world units, +z forward, +y up. Models stand on y = 0 (their
// origin is the centre of their footprint on the ground) unless noted.

#include <array>
#include <span>

#include "platform/core/math.hpp"
#include "platform/render/mesh.hpp"

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace content {

// Road layout shared by the road block, the scenery and the ride scene.
inline constexpr std::array<float, 4> kLaneX{-18.94f, -9.34f, 3.24f, 12.47f};
inline constexpr float kRoadHalfWidth = 28.0f;     // asphalt runs from -28 to +28 in x
// Outer edge lines, just outside the widest vehicle of an outer lane: the bike
// stops short of them.
inline constexpr float kEdgeLineLeftX = -21.9f;
inline constexpr float kEdgeLineRightX = 15.45f;
inline constexpr float kRoadsideWidth = 10.0f;     // verge strip beyond each road edge

// ---- Bikes --------------------------------------------------------------

inline constexpr int kGarageBikeCount = 8;  // garage slots 0..7
inline constexpr int kPoliceBikeSlot = 8;   // buildBikeModel's slot for the police bike

// Where a bike's parts sit, local to its root (origin on the ground between the wheels).
struct BikeLayout {
    engine::Vec3 wheelFront;  // wheel centres
    engine::Vec3 wheelBack;
    float wheelRadius;
    engine::Vec3 exhaust;     // exhaust tip; "Effect" sits just behind it
    engine::Vec3 size;        // whole bike with its rider (width, height, length)
};
// Slots outside 0..8 are treated as slot 0.
BikeLayout bikeLayout(int slot);

// The body of garage bike `slot` (0 scooter, 1 sport, 2 naked, 3 chopper, 4 dirt,
// 5 tourer, 6 superbike, 7 cafe racer; 8 is the police bike), without wheels and rider;
// out-of-range slots give slot 0.
engine::MeshRef bikeMesh(int slot);
engine::MeshRef policeBikeMesh();
// The wheel of bike `slot` (tyre and hub) centred on its axle, which runs along x.
engine::MeshRef wheelMesh(int slot = 0);
// The seated rider in a helmet, hands forward, standing on the bike's ground origin.
engine::MeshRef riderMesh();

// The rider as seated on bike `slot` (its grips and pegs), standing on the bike's ground origin.
engine::MeshRef seatedRiderMesh(int slot);
// Where that rider's hip sits on bike `slot`, from the bike's ground origin.
engine::Vec3 riderHip(int slot);

// A bike object tree, slot 0..7 or kPoliceBikeSlot:
//   root
//   ├─ "body"  (tag "body"; body mesh)
//   │    ├─ "rider" (the seated rider)
//   │    └─ "righthand", "lefthand", "lefthand1".."lefthand4", "thumb" (small pose boxes)
//   ├─ "wheelF", "wheelB" (pivots at the wheel centres; spin them about their own x)
//   ├─ "Effect" (empty, behind the exhaust: the nitrous flame goes here)
//   └─ "target" (empty, above and behind the bike; moved by the wheelie)
// The root is named "bike"; the caller renames it, tags it and adds components.
engine::GameObject& buildBikeModel(engine::Scene& scene, int slot, engine::GameObject* parent = nullptr);

// ---- Traffic ------------------------------------------------------------

enum class VehicleKind { Car, Van, Truck, Bus };
inline constexpr int kVehicleVariants = 4;  // colour variants per kind (0..3; others wrap)

struct VehicleSize {
    engine::Vec3 size;   // full width, height, length of the body
    float wheelRadius;
};
VehicleSize vehicleSize(VehicleKind kind);
// Wheel centres, local to the vehicle's ground origin (left wheels at negative x).
std::span<const engine::Vec3> wheelPositions(VehicleKind kind);

// The vehicle facing +z with windows and lights; with `withWheels` the wheels are part of it,
// without them the caller can add vehicleWheelMesh(kind) children at wheelPositions(kind).
engine::MeshRef vehicleMesh(VehicleKind kind, int variant, bool withWheels = true);
engine::MeshRef vehicleWheelMesh(VehicleKind kind);

// ---- Scenery ------------------------------------------------------------

enum class Location { Grass, Desert, Snow, Autumn, Water };
inline constexpr int kLocationCount = 5;
inline constexpr int kTreeVariants = 3;  // variants 0..2 per location; others wrap

// A roadside tree (desert: cacti and rocks; snow: white-capped firs; autumn: orange
// and red crowns; water: palms and buoys), standing on y = 0.
engine::MeshRef treeMesh(Location loc, int variant);
// The flat ground of a location, `width` across x and `length` along z, its top just below y = 0.
engine::MeshRef groundMesh(Location loc, float width, float length);
// One road block `length` long along z, centred on its origin: asphalt from -kRoadHalfWidth to
// +kRoadHalfWidth, its top at y = 0, dashed lane marks between the four lanes and edge lines.
engine::MeshRef roadBlockMesh(float length);
// Both roadsides of a block `length` long (verges with fences, barriers, snow banks or a
// sandy embankment), from the asphalt edge outwards by kRoadsideWidth.
engine::MeshRef roadsideMesh(Location loc, float length);

// ---- Pickups and gates --------------------------------------------------

engine::MeshRef coinMesh();      // a gold disc facing the rider, centred on its origin (about 2 across)
engine::MeshRef magnetMesh();    // a red horseshoe magnet, centred on its origin (about 2.5 across)
engine::MeshRef nitrousMesh();   // a blue bottle, centred on its origin (about 3 tall)
engine::MeshRef checkpointGateMesh();  // an arch across the whole road, standing on y = 0
engine::MeshRef finishGateMesh();      // a chequered arch across the whole road

}  // namespace content
