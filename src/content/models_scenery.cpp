// Scenery: the road, the five locations' ground, roadsides and trees, pickups and gates.

#include <array>
#include <cmath>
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
using engine::Quat;
using engine::Vec3;
using engine::meshes::MeshPart;
namespace pal = palette;
namespace mesh = engine::meshes;

using parts::boxAt;

MeshPart coneAt(float radius, float height, int segments, Color c, Vec3 pos) {
    return MeshPart{mesh::cone(radius, height, segments, c), Color::white(), pos};
}

// Turns about the upright axis leave a part's height unchanged, so a box resting on the ground
// still rests on it.
Quat yaw(float degrees) { return engine::angleAxis(degrees, {0.0f, 1.0f, 0.0f}); }
// A positive angle tips the top of a part towards -x, which is why palm() negates its lean.
Quat roll(float degrees) { return engine::angleAxis(degrees, {0.0f, 0.0f, 1.0f}); }

// The remainder in C++ keeps the sign of v, so n is added and the remainder taken again: -1 with n
// = 3 goes -1, 2, 2, and 5 gives 2. n must be positive.
int wrap(int v, int n) { return ((v % n) + n) % n; }

// Keys of meshes that depend on a length: lengths are rounded to a hundredth.
int lengthKey(float length) { return static_cast<int>(std::lround(length * 100.0f)); }

// Expects a variant already wrapped to 0..2; the default label stands for 2. Parts are placed by
// their centres, so a trunk 4.0 tall at y = 2.0 starts at the ground. Keep y at half the height
// when resizing one.
std::vector<MeshPart> grassTree(int variant) {
    std::vector<MeshPart> p;
    switch (variant) {
        case 0:  // round broadleaf: two crossed crown blocks
            p.push_back(boxAt({0.9f, 4.0f, 0.9f}, pal::trunk, {0.0f, 2.0f, 0.0f}));
            // The crown starts at 3.8, a little below the trunk's top at 4.0, so the two overlap
            // and no gap opens between them.
            p.push_back(boxAt({4.6f, 3.6f, 4.6f}, pal::grassLeaves, {0.0f, 5.6f, 0.0f}, yaw(20.0f)));
            p.push_back(boxAt({3.4f, 2.6f, 3.4f}, pal::grassLeavesLight, {0.3f, 7.6f, -0.2f}, yaw(55.0f)));
            break;
        case 1:  // poplar
            p.push_back(boxAt({0.7f, 3.0f, 0.7f}, pal::trunk, {0.0f, 1.5f, 0.0f}));
            p.push_back(coneAt(2.2f, 9.0f, 6, pal::grassLeaves, {0.0f, 7.2f, 0.0f}));
            break;
        default:  // bush
            p.push_back(boxAt({3.0f, 1.8f, 2.6f}, pal::grassLeaves, {0.0f, 0.9f, 0.0f}, yaw(15.0f)));
            p.push_back(boxAt({2.0f, 1.4f, 2.0f}, pal::grassLeavesLight, {0.6f, 1.9f, 0.2f}, yaw(50.0f)));
            break;
    }
    return p;
}

