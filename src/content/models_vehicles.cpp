// Traffic: cars, vans, trucks and buses in a few colours.

#include <array>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "content/models.hpp"
#include "content/model_parts.hpp"
#include "content/palette.hpp"
#include "platform/render/mesh_library.hpp"

namespace content {
namespace {

using engine::Color;
using engine::MeshRef;
using engine::Vec3;
using engine::meshes::MeshPart;
namespace pal = palette;
namespace mesh = engine::meshes;

using parts::boxAt;

// A wedge rising towards the back; `flip` turns it to rise towards the front (a rear window).
MeshPart wedgeAt(Vec3 size, Color c, Vec3 pos, bool flip = false) {
    MeshPart part{mesh::wedge(size, c), Color::white(), pos};
    // Scaling z by -1 mirrors the wedge front to back and leaves its width and height as they
    // were.
    if (flip) part.scale = {1.0f, 1.0f, -1.0f};
    return part;
}

constexpr int kWheelSegments = 8;

std::size_t kindIndex(VehicleKind kind) { return static_cast<std::size_t>(kind); }

// C++ `%` keeps the sign of the dividend, so one modulo could leave a negative index. With four
// variants, -1 gives -1, then 3 after the addition, and the second modulo brings sums of 4 or more
// back into range.
int wrapVariant(int variant) { return ((variant % kVehicleVariants) + kVehicleVariants) % kVehicleVariants; }

// Front and rear lights and bumpers of a body `s` big whose nose is at +s.z/2.
void addLights(std::vector<MeshPart>& p, Vec3 s, float lightY) {
    // Lamps sit 0.02 beyond the body face and are 0.12 deep, so they stand 0.08 proud of it
    // instead of sharing its plane.
    const float front = s.z * 0.5f;
    for (float side : {1.0f, -1.0f}) {
        p.push_back(boxAt({0.8f, 0.35f, 0.12f}, pal::headlight, {side * (s.x * 0.5f - 0.6f), lightY, front + 0.02f}));
        p.push_back(boxAt({0.7f, 0.35f, 0.12f}, pal::tailLight, {side * (s.x * 0.5f - 0.55f), lightY, -front - 0.02f}));
    }
    // Centred on the end face, a bumper reaches 0.15 past it, so the finished mesh is slightly
    // longer than `s.z`.
    p.push_back(boxAt({s.x + 0.1f, 0.35f, 0.3f}, pal::bumper, {0.0f, 0.7f, front}));
    p.push_back(boxAt({s.x + 0.1f, 0.35f, 0.3f}, pal::bumper, {0.0f, 0.7f, -front}));
}

std::vector<MeshPart> carParts(Color body) {
    const Vec3 s = vehicleSize(VehicleKind::Car).size;
    std::vector<MeshPart> p;
    p.push_back(boxAt({s.x, 1.6f, s.z}, body, {0.0f, 1.35f, 0.0f}));                   // lower body, 0.55..2.15
    // The cabin covers z -2.9 to 1.5. The windscreen wedge (1.5 to 3.0) and rear window (-4.0 to
    // -2.9) butt against those ends, so moving or resizing the cabin means shifting both.
    p.push_back(boxAt({s.x - 0.5f, 1.35f, 4.4f}, body, {0.0f, 2.82f, -0.7f}));         // cabin, up to 3.5
    // Glass is 0.06 wider than the cabin, so 0.03 shows on each side, and 0.4 shorter, which
    // leaves body colour at both ends as pillars.
    p.push_back(boxAt({s.x - 0.44f, 0.85f, 4.0f}, pal::glass, {0.0f, 2.85f, -0.7f}));   // side windows
    p.push_back(wedgeAt({s.x - 0.5f, 1.35f, 1.5f}, pal::glass, {0.0f, 2.82f, 2.25f}));  // windscreen
    p.push_back(wedgeAt({s.x - 0.5f, 1.35f, 1.1f}, pal::glass, {0.0f, 2.82f, -3.45f}, true));
    addLights(p, s, 1.7f);
    return p;
}

std::vector<MeshPart> vanParts(Color body) {
    const Vec3 s = vehicleSize(VehicleKind::Van).size;
    std::vector<MeshPart> p;
    // The height is derived from the underside at 0.6: for a 4.6 tall van the box is 4.0 high,
    // centred at 2.6, and its top lands exactly on `s.y`.
    p.push_back(boxAt({s.x, s.y - 0.6f, 7.6f}, body, {0.0f, 0.6f + (s.y - 0.6f) * 0.5f, -1.2f}));  // box body
    p.push_back(boxAt({s.x, 1.5f, 1.8f}, body, {0.0f, 1.35f, s.z * 0.5f - 0.9f}));                  // bonnet
    // 2.1 is the top of the bonnet (1.35 + 0.75), so the windscreen runs from there up to the roof
    // at 4.6.
    p.push_back(wedgeAt({s.x - 0.2f, s.y - 2.1f, 0.6f}, pal::glass, {0.0f, 2.1f + (s.y - 2.1f) * 0.5f, 2.9f}));
    p.push_back(boxAt({s.x + 0.04f, 1.1f, 2.2f}, pal::glass, {0.0f, 3.2f, 1.5f}));                   // cab side windows
    p.push_back(boxAt({s.x + 0.04f, 0.25f, 7.0f}, pal::trafficBody[static_cast<std::size_t>(5)], {0.0f, 1.6f, -1.2f}));  // trim
    addLights(p, s, 1.6f);
    return p;
}

std::vector<MeshPart> truckParts(Color cab, Color cargo) {
    const Vec3 s = vehicleSize(VehicleKind::Truck).size;
    const float front = s.z * 0.5f;
    std::vector<MeshPart> p;
    p.push_back(boxAt({s.x - 0.6f, 0.6f, s.z - 0.4f}, pal::bumper, {0.0f, 0.9f, 0.0f}));           // chassis
    // The underside at 1.2 rests on the chassis top (0.9 + 0.3), and the cab's front face is flush
    // with the nose.
    p.push_back(boxAt({s.x, 3.8f, 3.4f}, cab, {0.0f, 1.2f + 1.9f, front - 1.7f}));                    // cab, up to 5.0
    p.push_back(boxAt({s.x + 0.04f, 1.2f, 2.6f}, pal::glass, {0.0f, 3.9f, front - 1.6f}));           // cab windows
    p.push_back(boxAt({s.x - 0.4f, 1.2f, 0.08f}, pal::glass, {0.0f, 3.9f, front + 0.01f}));          // windscreen
    // With a length of 18 the box is 14 long and spans z -9 to 5. The cab starts at 5.6, which
    // leaves a 0.6 gap bridged only by the chassis.
    p.push_back(boxAt({s.x, s.y - 1.4f, s.z - 4.0f}, cargo, {0.0f, 1.4f + (s.y - 1.4f) * 0.5f, -2.0f}));  // cargo box
    p.push_back(boxAt({s.x + 0.04f, 0.4f, s.z - 4.2f}, cab, {0.0f, 2.0f, -2.0f}));                   // cargo stripe
    addLights(p, s, 1.5f);
    return p;
}

std::vector<MeshPart> busParts(Color body) {
    const Vec3 s = vehicleSize(VehicleKind::Bus).size;
    const float front = s.z * 0.5f;
    std::vector<MeshPart> p;
    p.push_back(boxAt({s.x, s.y - 0.7f, s.z}, body, {0.0f, 0.7f + (s.y - 0.7f) * 0.5f, 0.0f}));
    p.push_back(boxAt({s.x + 0.04f, 1.5f, s.z - 3.0f}, pal::glass, {0.0f, 4.2f, -0.8f}));            // window band
    p.push_back(boxAt({s.x - 0.5f, 2.4f, 0.08f}, pal::glass, {0.0f, 3.9f, front + 0.01f}));          // windscreen
    p.push_back(boxAt({s.x + 0.04f, 0.3f, s.z - 0.4f}, pal::finishLight, {0.0f, 2.6f, 0.0f}));       // belt line
    // This sits on top of the roof, from 6.0 to 6.4, so the bus mesh is taller than the height
    // `vehicleSize` reports.
    p.push_back(boxAt({s.x - 1.0f, 0.4f, s.z - 2.0f}, pal::barrierMetal, {0.0f, s.y + 0.2f, -0.5f})); // roof unit
    addLights(p, s, 1.4f);
    return p;
}

// Expects a variant already wrapped by `wrapVariant`, because it indexes the colour tables without
// a range check. The chosen parts are merged into a single mesh.
MeshRef buildVehicle(VehicleKind kind, int variant, bool withWheels) {
    const auto v = static_cast<std::size_t>(variant);
    std::vector<MeshPart> parts;
    switch (kind) {
        case VehicleKind::Car: {
            // Entries are indices into `pal::trafficBody`, not colours: variant 2 reads 3, the
            // taxi yellow. Reordering the palette array therefore recolours the traffic.
            static constexpr std::array<std::size_t, kVehicleVariants> colours{0, 1, 3, 2};
            parts = carParts(pal::trafficBody[colours[v]]);
            break;
        }
        case VehicleKind::Van: {
            static constexpr std::array<std::size_t, kVehicleVariants> colours{2, 4, 5, 7};
            parts = vanParts(pal::trafficBody[colours[v]]);
            break;
        }
        case VehicleKind::Truck: {
            static constexpr std::array<std::size_t, kVehicleVariants> cabs{1, 0, 4, 6};
            // Variant 0 takes the dedicated cab colour instead of the table, and variant 3 alone
            // swaps the pale cargo box for orange, paired with a near-black cab.
            parts = truckParts(v == 0 ? pal::truckCab : pal::trafficBody[cabs[v]], v == 3 ? pal::trafficBody[7] : pal::truckCargo);
            break;
        }
        case VehicleKind::Bus: {
            static constexpr std::array<Color, kVehicleVariants> colours{
                pal::busBody, pal::trafficBody[0], pal::trafficBody[1], pal::trafficBody[4]};
            parts = busParts(colours[v]);
            break;
        }
    }
    // A bare mesh can be completed with `vehicleWheelMesh` placed at each of `wheelPositions`, the
    // same two sources used here.
    if (withWheels) {
        const MeshRef wheel = vehicleWheelMesh(kind);
        for (const Vec3& pos : wheelPositions(kind)) parts.push_back(MeshPart{wheel, Color::white(), pos});
    }
    // Indexed by the enum's numeric value, so the order must follow `VehicleKind`. Names come out
    // like "car 0" or "truck 2 bare", distinct for each cached combination.
    static constexpr std::array<const char*, 4> names{"car", "van", "truck", "bus"};
    return mesh::merge(std::string(names[kindIndex(kind)]) + " " + std::to_string(variant) + (withWheels ? "" : " bare"), parts);
}

}  // namespace

// Full width, height and length, then the wheel radius. The part builders derive many offsets from
// these but also use fixed ones, so a changed size needs its model checked too.
VehicleSize vehicleSize(VehicleKind kind) {
    switch (kind) {
        case VehicleKind::Car: return {{4.5f, 3.5f, 9.0f}, 0.8f};
        case VehicleKind::Van: return {{4.8f, 4.6f, 10.0f}, 0.85f};
        case VehicleKind::Truck: return {{5.5f, 6.0f, 18.0f}, 1.0f};
        case VehicleKind::Bus: return {{5.5f, 6.0f, 20.0f}, 1.0f};
    }
    // Reached only by a value outside the four kinds, which is treated as a car; keep it equal to
    // the car entry.
    return {{4.5f, 3.5f, 9.0f}, 0.8f};
}

// The arrays are static so the returned span stays valid after the call. Each y equals the kind's
// `wheelRadius`, which puts the tyre bottoms at y = 0, so change the two together. The truck has
// six wheels, so callers should use the span's size.
std::span<const Vec3> wheelPositions(VehicleKind kind) {
    static const std::array<Vec3, 4> car{{{-1.95f, 0.8f, 2.9f}, {1.95f, 0.8f, 2.9f}, {-1.95f, 0.8f, -2.9f}, {1.95f, 0.8f, -2.9f}}};
    static const std::array<Vec3, 4> van{{{-2.15f, 0.85f, 3.2f}, {2.15f, 0.85f, 3.2f}, {-2.15f, 0.85f, -3.3f}, {2.15f, 0.85f, -3.3f}}};
    static const std::array<Vec3, 6> truck{{{-2.45f, 1.0f, 7.0f}, {2.45f, 1.0f, 7.0f},
                                            {-2.45f, 1.0f, -4.5f}, {2.45f, 1.0f, -4.5f},
                                            {-2.45f, 1.0f, -6.8f}, {2.45f, 1.0f, -6.8f}}};
    static const std::array<Vec3, 4> bus{{{-2.45f, 1.0f, 6.8f}, {2.45f, 1.0f, 6.8f}, {-2.45f, 1.0f, -6.0f}, {2.45f, 1.0f, -6.0f}}};
    switch (kind) {
        case VehicleKind::Car: return car;
        case VehicleKind::Van: return van;
        case VehicleKind::Truck: return truck;
        case VehicleKind::Bus: return bus;
    }
    return car;
}

MeshRef vehicleWheelMesh(VehicleKind kind) {
    static std::array<MeshRef, 4> cache;
    // A reference to the slot, so the assignment below fills the cache itself and later calls for
    // this kind reuse the mesh.
    MeshRef& m = cache[kindIndex(kind)];
    if (!m) {
        const float r = vehicleSize(kind).wheelRadius;
        m = mesh::wheel(r, 0.7f, pal::tyre, kWheelSegments);
    }
    return m;
}

MeshRef vehicleMesh(VehicleKind kind, int variant, bool withWheels) {
    static std::map<std::tuple<int, int, bool>, MeshRef> cache;
    // Wrapping before the lookup makes equivalent variants share one entry and keeps
    // `buildVehicle` within its tables.
    const int v = wrapVariant(variant);
    // `operator[]` inserts an empty ref on a miss, which the next line detects and fills in place.
    // If building throws, the entry stays empty and the next call tries again.
    MeshRef& m = cache[{static_cast<int>(kind), v, withWheels}];
    if (!m) m = buildVehicle(kind, v, withWheels);
    return m;
}

}  // namespace content
