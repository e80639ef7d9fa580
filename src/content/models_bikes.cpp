// The garage bikes, the police bike, their wheels and the rider.

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "content/models.hpp"
#include "content/model_parts.hpp"
#include "content/palette.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/transform.hpp"
#include "platform/render/mesh_library.hpp"
#include "platform/render/render_components.hpp"

namespace content {
namespace {

using engine::Color;
using engine::MeshRef;
using engine::Quat;
using engine::Vec3;
using engine::meshes::MeshPart;
namespace pal = palette;
namespace mesh = engine::meshes;

// Builds bikes and their riders as merged meshes from boxes, wedges and bars placed in the bike's
// own space: x right, y up, z forward, ground at y = 0. A slot number picks one row of riding
// points, and the parts that must meet, such as bars, hands, seat and axles, are computed from
// that row. Merged meshes are made on first request and kept in static caches. buildBikeModel
// hangs them on a tree of scene objects, keeping hands, fingers, wheels and rider separate so each
// can move or be removed. Slots out of range become slot 0 in the public functions.
enum class Style { Scooter, Sport, Naked, Chopper, Dirt, Tourer, Superbike, Cafe, Police };

// The riding geometry of one bike: where the rider sits, holds and rests the feet.
struct Geometry {
    // Selects the bodywork case in bodyParts. Colours follow the slot instead, except for Police,
    // which has its own pair.
    Style style;
    // Also the height of both axles, which is what rests the tyres on y = 0.
    float wheelRadius;
    float tyreWidth;
    // Axle to axle, split evenly about z = 0: 2.9 puts the axles at z = 1.45 and z = -1.45.
    float wheelbase;
    Vec3 hip;       // rider's hip point on the seat (x = 0)
    Vec3 grip;      // right grip; the left one mirrors it in x
    Vec3 peg;       // right foot; the left one mirrors it
    Vec3 exhaust;   // exhaust tip (right side)
};

// Looks up the row for a slot. The reference points into a static table, so callers may hold on to
// it.
const Geometry& geometry(int slot) {
    // The row index is the slot number, so the order must match the eight colour entries in the
    // palette, with the police bike last at index 8. Reordering rows here alone would give bikes
    // each other's colours.
    static const std::array<Geometry, 9> table{{
        {Style::Scooter, 0.42f, 0.36f, 2.7f, {0, 1.05f, -0.45f}, {0.48f, 1.55f, 0.95f}, {0.2f, 0.58f, 0.3f}, {0.3f, 0.45f, -1.45f}},
        {Style::Sport, 0.6f, 0.38f, 2.9f, {0, 1.22f, -0.5f}, {0.42f, 1.32f, 0.85f}, {0.24f, 0.78f, -0.55f}, {0.26f, 1.05f, -1.65f}},
        {Style::Naked, 0.6f, 0.36f, 2.9f, {0, 1.15f, -0.45f}, {0.55f, 1.5f, 0.78f}, {0.26f, 0.72f, -0.45f}, {0.32f, 0.55f, -1.55f}},
        {Style::Chopper, 0.62f, 0.4f, 3.3f, {0, 0.95f, -0.7f}, {0.55f, 1.85f, 0.7f}, {0.3f, 0.55f, 0.85f}, {0.36f, 0.5f, -1.95f}},
        {Style::Dirt, 0.7f, 0.3f, 2.9f, {0, 1.38f, -0.3f}, {0.6f, 1.72f, 0.72f}, {0.24f, 0.82f, -0.3f}, {0.28f, 1.12f, -1.6f}},
        {Style::Tourer, 0.6f, 0.38f, 3.0f, {0, 1.15f, -0.5f}, {0.55f, 1.55f, 0.72f}, {0.26f, 0.72f, -0.4f}, {0.36f, 0.55f, -1.8f}},
        {Style::Superbike, 0.6f, 0.4f, 2.85f, {0, 1.26f, -0.55f}, {0.4f, 1.3f, 0.85f}, {0.24f, 0.82f, -0.6f}, {0.26f, 0.9f, -1.55f}},
        {Style::Cafe, 0.62f, 0.32f, 2.9f, {0, 1.12f, -0.5f}, {0.45f, 1.32f, 0.85f}, {0.26f, 0.72f, -0.5f}, {0.3f, 0.55f, -1.62f}},
        {Style::Police, 0.6f, 0.38f, 3.0f, {0, 1.15f, -0.5f}, {0.55f, 1.55f, 0.72f}, {0.26f, 0.72f, -0.4f}, {0.36f, 0.55f, -1.8f}},
    }};
    // A slot out of range reads row 0, the scooter, instead of running off the table.
    return table[static_cast<std::size_t>(slot >= 0 && slot <= kPoliceBikeSlot ? slot : 0)];
}

// Falls back to 0 rather than to the nearest end, so both -1 and 40 give slot 0. The mesh caches
// are indexed with its result, because bodyMesh does no range check of its own.
int clampSlot(int slot) { return slot >= 0 && slot <= kPoliceBikeSlot ? slot : 0; }

using parts::boxAt;

// The colour goes into the wedge mesh itself, while the part's own colour stays white and its
// scale stays 1.
MeshPart wedgeAt(Vec3 size, Color c, Vec3 pos, Quat rot = engine::identityRotation()) {
    return MeshPart{mesh::wedge(size, c), Color::white(), pos, rot, Vec3{1.0f}};
}

// A bar of `width` x `depth` cross-section from a to b.
MeshPart limb(Vec3 a, Vec3 b, float width, float depth, Color c) {
    // The box is made with its length along z, turned onto the line from a to b and centred
    // halfway. From (0, 0, 0) to (0, 3, 4) that is a box 5 long centred at (0, 1.5, 2).
    const Vec3 d = b - a;
    // The lower bound keeps the division below away from zero when both ends coincide.
    const float len = std::max(glm::length(d), 1e-3f);
    const Quat rot = Quat(Vec3{0.0f, 0.0f, 1.0f}, d / len);
    return MeshPart{mesh::box({width, depth, len}, c), Color::white(), (a + b) * 0.5f, rot, Vec3{1.0f}};
}

Vec3 mirrorX(Vec3 v) { return {-v.x, v.y, v.z}; }

// The seated rider for a given seat, grip and foot position.
void addRider(std::vector<MeshPart>& parts, const Geometry& g) {
    // Everything is placed in bike space, so the finished mesh needs no offset when it is hung on
    // the bike. The arms end at the grips without gloves; buildBikeModel adds those as objects of
    // their own.
    const Vec3 hip = g.hip;
    const float reach = g.grip.z - hip.z;
    // The shoulders move forward by 28% of the reach and sink when the grips are below 1.45. On
    // the sport bike the reach is 1.35 and the grip height 1.32, giving z = -0.5 + 0.378 = -0.122
    // and y = 1.22 + 0.68 - 0.0455 = 1.8545. The chopper's grips at 1.85 cause no drop.
    const Vec3 shoulder{0.0f, hip.y + 0.68f - std::max(0.0f, 1.45f - g.grip.y) * 0.35f, hip.z + 0.28f * reach};
    parts.push_back(boxAt({0.52f, 0.3f, 0.46f}, pal::riderSuit, hip + Vec3{0, 0.12f, 0}));
    parts.push_back(limb(hip + Vec3{0, 0.2f, -0.02f}, shoulder, 0.56f, 0.32f, pal::riderSuit));
    const Vec3 head = shoulder + Vec3{0.0f, 0.34f, 0.06f};
    parts.push_back(boxAt({0.42f, 0.42f, 0.46f}, pal::helmet, head));
    // Centred on the helmet's front face, 0.23 ahead of its middle, so half of the visor's depth
    // stands out.
    parts.push_back(boxAt({0.36f, 0.16f, 0.06f}, pal::visor, head + Vec3{0.0f, 0.03f, 0.23f}));
    for (float side : {1.0f, -1.0f}) {
        const Vec3 sh{side * 0.3f, shoulder.y - 0.06f, shoulder.z};
        const Vec3 hand{side * g.grip.x, g.grip.y + 0.02f, g.grip.z - 0.06f};
        // The elbow is the midpoint of the arm pushed outwards, down and slightly back, which
        // bends an otherwise straight arm.
        const Vec3 elbow = (sh + hand) * 0.5f + Vec3{side * 0.08f, -0.1f, -0.02f};
        parts.push_back(limb(sh, elbow, 0.15f, 0.15f, pal::riderSuit));
        parts.push_back(limb(elbow, hand, 0.13f, 0.13f, pal::riderSuit));
        const Vec3 thighFrom{side * 0.16f, hip.y + 0.05f, hip.z};
        const Vec3 foot{side * g.peg.x, g.peg.y, g.peg.z};
        // The knee stays at least level with the hip and at least 0.45 above the foot. On the
        // chopper the hip is at 0.95 and the foot at 0.55, so the foot decides and the knee sits
        // at 1.0.
        const Vec3 knee{side * 0.3f, std::max(hip.y, foot.y + 0.45f), (hip.z + foot.z) * 0.5f + 0.35f};
        parts.push_back(limb(thighFrom, knee, 0.2f, 0.2f, pal::riderSuit));
        parts.push_back(limb(knee, foot, 0.17f, 0.17f, pal::riderSuit));
    }
}

// Fork, bars, engine, swingarm, exhaust, seat and lights: what every bike has.
void addCommon(std::vector<MeshPart>& parts, const Geometry& g, Color body) {
    const float r = g.wheelRadius;
    // Axle centres sit one wheel radius up. bikeLayout computes the same points for the wheel
    // objects, so a change here must be made there too, or the fork and swingarm miss the wheels.
    const Vec3 wf{0.0f, r, g.wheelbase * 0.5f};
    const Vec3 wb{0.0f, r, -g.wheelbase * 0.5f};
    // The steering head hangs just below and behind the grips, so the fork's rake follows from
    // where the rider holds the bars.
    const Vec3 head{0.0f, g.grip.y - 0.12f, g.grip.z - 0.12f};
    for (float side : {1.0f, -1.0f}) {
        parts.push_back(limb(wf + Vec3{side * 0.2f, 0, 0}, head + Vec3{side * 0.2f, 0, 0}, 0.12f, 0.12f, pal::chrome));
    }
    // The frame spine from the steering head down to the swingarm pivot fills the bike's middle.
    if (g.style != Style::Scooter) parts.push_back(limb(head, {0.0f, r + 0.35f, -0.45f}, 0.34f, 0.34f, body));
    // One bar from grip to grip; a grip x of 0.55 makes it 1.1 wide.
    parts.push_back(limb(mirrorX(g.grip), g.grip, 0.07f, 0.07f, pal::seat));
    parts.push_back(boxAt({0.58f, 0.6f, 0.95f}, pal::engineBlock, {0.0f, r + 0.05f, 0.05f}));
    // At 0.44 it is a little wider than the widest tyre in the table, 0.4, so its sides show past
    // the wheel.
    parts.push_back(limb(wb, {0.0f, r + 0.05f, -0.35f}, 0.44f, 0.12f, pal::engineBlock));
    // Both ends share the tip's x, which keeps the pipe parallel to the bike's side.
    parts.push_back(limb({g.exhaust.x, 0.38f, -0.1f}, g.exhaust, 0.18f, 0.18f, pal::chrome));
    // The seat is 0.12 thick and centred 0.06 below the hip point, so its top lies exactly at hip
    // height.
    parts.push_back(boxAt({0.5f, 0.12f, 0.95f}, pal::seat, g.hip + Vec3{0.0f, -0.06f, -0.05f}));
    parts.push_back(boxAt({0.26f, 0.14f, 0.1f}, pal::tailLight, {0.0f, g.hip.y - 0.05f, wb.z - 0.05f}));
}

// The bike without its rider (the rider is a figure of its own, seatedRiderMesh).
std::vector<MeshPart> bodyParts(int slot) {
    // Expects a slot already in range, because the palette lookups below use it unchecked.
    const Geometry& g = geometry(slot);
    const bool police = g.style == Style::Police;
    // The palette arrays hold eight entries, for slots 0 to 7. Testing for the police style first
    // keeps slot 8 from indexing past their end.
    const Color body = police ? pal::policeBody : pal::bikeBody[static_cast<std::size_t>(slot)];
    const Color accent = police ? pal::policeStripe : pal::bikeAccent[static_cast<std::size_t>(slot)];
    const float r = g.wheelRadius;
    const float zf = g.wheelbase * 0.5f;
    const float zb = -zf;
    std::vector<MeshPart> p;
    addCommon(p, g, body);
    // The cylinder's axis runs along z, so its round face points down the road.
    auto roundLight = [&](Vec3 pos, float radius) {
        p.push_back(MeshPart{mesh::cylinder(radius, 0.14f, 8, mesh::Axis::Z, pal::headlight), Color::white(), pos, engine::identityRotation(), Vec3{1.0f}});
    };
    // There is no default case, so a style added without one here would get just the common parts.
    switch (g.style) {
        case Style::Scooter:
            p.push_back(boxAt({0.78f, 1.0f, 0.16f}, body, {0.0f, 0.95f, 0.8f}));            // leg shield
            p.push_back(boxAt({0.58f, 0.12f, 1.15f}, accent, {0.0f, 0.5f, 0.2f}));          // floorboard
            p.push_back(boxAt({0.7f, 0.55f, 1.4f}, body, {0.0f, 0.75f, -0.85f}));           // rear cowl
            // The tyre's top is at twice the radius. On the scooter that is 0.84, and the fender's
            // underside is at 0.92 - 0.06 = 0.86, which leaves a gap of 0.02. The other front
            // fenders are placed the same way.
            p.push_back(boxAt({0.3f, 0.12f, 0.7f}, body, {0.0f, 2.0f * r + 0.08f, zf}));    // front fender
            p.push_back(boxAt({0.28f, 0.2f, 0.1f}, pal::headlight, {0.0f, 1.35f, 0.9f}));
            p.push_back(boxAt({0.5f, 0.22f, 0.3f}, accent, {0.0f, 1.5f, 0.88f}));          // bar cover
            break;
        case Style::Sport:
        case Style::Superbike: {
            const bool super = g.style == Style::Superbike;
            p.push_back(wedgeAt({0.72f, 0.7f, 0.95f}, body, {0.0f, 1.05f, zf - 0.45f}));     // nose
            p.push_back(boxAt({0.7f, 0.6f, 1.5f}, body, {0.0f, 0.68f, 0.15f}));              // belly
            p.push_back(boxAt({0.6f, 0.34f, 0.8f}, body, {0.0f, 1.22f, 0.22f}));             // tank
            p.push_back(wedgeAt({0.44f, 0.34f, 0.9f}, body, {0.0f, g.hip.y + 0.05f, zb + 0.55f}));
            // Slightly wider than the belly, 0.74 against 0.7, so the stripe shows 0.02 proud on
            // each side instead of sharing its surface.
            p.push_back(boxAt({0.74f, 0.1f, 1.3f}, accent, {0.0f, 0.88f, 0.35f}));           // stripe
            p.push_back(wedgeAt({0.5f, 0.32f, 0.4f}, pal::glass, {0.0f, 1.5f, zf - 0.62f}));
            p.push_back(boxAt({0.34f, 0.12f, 0.08f}, pal::headlight, {0.0f, 1.08f, zf - 0.12f}));
            // The superbike is the sport bodywork plus these two pieces.
            if (super) {
                p.push_back(boxAt({1.0f, 0.05f, 0.25f}, accent, {0.0f, 1.0f, zf - 0.5f}));   // winglets
                p.push_back(boxAt({0.3f, 0.1f, 0.5f}, accent, {0.0f, g.hip.y + 0.25f, zb + 0.5f}));
            }
            break;
        }
        case Style::Naked:
            p.push_back(boxAt({0.64f, 0.42f, 0.9f}, body, {0.0f, 1.22f, 0.25f}));            // tank
            p.push_back(boxAt({0.56f, 0.3f, 0.7f}, accent, {0.0f, 0.95f, -0.55f}));          // side panels
            p.push_back(wedgeAt({0.4f, 0.25f, 0.7f}, body, {0.0f, g.hip.y + 0.02f, zb + 0.65f}));
            p.push_back(boxAt({0.5f, 0.45f, 0.1f}, pal::engineBlock, {0.0f, 0.95f, 0.78f}));  // radiator
            p.push_back(boxAt({0.3f, 0.1f, 0.8f}, body, {0.0f, 2.0f * r + 0.06f, zf}));       // front fender
            roundLight({0.0f, 1.28f, g.grip.z + 0.12f}, 0.19f);
            break;
        case Style::Chopper:
            p.push_back(boxAt({0.5f, 0.34f, 0.9f}, body, {0.0f, 1.18f, 0.35f}));             // teardrop tank
            p.push_back(boxAt({0.48f, 0.2f, 1.1f}, body, {0.0f, 2.0f * r + 0.08f, zb + 0.1f})); // fat rear fender
            p.push_back(limb({-0.2f, 0.95f, zb - 0.1f}, {-0.2f, 1.9f, zb - 0.25f}, 0.06f, 0.06f, pal::chrome));  // sissy bar
            p.push_back(limb({0.2f, 0.95f, zb - 0.1f}, {0.2f, 1.9f, zb - 0.25f}, 0.06f, 0.06f, pal::chrome));
            p.push_back(boxAt({0.46f, 0.32f, 0.08f}, body, {0.0f, 1.7f, zb - 0.22f}));         // backrest
            p.push_back(limb({0.0f, 1.3f, 1.0f}, {0.0f, 0.45f, 0.35f}, 0.12f, 0.12f, accent));  // down tube
            // A second pipe on the left, its tip a little higher and further forward than the
            // mirrored right one.
            p.push_back(limb({-g.exhaust.x, 0.4f, 0.35f}, mirrorX(g.exhaust) + Vec3{0, 0.1f, 0.1f}, 0.16f, 0.16f, pal::chrome));
            roundLight({0.0f, 1.45f, g.grip.z + 0.35f}, 0.2f);
            break;
        case Style::Dirt:
            // Set far higher than the road fenders: its underside is at 1.56, 0.16 above the
            // tyre's top at 1.4.
            p.push_back(boxAt({0.3f, 0.08f, 1.1f}, body, {0.0f, 2.0f * r + 0.2f, zf + 0.1f}));  // high front fender
            p.push_back(boxAt({0.46f, 0.5f, 0.08f}, accent, {0.0f, 1.45f, g.grip.z + 0.2f}));   // number plate
            p.push_back(boxAt({0.52f, 0.36f, 0.8f}, body, {0.0f, 1.2f, 0.25f}));               // tank shrouds
            p.push_back(boxAt({0.46f, 0.3f, 0.9f}, body, {0.0f, 1.05f, -0.65f}));             // side panels
            p.push_back(wedgeAt({0.32f, 0.08f, 1.0f}, body, {0.0f, g.hip.y + 0.05f, zb + 0.2f}));
            p.push_back(boxAt({0.5f, 0.1f, 0.7f}, pal::engineBlock, {0.0f, 0.3f, 0.05f}));    // skid plate
            break;
        case Style::Tourer:
        case Style::Police:
            p.push_back(boxAt({1.0f, 0.8f, 0.7f}, body, {0.0f, 1.2f, g.grip.z + 0.15f}));      // fairing
            // A wide, thin bar serves as the windscreen; its upper end lies 0.25 further back, so
            // it slopes towards the rider.
            p.push_back(limb({0.0f, 1.6f, g.grip.z + 0.3f}, {0.0f, 2.15f, g.grip.z + 0.05f}, 0.8f, 0.06f, pal::glass));
            p.push_back(boxAt({0.62f, 0.36f, 0.8f}, body, {0.0f, 1.2f, 0.05f}));              // tank
            for (float side : {1.0f, -1.0f}) {
                p.push_back(boxAt({0.34f, 0.55f, 0.85f}, body, {side * 0.56f, 0.9f, zb + 0.4f}));  // panniers
            }
            // On the police bike the accent is the stripe colour, so the case takes the body
            // colour there.
            p.push_back(boxAt({0.62f, 0.45f, 0.55f}, police ? pal::policeBody : accent, {0.0f, 1.5f, zb - 0.05f}));  // top case
            p.push_back(boxAt({0.4f, 0.2f, 0.08f}, pal::headlight, {0.0f, 1.05f, g.grip.z + 0.5f}));
            if (police) {
                p.push_back(boxAt({1.14f, 0.12f, 0.86f}, accent, {0.0f, 0.95f, zb + 0.4f}));   // stripe band on the panniers
                // Exceeds the fairing by 0.01 on each side, front and back, so the band is not
                // hidden inside it.
                p.push_back(boxAt({1.02f, 0.1f, 0.72f}, accent, {0.0f, 1.2f, g.grip.z + 0.15f}));
                p.push_back(boxAt({0.2f, 0.16f, 0.16f}, pal::policeLightRed, {-0.2f, 1.82f, zb - 0.05f}));
                p.push_back(boxAt({0.2f, 0.16f, 0.16f}, pal::policeLightBlue, {0.2f, 1.82f, zb - 0.05f}));
            }
            break;
        case Style::Cafe:
            p.push_back(boxAt({0.56f, 0.38f, 1.1f}, body, {0.0f, 1.18f, 0.2f}));              // long tank
            p.push_back(boxAt({0.58f, 0.08f, 1.0f}, accent, {0.0f, 1.25f, 0.2f}));           // tank stripe
            p.push_back(boxAt({0.5f, 0.3f, 0.32f}, body, {0.0f, g.hip.y + 0.1f, g.hip.z - 0.6f}));  // seat hump
            p.push_back(boxAt({0.3f, 0.08f, 0.6f}, pal::chrome, {0.0f, 2.0f * r + 0.06f, zf}));    // front fender
            roundLight({0.0f, 1.18f, g.grip.z + 0.18f}, 0.21f);
            break;
    }
    return p;
}

// Builds the slot's mesh on the first call and hands out the cached one afterwards. The slot must
// already be in range.
MeshRef bodyMesh(int slot) {
    static std::array<MeshRef, 9> bodies;
    MeshRef& m = bodies[static_cast<std::size_t>(slot)];
    if (!m) m = mesh::merge("bike " + std::to_string(slot), bodyParts(slot));
    return m;
}

// One glove mesh serves both hands of all bikes.
MeshRef handMesh() {
    static const MeshRef m = mesh::box({0.13f, 0.12f, 0.18f}, pal::riderGlove);
    return m;
}

MeshRef fingerMesh() {
    static const MeshRef m = mesh::box({0.035f, 0.035f, 0.11f}, pal::riderGlove);
    return m;
}

// Hangs a small mesh on the body under a given name. buildRideBikes looks these children up by
// name to attach their poses, so renaming one silently drops its pose.
engine::GameObject& poseChild(engine::Scene& scene, engine::GameObject& body, const char* name, const MeshRef& m, Vec3 pos) {
    engine::GameObject& o = scene.createObject(name, &body);
    o.transform().setLocalPosition(pos);
    o.addComponent<engine::MeshRenderer>().mesh = m;
    return o;
}

}  // namespace

// Gives the axle points, exhaust tip and overall size without building a mesh. buildRideBikes
// sizes the collider and places lights and sounds from it.
BikeLayout bikeLayout(int slot) {
    const Geometry& g = geometry(clampSlot(slot));
    const float r = g.wheelRadius;
    const float half = g.wheelbase * 0.5f;
    // Axle distance, one wheel radius beyond each axle, and 0.3 to spare: the scooter gives 2.7 +
    // 0.84 + 0.3 = 3.84.
    const float length = g.wheelbase + 2.0f * r + 0.3f;
    // Bar width plus a margin, but at least 1.2. The scooter's 1.16 is raised to 1.2, while the
    // tourer's 1.3 stands.
    const float width = std::max(2.0f * g.grip.x + 0.2f, 1.2f);
    return BikeLayout{{0.0f, r, half}, {0.0f, r, -half}, r, g.exhaust, {width, 2.5f, length}};
}

MeshRef bikeMesh(int slot) { return bodyMesh(clampSlot(slot)); }

MeshRef policeBikeMesh() { return bodyMesh(kPoliceBikeSlot); }

// One mesh per slot, shared by the front and back wheel.
MeshRef wheelMesh(int slot) {
    static std::array<MeshRef, 9> cache;
    const int s = clampSlot(slot);
    MeshRef& m = cache[static_cast<std::size_t>(s)];
    if (!m) {
        const Geometry& g = geometry(s);
        // The rim has 60% of the tyre's radius but is 0.04 wider, so it stands out 0.02 on each
        // side and is not buried in the tyre.
        m = mesh::merge("bike wheel " + std::to_string(s),
                        {MeshPart{mesh::wheel(g.wheelRadius, g.tyreWidth, pal::tyre, 10)},
                         MeshPart{mesh::wheel(g.wheelRadius * 0.6f, g.tyreWidth + 0.04f, pal::rim, 6)}});
    }
    return m;
}

// A rider posed for slot 1, the sport bike, whatever bike is in use. Use seatedRiderMesh for one
// that fits a given bike.
MeshRef riderMesh() {
    static const MeshRef m = [] {
        std::vector<MeshPart> parts;
        addRider(parts, geometry(1));
        return mesh::merge("rider", parts);
    }();
    return m;
}

// Cached per slot, because hip, grips and pegs differ from bike to bike and the limbs are baked
// into the mesh.
MeshRef seatedRiderMesh(int slot) {
    static std::array<MeshRef, 9> cache;
    const int s = clampSlot(slot);
    MeshRef& m = cache[static_cast<std::size_t>(s)];
    if (!m) {
        std::vector<MeshPart> parts;
        addRider(parts, geometry(s));
        m = mesh::merge("rider on bike " + std::to_string(s), parts);
    }
    return m;
}

Vec3 riderHip(int slot) { return geometry(clampSlot(slot)).hip; }

// The wheels, exhaust effect and target hang on the root, while rider, hands and fingers hang on
// the body, so turning or dipping the body carries the rider along and leaves the wheels in place.
engine::GameObject& buildBikeModel(engine::Scene& scene, int slot, engine::GameObject* parent) {
    const int s = clampSlot(slot);
    const Geometry& g = geometry(s);
    const BikeLayout layout = bikeLayout(s);
    engine::GameObject& root = scene.createObject("bike", parent);

    engine::GameObject& body = scene.createObject("body", &root);
    body.setTag("body");
    body.addComponent<engine::MeshRenderer>().mesh = bodyMesh(s);
    // The seated rider is an object of its own, so a crash can take it off the bike.
    scene.createObject("rider", &body).addComponent<engine::MeshRenderer>().mesh = seatedRiderMesh(s);

    // Close to where addRider ends the forearm, 0.04 further forward, so the glove covers the end
    // of the arm.
    const Vec3 right{g.grip.x, g.grip.y + 0.02f, g.grip.z - 0.02f};
    const Vec3 left = mirrorX(right);
    poseChild(scene, body, "righthand", handMesh(), right);
    poseChild(scene, body, "lefthand", handMesh(), left);
    // Four fingers on the clutch lever in front of the left grip, the thumb on the right switch.
    static constexpr std::array<const char*, 4> fingers{"lefthand1", "lefthand2", "lefthand3", "lefthand4"};
    // Steps of 0.035 equal a finger's width, so the four lie side by side at x offsets -0.05,
    // -0.015, 0.02 and 0.055 from the left hand.
    for (std::size_t i = 0; i < fingers.size(); ++i) {
        poseChild(scene, body, fingers[i], fingerMesh(),
                  left + Vec3{-0.05f + 0.035f * static_cast<float>(i), 0.0f, 0.14f});
    }
    poseChild(scene, body, "thumb", fingerMesh(), right + Vec3{-0.09f, 0.06f, 0.04f});

    // Placed at the axles under the names buildRideBikes uses to collect the wheels for the bike
    // control.
    for (auto [name, pos] : {std::pair{"wheelF", layout.wheelFront}, std::pair{"wheelB", layout.wheelBack}}) {
        engine::GameObject& w = scene.createObject(name, &root);
        w.transform().setLocalPosition(pos);
        w.addComponent<engine::MeshRenderer>().mesh = wheelMesh(s);
    }

    // Sits 0.35 behind the exhaust tip; buildRideBikes finds it by name and attaches the nitrous
    // flame.
    scene.createObject("Effect", &root).transform().setLocalPosition(g.exhaust + Vec3{0.0f, 0.0f, -0.35f});
    scene.createObject("target", &root).transform().setLocalPosition({0.0f, 6.0f, -12.0f});
    return root;
}

}  // namespace content