// Each arm of the tall cactus is a level stub plus an upright. The stub reaches from x = 0.4 to
// 1.8 and the trunk's side is at 0.5, so it begins inside the trunk. The two arms sit at different
// heights, ending at 5.3 and 5.9.
std::vector<MeshPart> desertTree(int variant) {
    std::vector<MeshPart> p;
    switch (variant) {
        case 0:  // tall cactus with two arms
            p.push_back(boxAt({1.0f, 7.0f, 1.0f}, pal::cactus, {0.0f, 3.5f, 0.0f}));
            p.push_back(boxAt({1.4f, 0.7f, 0.7f}, pal::cactus, {1.1f, 3.0f, 0.0f}));
            p.push_back(boxAt({0.7f, 2.6f, 0.7f}, pal::cactus, {1.6f, 4.0f, 0.0f}));
            p.push_back(boxAt({1.4f, 0.7f, 0.7f}, pal::cactus, {-1.1f, 4.2f, 0.0f}));
            p.push_back(boxAt({0.7f, 2.0f, 0.7f}, pal::cactus, {-1.6f, 4.9f, 0.0f}));
            break;
        case 1:  // rock pile
            p.push_back(boxAt({3.2f, 2.2f, 2.8f}, pal::rock, {0.0f, 1.1f, 0.0f}, yaw(25.0f)));
            p.push_back(boxAt({2.0f, 1.6f, 2.0f}, pal::rockDark, {1.8f, 0.8f, 0.8f}, yaw(60.0f)));
            p.push_back(boxAt({1.4f, 1.0f, 1.2f}, pal::rock, {-1.6f, 0.5f, -0.6f}, yaw(10.0f)));
            break;
        default:  // small cactus by a rock
            p.push_back(boxAt({0.8f, 3.6f, 0.8f}, pal::cactus, {0.0f, 1.8f, 0.0f}));
            p.push_back(boxAt({1.0f, 0.6f, 0.6f}, pal::cactus, {0.8f, 1.9f, 0.0f}));
            p.push_back(boxAt({0.6f, 1.4f, 0.6f}, pal::cactus, {1.1f, 2.6f, 0.0f}));
            // Its centre is 0.05 lower than half its height, so this rock is sunk a little into
            // the ground.
            p.push_back(boxAt({1.8f, 1.0f, 1.6f}, pal::rockDark, {-1.4f, 0.45f, 0.5f}, yaw(35.0f)));
            break;
    }
    return p;
}

// A fir of `tiers` cones, each under a white cap.
std::vector<MeshPart> fir(int tiers, float scale, Color leaves, bool snowy) {
    std::vector<MeshPart> p;
    p.push_back(boxAt({0.7f * scale, 2.0f * scale, 0.7f * scale}, pal::trunk, {0.0f, 1.0f * scale, 0.0f}));
    // Each tier is narrower and higher than the last: at scale 1 the radii are 3.0, 2.3 and 1.6 at
    // heights 3.4, 5.7 and 8.0. The radius would turn negative at the sixth tier, so keep tiers at
    // five or fewer.
    for (int i = 0; i < tiers; ++i) {
        const float t = static_cast<float>(i);
        const float radius = (3.0f - 0.7f * t) * scale;
        const float y = (3.4f + 2.3f * t) * scale;
        p.push_back(coneAt(radius, 3.6f * scale, 7, leaves, {0.0f, y, 0.0f}));
        // The cap takes its width from its own tier, 1.65 on a radius of 3.0, and sits higher, so
        // green still shows below it.
        if (snowy) p.push_back(coneAt(radius * 0.55f, 1.7f * scale, 7, pal::snowCap, {0.0f, y + 1.0f * scale, 0.0f}));
    }
    return p;
}

// The first two variants are one shape at two sizes; since fir() scales heights along with widths,
// the larger one still stands on the ground. The last is a small fir with two tiers and a drift
// beside it.
std::vector<MeshPart> snowTree(int variant) {
    switch (variant) {
        case 0: return fir(3, 1.0f, pal::snowLeaves, true);
        case 1: return fir(3, 1.35f, pal::snowLeaves, true);
        default: {
            std::vector<MeshPart> p = fir(2, 0.8f, pal::snowLeaves, true);
            p.push_back(boxAt({2.4f, 0.8f, 2.0f}, pal::snowCap, {1.6f, 0.4f, 0.6f}, yaw(30.0f)));  // snow drift
            return p;
        }
    }
}

