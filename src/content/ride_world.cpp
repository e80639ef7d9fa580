// The ride's world: the sun, the four skies, the leapfrogging road with its
// edge and wall volumes, and the scenery of the five locations.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "content/model_parts.hpp"
#include "content/models.hpp"
#include "content/palette.hpp"
#include "content/ride_parts.hpp"
#include "content/ride_scenery_follow.hpp"
#include "content/ride_tuning.hpp"
#include "platform/physics/collider.hpp"
#include "platform/render/mesh_library.hpp"
#include "platform/render/render_components.hpp"
#include "platform/render/render_settings.hpp"
#include "platform/time/engine.hpp"
#include "ride/game_play_controller.hpp"
#include "traffic/dontcross.hpp"
#include "traffic/road_generator.hpp"

namespace content::ride {
namespace {

namespace tune = ride_tuning;
namespace pal = palette;
namespace mesh = engine::meshes;
using engine::Color;
using engine::GameObject;
using engine::MeshRef;
using engine::Vec3;

// A small fixed sequence so the scenery is laid out the same way every ride.
class Scatter {
public:
    // The seed is the whole state: equal seeds repeat the same layout, so each belt or hill range
    // passes its own.
    explicit Scatter(std::uint32_t seed) : state_(seed) {}
    // Advances the state and maps it to the range from low towards high. Seed 11 with 45 and 160
    // steps to 1032213998, whose upper 24 bits give the fraction 0.2403 and so the result 72.6.
    float next(float low, float high) {
        // Unsigned overflow wraps by definition, which this step relies on. The low 8 bits are
        // dropped because they vary least in such a generator, and the remaining 24 fit a float
        // exactly.
        state_ = state_ * 1664525u + 1013904223u;
        return low + (high - low) * static_cast<float>(state_ >> 8) / 16777216.0f;
    }

private:
    std::uint32_t state_;
};

void addRenderer(GameObject& o, const MeshRef& m) { o.addComponent<engine::MeshRenderer>().mesh = m; }

// The position is local to the parent, so a piece of scenery travels with its root.
GameObject& meshObject(engine::Scene& scene, std::string_view name, GameObject& parent, const MeshRef& m, Vec3 at) {
    GameObject& o = scene.createObject(std::string(name), &parent);
    o.transform().setLocalPosition(at);
    addRenderer(o, m);
    return o;
}

// ---- Sky and light -----------------------------------------------------------

void buildSkyAndSun(RideBuild& b) {
    auto& skies = b.controller.skyboxes;
    skies[0] = {"day", pal::skyDayTop, pal::skyDayHorizon, pal::skyBottom};
    skies[1] = {"rain", pal::skyRainTop, pal::skyRainHorizon, pal::skyBottom};
    skies[2] = {"dusk", pal::skyDuskTop, pal::skyDuskHorizon, pal::skyBottom};
    skies[3] = {"night", pal::skyNightTop, pal::skyNightHorizon, pal::skyBottom};

    // The settings service is optional. Without it the controller still has its four skies, but
    // fog and ambient light stay as they were.
    if (auto* look = b.scene.engine().services().find<engine::RenderSettings>()) {
        look->skybox = skies[0];
        look->fog = true;
        // Fog takes the colour of the day sky's horizon, so the far end of the road melts into the
        // sky without a visible edge.
        look->fogColor = pal::skyDayHorizon;
        look->fogStart = tune::kFogStart;
        // Fog ends at 1300, short of the camera's far plane at 1500, so objects are lost in haze
        // before they would be cut off.
        look->fogEnd = tune::kFogEnd;
        look->ambientSkyColor = Color{0.55f, 0.58f, 0.62f, 1.0f};
    }

    GameObject& sun = b.scene.createObject("direct");
    // A directional light shines the same everywhere, so only its rotation matters and no position
    // is set.
    sun.transform().setRotation(engine::fromEuler(50.0f, -30.0f, 0.0f));
    auto& light = sun.addComponent<engine::Light>();
    light.type = engine::LightType::Directional;
    light.intensity = 1.0f;
    light.color = Color{1.0f, 0.97f, 0.90f, 1.0f};
}

// ---- Road ----------------------------------------------------------------------

engine::BoxCollider& volume(engine::Scene& scene, std::string_view name, std::string_view tag, GameObject& parent,
                            Vec3 at, Vec3 size) {
    GameObject& o = scene.createObject(std::string(name), &parent);
    // An empty tag leaves the object's default one, as for the block triggers.
    if (!tag.empty()) o.setTag(std::string(tag));
    o.transform().setLocalPosition(at);
    auto& box = o.addComponent<engine::BoxCollider>();
    box.setSize(size);
    // Triggers report contact without stopping the bike, so walls and edges act only through the
    // code that reacts to them.
    box.setTrigger(true);
    return box;
}

// The two-way road's centre: a double solid line between the oncoming lane and the rest,
// painted over the dashes there (a touch prouder than they are).
MeshRef centreDivider(float length) {
    // Halfway between the two leftmost lanes: (-18.94 - 9.34) / 2 = -14.14.
    const float x = (tune::kLanes[0] + tune::kLanes[1]) * 0.5f;
    const float paint = 0.05f;
    using parts::boxAt;
    // Each line is 0.22 wide and lies 0.3 off the centre, which leaves 0.38 of asphalt between
    // them. Raising it by half its thickness rests the paint on the road surface.
    return engine::meshes::merge("centre divider", {boxAt({0.22f, paint, length}, pal::centreMark, {x - 0.3f, paint * 0.5f, 0.0f}),
                                                    boxAt({0.22f, paint, length}, pal::centreMark, {x + 0.3f, paint * 0.5f, 0.0f})});
}

void buildRoad(RideBuild& b) {
    using game::GamePlayController;
    // The mode flags are read once, here, so they must be set before the ride is built; a later
    // change does not add or remove the divider.
    const bool twoWay =
        GamePlayController::twoway || GamePlayController::timetrail100two || GamePlayController::timetrailtwo;
    // An empty mesh stands for a one-way road and makes the loop below skip the centre line.
    const MeshRef divider = twoWay ? centreDivider(tune::kBlockLength) : MeshRef{};
    const MeshRef asphalt = roadBlockMesh(tune::kBlockLength);
    const float half = tune::kBlockLength * 0.5f;
    std::array<GameObject*, tune::kBlockCount> blocks{};
    for (int i = 0; i < tune::kBlockCount; ++i) {
        GameObject& block = b.scene.createObject("road");
        // Block centres start at z -200, 400 and 1000. The first spans -500 to 100, so the bike
        // starts on it at 0.
        block.transform().setPosition({0.0f, 0.0f, tune::kFirstBlockZ + tune::kBlockLength * static_cast<float>(i)});
        addRenderer(block, asphalt);
        if (divider) addRenderer(b.scene.createObject("centreline", &block), divider);
        const Vec3 wall{1.6f, 3.0f, tune::kBlockLength};
        // Walls and edges are children of the block and move with it. The left wall's inner face
        // is at x -21.0, and a bike 1.2 wide at its limit of -20.5 reaches -21.1, so it touches.
        volume(b.scene, "wallL", "roadsidewalls", block, {tune::kWallLeftX, 1.0f, 0.0f}, wall);
        volume(b.scene, "wallR", "roadsidewalls", block, {tune::kWallRightX, 1.0f, 0.0f}, wall);
        const Vec3 edge{1.0f, 2.0f, tune::kBlockLength};
        // The edges lie just beyond the traffic: the widest vehicle, 5.5, reaches x -21.69 in the
        // left lane, and the left edge begins at -21.74.
        for (float x : {tune::kEdgeLeftX, tune::kEdgeRightX}) {
            volume(b.scene, x < 0.0f ? "edgeL" : "edgeR", "dontcross", block, {x, 1.0f, 0.0f}, edge)
                .gameObject()
                .addComponent<game::dontcross>();
        }
        blocks[static_cast<std::size_t>(i)] = &block;
    }
    // Entering a block moves the one behind the rider to the front of the line.
    for (int i = 0; i < tune::kBlockCount; ++i) {
        GameObject& block = *blocks[static_cast<std::size_t>(i)];
        // Needs all blocks to exist, hence the second loop. Adding the count before taking the
        // remainder keeps block 0 from getting a negative index: blocks 0, 1 and 2 are preceded by
        // 2, 0 and 1.
        GameObject& behind = *blocks[static_cast<std::size_t>((i + tune::kBlockCount - 1) % tune::kBlockCount)];
        // The trigger sits at local z -260. Block 1's is met at z 140, when the bike and the
        // camera 12 units behind it have both left block 0, which ends at 100, so its move goes
        // unseen.
        engine::BoxCollider& trigger =
            volume(b.scene, "blocktrigger", "", block, {0.0f, 2.0f, -half + tune::kBlockTriggerInset},
                   {tune::kRoadTriggerWidth, 6.0f, 4.0f});
        auto& road = trigger.gameObject().addComponent<game::RoadGenerator>();
        road.otherRoadBlock = engine::Ref<GameObject>(&behind);
        // Three blocks of 600 make 1800: block 0 goes from z -200 to 1600, right behind block 2 in
        // the line.
        road.BlockDistance = tune::kBlockDistance;
    }
}

// ---- Scenery -------------------------------------------------------------------

struct Look {
    Location location;
    bool ground;    // the location's flat ground under everything
    bool roadside;  // verges along the asphalt
};

GameObject& sceneryRoot(RideBuild& b, std::string_view name) {
    GameObject& root = b.scene.createObject(std::string(name));
    // The root jumps in steps of one period, so everything under it has to repeat at that length
    // or the jump would show.
    root.addComponent<SceneryFollow>().period = tune::kSceneryPeriod;
    // Starts hidden, otherwise all the locations would be drawn on top of each other.
    root.setActive(false);
    return root;
}

void groundAndVerges(RideBuild& b, GameObject& root, const Look& look) {
    if (look.ground) {
        // Slightly below the road, so the two surfaces do not fight for the same depth. The offset
        // of 900 makes the 3000 long plane reach from 600 behind the root to 2400 ahead.
        meshObject(b.scene, "ground", root, groundMesh(look.location, tune::kGroundWidth, tune::kGroundLength),
                   {0.0f, -0.05f, tune::kGroundLength * 0.5f - tune::kSceneryPeriod});
    }
    if (look.roadside) {
        const MeshRef verge = roadsideMesh(look.location, tune::kSceneryPeriod);
        // Five copies of one mesh, from one period behind the root to three ahead.
        for (int k = -1; k <= 3; ++k) {
            meshObject(b.scene, "roadside", root, verge, {0.0f, 0.0f, tune::kSceneryPeriod * static_cast<float>(k)});
        }
    }
}

// Rows of trees (or rocks, firs, palms) on both sides, one merged mesh per period, repeated ahead.
void treeBelt(RideBuild& b, GameObject& root, std::string_view name, Location loc, std::uint32_t seed, int count,
              float nearX, float farX) {
    // The order of the draws is part of the layout: adding, removing or swapping a call to next
    // changes every tree after it.
    Scatter s(seed);
    std::vector<mesh::MeshPart> parts;
    for (int i = 0; i < count; ++i) {
        // Alternating sides splits the count evenly, so 30 gives 15 on each side.
        const float side = (i % 2 == 0) ? -1.0f : 1.0f;
        const float x = side * s.next(nearX, farX);
        const float z = s.next(0.0f, tune::kSceneryPeriod);
        const float scale = s.next(0.8f, 1.6f);
        // The cast drops the fraction, and the bound of 2.99 keeps the result to 0, 1 or 2.
        const int variant = static_cast<int>(s.next(0.0f, 2.99f));
        parts.push_back({treeMesh(loc, variant),
                         Color::white(),
                         {x, 0.0f, z},
                         engine::fromEuler(0.0f, s.next(0.0f, 360.0f), 0.0f),
                         Vec3{scale}});
    }
    // Merging turns the whole belt into one object per period instead of one for each tree.
    const MeshRef belt = mesh::merge(std::string(name), parts);
    for (int k = -1; k <= 2; ++k) {
        meshObject(b.scene, name, root, belt, {0.0f, 0.0f, tune::kSceneryPeriod * static_cast<float>(k)});
    }
}

// Far hills, dunes or mountains: a few big cones on both sides.
void hills(RideBuild& b, GameObject& root, std::string_view name, std::uint32_t seed, Color color, Color cap,
           float height) {
    Scatter s(seed);
    std::vector<mesh::MeshPart> parts;
    // Eight cones, four on each side. The radius follows from the height, so taller hills are also
    // broader.
    for (int i = 0; i < 8; ++i) {
        const float side = (i % 2 == 0) ? -1.0f : 1.0f;
        const float h = height * s.next(0.6f, 1.3f);
        const float r = h * s.next(1.6f, 2.6f);
        // The base is sunk 1 unit so that it does not float above the ground plane. Braces
        // evaluate from left to right, which keeps the order of the draws fixed.
        const Vec3 at{side * s.next(260.0f, 420.0f), -1.0f, s.next(0.0f, tune::kSceneryPeriod)};
        parts.push_back({mesh::cone(r, h, 7, color), Color::white(), at});
        // A cap colour with zero alpha means no cap. Otherwise a cone of 0.35 times the size is
        // set at 0.65 of the height: on a hill 100 high it starts at 65 and ends at the same tip.
        if (cap.a > 0.0f) {
            parts.push_back(
                {mesh::cone(r * 0.35f, h * 0.35f, 7, cap), Color::white(), at + Vec3{0.0f, h * 0.65f, 0.0f}});
        }
    }
    const MeshRef m = mesh::merge(std::string(name), parts);
    for (int k = -1; k <= 2; ++k) {
        meshObject(b.scene, name, root, m, {0.0f, 0.0f, tune::kSceneryPeriod * static_cast<float>(k)});
    }
}

// Light and dark strips of field beside the road.
void fields(RideBuild& b, GameObject& root) {
    std::vector<mesh::MeshPart> parts;
    for (int i = 0; i < 6; ++i) {
        const Color c = (i % 2 == 0) ? pal::grassLeavesLight : pal::grassRoadside;
        // Strips are centred at z 50, 150 and so on to 550, each 60 long with gaps of 40. The
        // right row is shifted by 40, so the two sides do not line up.
        const float z = tune::kSceneryPeriod * (static_cast<float>(i) + 0.5f) / 6.0f;
        parts.push_back({mesh::box({120.0f, 0.05f, 60.0f}, c), Color::white(), {-110.0f, 0.0f, z}});
        parts.push_back({mesh::box({120.0f, 0.05f, 60.0f}, c), Color::white(), {104.0f, 0.0f, z + 40.0f}});
    }
    const MeshRef m = mesh::merge("fields", parts);
    for (int k = -1; k <= 3; ++k) {
        meshObject(b.scene, "fields", root, m, {0.0f, 0.0f, tune::kSceneryPeriod * static_cast<float>(k)});
    }
}

// The slot numbers are what the controller goes by, so keep them when adding scenery. Slots 5 to 9
// bring no ground or verges of their own; grass in slot 0 has both.
void buildScenery(RideBuild& b) {
    auto& slots = b.controller.gameMode;
    // Zero alpha tells hills to leave out the caps.
    const Color none{0.0f, 0.0f, 0.0f, 0.0f};

    GameObject& grass = sceneryRoot(b, "grass");
    groundAndVerges(b, grass, {Location::Grass, true, true});
    slots[0] = &grass;

    GameObject& desert = sceneryRoot(b, "desert");
    groundAndVerges(b, desert, {Location::Desert, true, true});
    treeBelt(b, desert, "cacti", Location::Desert, 11u, 30, 45.0f, 160.0f);
    hills(b, desert, "mesas", 12u, pal::rock, pal::rockDark, 70.0f);
    slots[1] = &desert;

    GameObject& snow = sceneryRoot(b, "snow");
    groundAndVerges(b, snow, {Location::Snow, true, true});
    treeBelt(b, snow, "firs", Location::Snow, 21u, 40, 45.0f, 170.0f);
    hills(b, snow, "mountains", 22u, pal::snowLeaves, pal::snowCap, 140.0f);
    slots[2] = &snow;

    GameObject& autumnLate = sceneryRoot(b, "autumn_b");
    groundAndVerges(b, autumnLate, {Location::Autumn, true, true});
    treeBelt(b, autumnLate, "autumn_trees_b", Location::Autumn, 31u, 44, 45.0f, 150.0f);
    hills(b, autumnLate, "autumn_hills_b", 32u, pal::autumnRoadside, none, 60.0f);
    slots[3] = &autumnLate;

    // The sea: alone it is a causeway over open water; beside the grass it is the coast.
    GameObject& water = sceneryRoot(b, "water");
    // Lower than the ground planes at -0.05 and much wider. Shown together with grass, the sea is
    // hidden under the land out to 350 units on each side and visible beyond.
    meshObject(b.scene, "sea", water, groundMesh(Location::Water, tune::kWaterWidth, tune::kGroundLength),
               {0.0f, -0.6f, tune::kGroundLength * 0.5f - tune::kSceneryPeriod});
    // Uses the tree belt with the water location's meshes, thinly spread: 8 on each side.
    treeBelt(b, water, "buoys", Location::Water, 41u, 16, 60.0f, 240.0f);
    slots[4] = &water;

    GameObject& grassFields = sceneryRoot(b, "grass_fields");
    fields(b, grassFields);
    slots[5] = &grassFields;

    GameObject& grassTrees = sceneryRoot(b, "grass_trees");
    treeBelt(b, grassTrees, "grass_trees", Location::Grass, 61u, 36, 45.0f, 150.0f);
    slots[6] = &grassTrees;

    GameObject& grassHills = sceneryRoot(b, "grass_hills");
    hills(b, grassHills, "grass_hills", 71u, pal::grassLeaves, none, 60.0f);
    slots[7] = &grassHills;

    GameObject& grassHillsHigh = sceneryRoot(b, "grass_hills_high");
    hills(b, grassHillsHigh, "grass_hills_high", 81u, pal::grassRoadside, pal::grassLeavesLight, 95.0f);
    slots[8] = &grassHillsHigh;

    GameObject& grassWoods = sceneryRoot(b, "grass_woods");
    // The densest belt and the one nearest the road: 30 on each side, starting 40 units out.
    treeBelt(b, grassWoods, "grass_woods", Location::Grass, 91u, 60, 40.0f, 120.0f);
    slots[9] = &grassWoods;

    // A complete location like slot 3, with ground at the same height, so showing both at once
    // would make the two planes flicker.
    GameObject& autumnEarly = sceneryRoot(b, "autumn_a");
    groundAndVerges(b, autumnEarly, {Location::Autumn, true, true});
    treeBelt(b, autumnEarly, "autumn_trees_a", Location::Autumn, 101u, 36, 45.0f, 140.0f);
    hills(b, autumnEarly, "autumn_hills_a", 102u, pal::autumnLeavesRed, pal::autumnLeavesYellow, 80.0f);
    slots[10] = &autumnEarly;
}

}  // namespace

// The three steps do not use each other's results, but the controller's mode flags must be set
// before the call, since the road depends on them.
void buildRideWorld(RideBuild& build) {
    buildSkyAndSun(build);
    buildRoad(build);
    buildScenery(build);
}

}  // namespace content::ride