std::vector<MeshPart> autumnTree(int variant) {
    std::vector<MeshPart> p;
    switch (variant) {
        case 0:
            p.push_back(boxAt({0.9f, 4.2f, 0.9f}, pal::trunk, {0.0f, 2.1f, 0.0f}));
            p.push_back(boxAt({4.8f, 3.6f, 4.8f}, pal::autumnLeaves, {0.0f, 5.8f, 0.0f}, yaw(15.0f)));
            p.push_back(boxAt({3.2f, 2.4f, 3.2f}, pal::autumnLeavesYellow, {-0.4f, 7.8f, 0.3f}, yaw(50.0f)));
            break;
        case 1:
            p.push_back(boxAt({0.9f, 4.0f, 0.9f}, pal::trunk, {0.0f, 2.0f, 0.0f}));
            p.push_back(boxAt({4.2f, 3.2f, 4.2f}, pal::autumnLeavesRed, {0.0f, 5.4f, 0.0f}, yaw(35.0f)));
            p.push_back(boxAt({2.8f, 2.2f, 2.8f}, pal::autumnLeavesRed, {0.4f, 7.3f, -0.3f}, yaw(5.0f)));
            break;
        default:
            p.push_back(boxAt({0.7f, 3.0f, 0.7f}, pal::trunk, {0.0f, 1.5f, 0.0f}));
            p.push_back(coneAt(2.4f, 8.0f, 6, pal::autumnLeavesYellow, {0.0f, 6.5f, 0.0f}));
            break;
    }
    return p;
}

// The lean is in degrees per segment and adds up, so the trunk curves. A lean of 9 tilts the
// segments by 9, 18 and 27 degrees, which carries the crown about 2.8 sideways and 8.6 up. A
// negative lean bends it towards -x.
std::vector<MeshPart> palm(float lean) {
    std::vector<MeshPart> p;
    // A trunk of three leaning segments (overlapping, so the first starts a little up), then five fronds.
    Vec3 base{0.0f, 0.12f, 0.0f};
    for (int i = 0; i < 3; ++i) {
        const float a = lean * static_cast<float>(i + 1);
        const Vec3 top = base + Vec3{std::sin(glm::radians(a)) * 3.0f, std::cos(glm::radians(a)) * 3.0f, 0.0f};
        // The box is 3.2 long over a step of 3.0, so it passes both joints by 0.1 and closes the
        // wedge-shaped gaps where the angle changes.
        p.push_back(MeshPart{mesh::box({0.6f, 3.2f, 0.6f}, pal::palmTrunk), Color::white(), (base + top) * 0.5f, roll(-a)});
        // The next segment starts where this one ends; after the loop base is the top of the
        // trunk, which the fronds below rely on.
        base = top;
    }
    for (int i = 0; i < 5; ++i) {
        const float around = 72.0f * static_cast<float>(i);
        // The right-hand turn applies first: the frond is tipped downwards along its length, then
        // swung round the trunk. In the opposite order all five would tip about the same world
        // axis, instead of each drooping outwards.
        const Quat rot = yaw(around) * engine::angleAxis(25.0f, {1.0f, 0.0f, 0.0f});
        // Half a frond is 1.9 long, so moving it out by 1.8 keeps its inner end just past the
        // trunk's centre.
        const Vec3 out = rot * Vec3{0.0f, 0.0f, 1.8f};
        p.push_back(MeshPart{mesh::box({1.0f, 0.15f, 3.8f}, pal::palmLeaves), Color::white(), base + out, rot});
    }
    return p;
}

std::vector<MeshPart> waterTree(int variant) {
    switch (variant) {
        case 0: return palm(9.0f);
        case 1: {  // buoy
            std::vector<MeshPart> p;
            p.push_back(MeshPart{mesh::cylinder(1.0f, 1.6f, 8, mesh::Axis::Y, pal::buoy), Color::white(), {0.0f, 0.8f, 0.0f}});
            // The band's radius is 0.02 larger than the float's, so it shows as a ring around it.
            p.push_back(MeshPart{mesh::cylinder(1.02f, 0.4f, 8, mesh::Axis::Y, pal::buoyBand), Color::white(), {0.0f, 1.0f, 0.0f}});
            p.push_back(coneAt(0.6f, 1.6f, 6, pal::buoy, {0.0f, 2.4f, 0.0f}));
            return p;
        }
        default: return palm(-6.0f);
    }
}

// The variant must already be in 0..2, as treeMesh() makes sure. It also goes into the mesh name
// with the location's number, so the third snow tree is "tree 2/2".
MeshRef buildTree(Location loc, int variant) {
    std::vector<MeshPart> parts;
    switch (loc) {
        case Location::Grass: parts = grassTree(variant); break;
        case Location::Desert: parts = desertTree(variant); break;
        case Location::Snow: parts = snowTree(variant); break;
        case Location::Autumn: parts = autumnTree(variant); break;
        case Location::Water: parts = waterTree(variant); break;
    }
    return mesh::merge("tree " + std::to_string(static_cast<int>(loc)) + "/" + std::to_string(variant), parts);
}

Color groundColour(Location loc) {
    switch (loc) {
        case Location::Grass: return pal::grassGround;
        case Location::Desert: return pal::desertGround;
        case Location::Snow: return pal::snowGround;
        case Location::Autumn: return pal::autumnGround;
        case Location::Water: return pal::waterGround;
    }
    // Reached just for a value that is none of the enumerators. Without a default label in the
    // switch, compilers that warn about unhandled enumerators can point here when a location is
    // added.
    return pal::grassGround;
}

Color roadsideColour(Location loc) {
    switch (loc) {
        case Location::Grass: return pal::grassRoadside;
        case Location::Desert: return pal::desertRoadside;
        case Location::Snow: return pal::snowRoadside;
        case Location::Autumn: return pal::autumnRoadside;
        case Location::Water: return pal::waterRoadside;
    }
    return pal::grassRoadside;
}

// Posts every `spacing` along a block `length` long at x, `size` big, standing on y = `base`.
void addPosts(std::vector<MeshPart>& p, float x, float length, float spacing, Vec3 size, Color c, float base = 0.0f) {
    // The spacing is a wish: the count is rounded down and the posts are spread evenly over the
    // block. A length of 100 at spacing 8 gives 12 posts 8.33 apart. The minimum of one covers
    // blocks shorter than the spacing, which must be above zero.
    const int count = std::max(1, static_cast<int>(std::floor(length / spacing)));
    const float step = length / static_cast<float>(count);
    for (int i = 0; i < count; ++i) {
        // Half a step is left free at each end, so two blocks laid end to end keep the same
        // distance across the seam.
        const float z = -length * 0.5f + step * (static_cast<float>(i) + 0.5f);
        p.push_back(boxAt(size, c, {x, base + size.y * 0.5f, z}));
    }
}

std::vector<MeshPart> roadsideParts(Location loc, float length) {
    std::vector<MeshPart> p;
    const float inner = kRoadHalfWidth;
    // The middle of the verge strip, 28 + 5 = 33, so the strip covers 28 to 38 on each side and
    // meets the asphalt's edge.
    const float mid = inner + kRoadsideWidth * 0.5f;
    const Color verge = roadsideColour(loc);
    for (float side : {1.0f, -1.0f}) {
        const float x = side * mid;
        switch (loc) {
            case Location::Grass:  // verge and a wooden fence
                p.push_back(boxAt({kRoadsideWidth, 0.1f, length}, verge, {x, -0.02f, 0.0f}));
                p.push_back(boxAt({0.2f, 0.25f, length}, pal::fenceWood, {side * (inner + 6.0f), 1.5f, 0.0f}));
                p.push_back(boxAt({0.2f, 0.25f, length}, pal::fenceWood, {side * (inner + 6.0f), 0.8f, 0.0f}));
                addPosts(p, side * (inner + 6.0f), length, 8.0f, {0.35f, 2.0f, 0.35f}, pal::fenceWood);
                break;
            case Location::Desert:  // sandy shoulder, marker posts with red heads
                p.push_back(boxAt({kRoadsideWidth, 0.1f, length}, verge, {x, -0.02f, 0.0f}));
                addPosts(p, side * (inner + 2.0f), length, 20.0f, {0.3f, 1.6f, 0.3f}, pal::roadEdge);
                // The heads use the same x, length and spacing as the posts, which puts them on
                // the same spots, and the base of 1.6 is the post's height. Change both calls
                // together.
                addPosts(p, side * (inner + 2.0f), length, 20.0f, {0.34f, 0.4f, 0.34f}, pal::hazardRed, 1.6f);
                break;
            case Location::Snow: {  // snow bank rising away from the road, red snow poles
                // The wedge is made with the block's length as its width and then turned a
                // quarter. The opposite turns point its own +z at the road on both sides, so the
                // two banks mirror each other.
                MeshPart bank{mesh::wedge({length, 1.6f, kRoadsideWidth}, verge), Color::white(), {x, 0.8f, 0.0f},
                              yaw(side > 0.0f ? -90.0f : 90.0f)};
                p.push_back(bank);
                addPosts(p, side * (inner + 1.2f), length, 16.0f, {0.2f, 2.6f, 0.2f}, pal::snowPole);
                break;
            }
            case Location::Autumn:  // verge and a metal guard rail
                p.push_back(boxAt({kRoadsideWidth, 0.1f, length}, verge, {x, -0.02f, 0.0f}));
                p.push_back(boxAt({0.15f, 0.5f, length}, pal::barrierMetal, {side * (inner + 1.0f), 1.0f, 0.0f}));
                // The posts stand 0.2 further out than the rail, which leaves the rail in front as
                // seen from the road.
                addPosts(p, side * (inner + 1.2f), length, 6.0f, {0.2f, 1.1f, 0.2f}, pal::barrierPost);
                break;
            case Location::Water:  // sandy embankment down to the sea, concrete barrier
                // Thicker and lower than the other verges: its top is at -0.02 and its bottom at
                // -0.62, so the side towards the sea reaches well below the ground's surface.
                p.push_back(boxAt({kRoadsideWidth, 0.6f, length}, verge, {x, -0.32f, 0.0f}));
                p.push_back(boxAt({0.8f, 1.1f, length}, pal::kerb, {side * (inner + 0.6f), 0.55f, 0.0f}));
                p.push_back(boxAt({0.84f, 0.2f, length}, pal::hazardRed, {side * (inner + 0.6f), 0.85f, 0.0f}));
                break;
        }
    }
    return p;
}

std::vector<MeshPart> roadParts(float length) {
    std::vector<MeshPart> p;
    const float thick = 0.3f;
    // Three slabs side by side make up the asphalt. Between the edge lines it is 37.35 wide and
    // centred at x = -3.225, because the lanes aren't symmetric about zero. The shoulders take the
    // remaining 6.1 on the left and 12.55 on the right, 56 in total.
    const float mainWidth = kEdgeLineRightX - kEdgeLineLeftX;
    p.push_back(boxAt({mainWidth, thick, length}, pal::asphalt, {(kEdgeLineLeftX + kEdgeLineRightX) * 0.5f, -thick * 0.5f, 0.0f}));
    const float leftShoulder = kEdgeLineLeftX + kRoadHalfWidth;
    const float rightShoulder = kRoadHalfWidth - kEdgeLineRightX;
    p.push_back(boxAt({leftShoulder, thick, length}, pal::asphaltShoulder, {-kRoadHalfWidth + leftShoulder * 0.5f, -thick * 0.5f, 0.0f}));
    p.push_back(boxAt({rightShoulder, thick, length}, pal::asphaltShoulder, {kRoadHalfWidth - rightShoulder * 0.5f, -thick * 0.5f, 0.0f}));
    // Painted lines stand a little proud of the asphalt so they never flicker into it.
    const float paint = 0.04f;
    for (float x : {kEdgeLineLeftX, kEdgeLineRightX}) {
        p.push_back(boxAt({0.45f, paint, length}, pal::roadEdge, {x, paint * 0.5f, 0.0f}));
    }
    // Dashes: 6 painted, 6 bare, in whole periods so blocks join up.
    const float period = 12.0f;
    // The dashes are stretched to fit: a length of 100 gives 8 periods of 12.5 with 6.25 painted,
    // and 120 gives 10 of exactly 12. A block shorter than one period still gets one dash.
    const int dashes = std::max(1, static_cast<int>(std::floor(length / period)));
    const float step = length / static_cast<float>(dashes);
    // One line between each pair of neighbouring lanes, so four lanes give three, at x = -14.14,
    // -3.05 and 7.855.
    for (std::size_t lane = 0; lane + 1 < kLaneX.size(); ++lane) {
        const float x = (kLaneX[lane] + kLaneX[lane + 1]) * 0.5f;
        for (int i = 0; i < dashes; ++i) {
            // Each dash is centred in its period, which leaves a quarter period bare at both ends
            // of the block; two blocks together make a full gap.
            const float z = -length * 0.5f + step * (static_cast<float>(i) + 0.5f);
            p.push_back(boxAt({0.35f, paint, step * 0.5f}, pal::laneMark, {x, paint * 0.5f, z}));
        }
    }
    return p;
}

// Looks the key up and calls build just when the entry is still empty. The key must hold
// everything that build depends on, or a later call would get a mesh made for other values.
// Filling the map takes no lock, so calls sharing a cache must not overlap on several threads.
template <class Key, class Build>
MeshRef cached(std::map<Key, MeshRef>& cache, const Key& key, Build build) {
    MeshRef& m = cache[key];
    if (!m) m = build();
    return m;
}

}  // namespace

MeshRef treeMesh(Location loc, int variant) {
    static std::map<std::pair<int, int>, MeshRef> cache;
    // Wrapped before it becomes part of the key, so variants -1, 2 and 5 share one entry.
    const int v = wrap(variant, kTreeVariants);
    return cached(cache, std::pair{static_cast<int>(loc), v}, [&] { return buildTree(loc, v); });
}

MeshRef groundMesh(Location loc, float width, float length) {
    static std::map<std::tuple<int, int, int>, MeshRef> cache;
    // Sizes that round to the same hundredth share a mesh, and the first one asked for sets its
    // exact size: after 100.0, a request for 100.004 gets the 100.0 mesh.
    const std::tuple key{static_cast<int>(loc), lengthKey(width), lengthKey(length)};
    return cached(cache, key, [&] {
        // With its centre at -0.15 and a thickness of 0.2 the top is at -0.05, below the asphalt,
        // so the ground can run under the road without showing through.
        return mesh::merge("ground " + std::to_string(static_cast<int>(loc)),
                           {boxAt({std::abs(width), 0.2f, std::abs(length)}, groundColour(loc), {0.0f, -0.15f, 0.0f})});
    });
}

MeshRef roadBlockMesh(float length) {
    static std::map<int, MeshRef> cache;
    // The absolute value keeps the box sizes and the dash count valid for a negative length.
    return cached(cache, lengthKey(length), [&] { return mesh::merge("road block", roadParts(std::abs(length))); });
}

MeshRef roadsideMesh(Location loc, float length) {
    static std::map<std::pair<int, int>, MeshRef> cache;
    return cached(cache, std::pair{static_cast<int>(loc), lengthKey(length)},
                  [&] { return mesh::merge("roadside " + std::to_string(static_cast<int>(loc)), roadsideParts(loc, std::abs(length))); });
}

MeshRef coinMesh() {
    // The gold disc is smaller but thicker than the rim, 0.3 against 0.22, so it stands out by
    // 0.04 on both faces.
    static const MeshRef m = mesh::merge(
        "coin", {MeshPart{mesh::cylinder(1.0f, 0.22f, 10, mesh::Axis::Z, pal::coinRim)},
                 MeshPart{mesh::cylinder(0.7f, 0.3f, 10, mesh::Axis::Z, pal::coinGold)}});
    return m;
}

MeshRef magnetMesh() {
    // The horseshoe opens upwards: two arms joined by a bar at the bottom. The tips are 0.02 wider
    // than the arms and overlap their upper ends, so they wrap them like caps.
    static const MeshRef m = mesh::merge(
        "magnet", {boxAt({0.6f, 2.0f, 0.6f}, pal::magnetRed, {-0.9f, 0.1f, 0.0f}),
                   boxAt({0.6f, 2.0f, 0.6f}, pal::magnetRed, {0.9f, 0.1f, 0.0f}),
                   boxAt({2.4f, 0.6f, 0.6f}, pal::magnetRed, {0.0f, -0.9f, 0.0f}),
                   boxAt({0.62f, 0.5f, 0.62f}, pal::magnetTip, {-0.9f, 1.2f, 0.0f}),
                   boxAt({0.62f, 0.5f, 0.62f}, pal::magnetTip, {0.9f, 1.2f, 0.0f})});
    return m;
}

MeshRef nitrousMesh() {
    // The body runs from -1.4 to 0.8 and the neck ends at about 1.68, which puts the origin near
    // the middle of the bottle.
    static const MeshRef m = mesh::merge(
        "nitrous", {MeshPart{mesh::cylinder(0.6f, 2.2f, 8, mesh::Axis::Y, pal::nitrousBlue), Color::white(), {0.0f, -0.3f, 0.0f}},
                    MeshPart{mesh::cylinder(0.62f, 0.3f, 8, mesh::Axis::Y, pal::laneMark), Color::white(), {0.0f, -0.1f, 0.0f}},
                    coneAt(0.6f, 0.6f, 8, pal::nitrousBlue, {0.0f, 1.1f, 0.0f}),
                    boxAt({0.3f, 0.35f, 0.3f}, pal::chrome, {0.0f, 1.5f, 0.0f})});
    return m;
}

MeshRef checkpointGateMesh() {
    // The pillars' outer faces meet the asphalt's edges at 28, and the beam's underside leaves
    // 11.1 of headroom. The light stripe is 0.05 deeper than the beam, so it shows on both faces.
    static const MeshRef m = mesh::merge(
        "checkpoint gate",
        {boxAt({1.2f, 12.0f, 1.2f}, pal::checkpointGate, {-kRoadHalfWidth + 0.6f, 6.0f, 0.0f}),
         boxAt({1.2f, 12.0f, 1.2f}, pal::checkpointGate, {kRoadHalfWidth - 0.6f, 6.0f, 0.0f}),
         boxAt({2.0f * kRoadHalfWidth, 1.8f, 1.0f}, pal::checkpointGate, {0.0f, 12.0f, 0.0f}),
         boxAt({2.0f * kRoadHalfWidth - 4.0f, 0.5f, 1.05f}, pal::laneMark, {0.0f, 12.0f, 0.0f})});
    return m;
}

MeshRef finishGateMesh() {
    static const MeshRef m = [] {
        std::vector<MeshPart> p;
        p.push_back(boxAt({1.2f, 12.0f, 1.2f}, pal::finishDark, {-kRoadHalfWidth + 0.6f, 6.0f, 0.0f}));
        p.push_back(boxAt({1.2f, 12.0f, 1.2f}, pal::finishDark, {kRoadHalfWidth - 0.6f, 6.0f, 0.0f}));
        // A chequered banner: two rows of squares.
        const int columns = 14;
        // The columns divide the full road width, 56 / 14 = 4 units each, so the banner still fits
        // if the road's width changes.
        const float cell = 2.0f * kRoadHalfWidth / static_cast<float>(columns);
        for (int row = 0; row < 2; ++row) {
            for (int c = 0; c < columns; ++c) {
                // Adding row and column makes the colour alternate in both directions: row 0
                // starts dark, row 1 starts light.
                const Color colour = (row + c) % 2 == 0 ? pal::finishDark : pal::finishLight;
                p.push_back(boxAt({cell, 1.0f, 0.6f}, colour,
                                  {-kRoadHalfWidth + cell * (static_cast<float>(c) + 0.5f), 12.5f - static_cast<float>(row), 0.0f}));
            }
        }
        return mesh::merge("finish gate", p);
    }();
    return m;
}

}  // namespace content
