/*
 * Checks the meshes of vehicles, pickups, gates, scenery and bikes as plain data, without drawing
 * them. Most meshes go into a table that pairs them with an expected size and a triangle limit,
 * and one loop then tests the rows alike. Other tests find road paint by its vertex colour,
 * compare mesh pointers to see what is shared, and walk the object tree built for a bike. That
 * last test needs a scene from the engine fixture, while the rest call the content functions
 * directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "content/models.hpp"
#include "content/palette.hpp"
#include "platform/core/game_object.hpp"
#include "platform/render/render_components.hpp"
#include "testing/engine_fixture.hpp"

namespace {

using content::Location;
using content::VehicleKind;
using engine::MeshRef;
using engine::Vec3;

// Three indices make one triangle. The division drops a remainder, so expectWellFormed tests for
// one separately. The mesh is dereferenced here and in size(), so it must not be null.
std::size_t triangles(const MeshRef& m) { return m->indices.size() / 3; }

// Extents are half sizes measured from the centre, hence the doubling: an extent of 0.15 is a full
// size of 0.3.
Vec3 size(const MeshRef& m) { return m->localBounds.extents * 2.0f; }

// A mesh that can be drawn: matching attribute arrays, indices in range, finite bounds.
void expectWellFormed(const MeshRef& m, const std::string& what) {
    // A failed ASSERT returns from this helper alone, and the calling test carries on. It keeps
    // the lines below from dereferencing a null mesh.
    ASSERT_TRUE(m) << what;
    EXPECT_FALSE(m->indices.empty()) << what;
    EXPECT_EQ(m->indices.size() % 3, 0u) << what;
    EXPECT_EQ(m->positions.size(), m->normals.size()) << what;
    EXPECT_EQ(m->positions.size(), m->colors.size()) << what;
    // ASSERT stops at the first bad index, so a broken mesh gives one message instead of one per
    // index.
    for (auto i : m->indices) ASSERT_LT(i, m->positions.size()) << what;
    for (int a = 0; a < 3; ++a) {
        EXPECT_TRUE(std::isfinite(m->localBounds.center[a]) && std::isfinite(m->localBounds.extents[a])) << what;
        EXPECT_GT(m->localBounds.extents[a], 0.0f) << what << " is flat on axis " << a;
    }
}

struct SizedMesh {
    std::string what;
    MeshRef mesh;
    Vec3 expected;       // full size
    // Applies both ways to the full size, not the half extent: 4.5 with a tolerance of 0.4 passes
    // from 4.1 to 4.9.
    float tolerance;     // allowed difference per axis
    std::size_t maxTriangles;
};

TEST(Models, MeshesHaveTheirSizeAndStayWithinTheirBudget) {
    std::vector<SizedMesh> table;
    // All variants of a kind are held to the same size and limit, so a new variant may change its
    // details but not its outline.
    for (int v = 0; v < content::kVehicleVariants; ++v) {
        const std::string n = std::to_string(v);
        table.push_back({"car " + n, content::vehicleMesh(VehicleKind::Car, v), {4.5f, 3.5f, 9.0f}, 0.4f, 300});
        table.push_back({"van " + n, content::vehicleMesh(VehicleKind::Van, v), {4.8f, 4.6f, 10.0f}, 0.4f, 300});
        table.push_back({"truck " + n, content::vehicleMesh(VehicleKind::Truck, v), {5.5f, 6.0f, 18.0f}, 0.5f, 400});
        table.push_back({"bus " + n, content::vehicleMesh(VehicleKind::Bus, v), {5.5f, 6.0f, 20.0f}, 0.5f, 400});
    }
    table.push_back({"coin", content::coinMesh(), {2.0f, 2.0f, 0.3f}, 0.1f, 100});
    table.push_back({"magnet", content::magnetMesh(), {2.4f, 2.6f, 0.62f}, 0.2f, 100});
    table.push_back({"nitrous", content::nitrousMesh(), {1.24f, 3.2f, 1.24f}, 0.3f, 150});
    table.push_back({"checkpoint", content::checkpointGateMesh(), {56.0f, 12.9f, 1.2f}, 0.5f, 100});
    table.push_back({"finish", content::finishGateMesh(), {56.0f, 13.0f, 1.2f}, 0.5f, 400});
    // The argument is the block's length along z, so it comes back as the expected z size.
    table.push_back({"road", content::roadBlockMesh(120.0f), {56.0f, 0.34f, 120.0f}, 0.1f, 500});
    for (int loc = 0; loc < content::kLocationCount; ++loc) {
        const auto l = static_cast<Location>(loc);
        const std::string n = std::to_string(loc);
        // Twelve triangles are just enough for a plain box, six faces of two triangles each.
        table.push_back({"ground " + n, content::groundMesh(l, 300.0f, 120.0f), {300.0f, 0.2f, 120.0f}, 0.01f, 12});
        // Roadside height differs by location, so the measured height is also used as the expected
        // one and the table's y check cannot fail. The real height limits are the two checks after
        // the row.
        const Vec3 side = size(content::roadsideMesh(l, 120.0f));
        // Both roadsides reach from one road edge's verge to the other's, along the whole block.
        table.push_back({"roadside " + n, content::roadsideMesh(l, 120.0f),
                         {2.0f * (content::kRoadHalfWidth + content::kRoadsideWidth), side.y, 120.0f}, 0.5f, 1500});
        EXPECT_GT(side.y, 0.0f);
        EXPECT_LT(side.y, 4.0f) << "roadside " << n << " should stay low";
        for (int v = 0; v < content::kTreeVariants; ++v) {
            // Trees stay out of the table because they have a permitted height range, 1.5 to 16,
            // rather than one expected size.
            const MeshRef tree = content::treeMesh(l, v);
            const std::string what = "tree " + n + "/" + std::to_string(v);
            expectWellFormed(tree, what);
            EXPECT_LT(triangles(tree), 100u) << what;
            EXPECT_NEAR(tree->localBounds.min().y, 0.0f, 0.05f) << what << " stands on the ground";
            EXPECT_GT(size(tree).y, 1.5f) << what;
            EXPECT_LT(size(tree).y, 16.0f) << what;
        }
    }
    for (const auto& row : table) {
        expectWellFormed(row.mesh, row.what);
        const Vec3 s = size(row.mesh);
        for (int a = 0; a < 3; ++a) EXPECT_NEAR(s[a], row.expected[a], row.tolerance) << row.what << " axis " << a;
        EXPECT_LE(triangles(row.mesh), row.maxTriangles) << row.what;
    }
    // Vehicles stand on the ground with their wheels touching it.
    for (auto kind : {VehicleKind::Car, VehicleKind::Van, VehicleKind::Truck, VehicleKind::Bus}) {
        // The table compares sizes, which a mesh floating above the road would still pass. This
        // looks at position, for variant 0 of each kind.
        const MeshRef m = content::vehicleMesh(kind, 0);
        EXPECT_NEAR(m->localBounds.min().y, 0.0f, 0.01f);
        const auto info = content::vehicleSize(kind);
        for (const Vec3& w : content::wheelPositions(kind)) {
            // A wheel centre exactly one radius up puts the bottom of the wheel at y = 0.
            EXPECT_FLOAT_EQ(w.y, info.wheelRadius);
            // Sideways, the wheel centre may lie up to 0.1 outside the body's half width.
            // Lengthwise the whole wheel, centre plus radius, must stay inside the half length.
            EXPECT_LT(std::abs(w.x), info.size.x * 0.5f + 0.1f);
            EXPECT_LT(std::abs(w.z) + info.wheelRadius, info.size.z * 0.5f);
        }
    }
}

TEST(Models, RoadPaintStaysBetweenTheLanes) {
    const MeshRef road = content::roadBlockMesh(96.0f);
    std::set<int> dividers;
    for (std::size_t i = 0; i < road->positions.size(); ++i) {
        // The colour match is exact, so paint is recognised only while the mesh uses this palette
        // entry unchanged. If nothing matched, the loop would check nothing, but the divider count
        // at the end would then fail.
        if (!(road->colors[i] == content::palette::laneMark)) continue;
        const float x = road->positions[i].x;
        // Tests upward-facing vertices alone, since the sides of a raised strip may reach down to
        // the asphalt.
        if (road->normals[i].y > 0.5f) {
            EXPECT_GT(road->positions[i].y, 0.0f) << "paint must stand proud of the asphalt";
        }
        // Lane centres, where traffic drives, carry no dashes.
        for (float lane : content::kLaneX) EXPECT_GT(std::abs(x - lane), 3.0f);
        // Looks for paint within 0.5 of the midpoint between neighbouring lanes. With lanes at 0
        // and 8, say, the midpoint is 4 and x from 3.5 to 4.5 counts. The set keeps the gap's
        // index once, however many vertices fall there.
        for (std::size_t k = 0; k + 1 < content::kLaneX.size(); ++k) {
            if (std::abs(x - (content::kLaneX[k] + content::kLaneX[k + 1]) * 0.5f) < 0.5f) dividers.insert(static_cast<int>(k));
        }
    }
    // Three gaps go with four lanes, so a change in the number of lanes must change this number
    // too.
    EXPECT_EQ(dividers.size(), 3u) << "a dashed line between each pair of lanes";
    // The asphalt top is the road surface at y = 0 and spans the whole road width.
    EXPECT_NEAR(road->localBounds.min().x, -content::kRoadHalfWidth, 0.01f);
    EXPECT_NEAR(road->localBounds.max().x, content::kRoadHalfWidth, 0.01f);
}

TEST(Models, MeshesAreSharedAndModelsDiffer) {
    using content::bikeMesh, content::groundMesh, content::roadBlockMesh, content::roadsideMesh, content::treeMesh,
        content::vehicleMesh;
    struct Case {
        const char* what;
        // Plain function pointers, so the lambdas in the table cannot capture anything and must
        // spell out their arguments.
        MeshRef (*first)();
        MeshRef (*second)();
        bool shared;  // one mesh for both calls, else two different ones
    };
    const Case cases[] = {
        {"a bike", [] { return bikeMesh(3); }, [] { return bikeMesh(3); }, true},
        {"the police bike", [] { return content::policeBikeMesh(); }, [] { return content::policeBikeMesh(); }, true},
        {"a wheel", [] { return content::wheelMesh(); }, [] { return content::wheelMesh(); }, true},
        {"the rider", [] { return content::riderMesh(); }, [] { return content::riderMesh(); }, true},
        {"a truck", [] { return vehicleMesh(VehicleKind::Truck, 2); }, [] { return vehicleMesh(VehicleKind::Truck, 2); }, true},
        {"a car's variant wraps round",
         [] { return vehicleMesh(VehicleKind::Car, 1); },
         [] { return vehicleMesh(VehicleKind::Car, 1 + content::kVehicleVariants); }, true},
        {"a tree", [] { return treeMesh(Location::Snow, 1); }, [] { return treeMesh(Location::Snow, 1); }, true},
        {"a road block", [] { return roadBlockMesh(100.0f); }, [] { return roadBlockMesh(100.0f); }, true},
        {"the ground",
         [] { return groundMesh(Location::Water, 200.0f, 100.0f); },
         [] { return groundMesh(Location::Water, 200.0f, 100.0f); }, true},
        {"a roadside", [] { return roadsideMesh(Location::Desert, 100.0f); }, [] { return roadsideMesh(Location::Desert, 100.0f); }, true},
        {"a coin", [] { return content::coinMesh(); }, [] { return content::coinMesh(); }, true},
        {"road blocks of two lengths", [] { return roadBlockMesh(100.0f); }, [] { return roadBlockMesh(50.0f); }, false},
        {"a car with and without its wheels",
         [] { return vehicleMesh(VehicleKind::Car, 0); },
         [] { return vehicleMesh(VehicleKind::Car, 0, false); }, false},
    };
    for (const Case& c : cases) {
        if (c.shared) {
            // Compares addresses, not contents: two equal copies of a mesh would fail.
            EXPECT_EQ(c.first().get(), c.second().get()) << c.what;
        } else {
            EXPECT_NE(c.first().get(), c.second().get()) << c.what;
        }
    }

    // Every garage bike and the police bike look different: no two share their shape and colours.
    std::set<std::pair<std::size_t, std::size_t>> looks;
    // The bound is inclusive, because the police slot comes after the garage slots and takes its
    // mesh from another function.
    for (int slot = 0; slot <= content::kPoliceBikeSlot; ++slot) {
        const MeshRef m = slot == content::kPoliceBikeSlot ? content::policeBikeMesh() : content::bikeMesh(slot);
        expectWellFormed(m, "bike " + std::to_string(slot));
        std::size_t colourHash = 0;
        // Multiplying by 31 makes the order of colours count: pure red then pure green gives 255 *
        // 31 + 7 = 7912, the reverse 7 * 31 + 255 = 472. Overflow simply wraps, as the type is
        // unsigned.
        for (const auto& c : m->colors) colourHash = colourHash * 31 + static_cast<std::size_t>(c.r * 255 + c.g * 7 + c.b * 3);
        looks.insert({m->positions.size(), colourHash});
    }
    // Equal pairs merge in the set, so two bikes with the same look would bring the count below
    // nine.
    EXPECT_EQ(looks.size(), 9u);
    // A different car colour is a different look.
    EXPECT_FALSE(content::vehicleMesh(VehicleKind::Car, 0)->colors == content::vehicleMesh(VehicleKind::Car, 1)->colors);
}

// Adds up the renderers on the object itself, then recurses into its children. An object without a
// renderer adds nothing but its children still count.
std::size_t treeTriangles(const engine::GameObject& o) {
    std::size_t n = 0;
    for (auto* r : o.getComponents<engine::MeshRenderer>()) n += triangles(r->mesh);
    for (auto* c : o.children()) n += treeTriangles(*c);
    return n;
}

class ModelsBike : public ::testing::Test, public testing_support::EngineFixture {};

TEST_F(ModelsBike, EverySlotHasTheNamedPartsWithinBudget) {
    for (int slot = 0; slot <= content::kPoliceBikeSlot; ++slot) {
        SCOPED_TRACE("slot " + std::to_string(slot));
        // Nothing here removes a model before the next slot is built, so the lookups below start
        // from this root and not from the scene.
        engine::GameObject& root = content::buildBikeModel(scene(), slot, nullptr);
        const content::BikeLayout layout = content::bikeLayout(slot);

        engine::GameObject* body = root.child("body");
        // ASSERT ends the whole test here, later slots included, because the following lines use
        // the pointer.
        ASSERT_NE(body, nullptr);
        EXPECT_TRUE(body->compareTag("body"));
        ASSERT_NE(body->getComponent<engine::MeshRenderer>(), nullptr);
        for (const char* name : {"righthand", "lefthand", "lefthand1", "lefthand2", "lefthand3", "lefthand4", "thumb"}) {
            engine::GameObject* pose = body->child(name);
            ASSERT_NE(pose, nullptr) << name;
            EXPECT_NE(pose->getComponent<engine::MeshRenderer>(), nullptr) << name;
        }
        for (auto [name, centre] : {std::pair{"wheelF", layout.wheelFront}, std::pair{"wheelB", layout.wheelBack}}) {
            engine::GameObject* wheel = root.child(name);
            ASSERT_NE(wheel, nullptr) << name;
            // An exact comparison: the layout's wheel centre must reach the transform unchanged.
            EXPECT_EQ(wheel->transform().localPosition(), centre) << name;
            const MeshRef m = wheel->getComponent<engine::MeshRenderer>()->mesh;
            // The pivot sits on the axle: spinning about x keeps the wheel in place.
            EXPECT_NEAR(glm::length(m->localBounds.center), 0.0f, 1e-4f) << name;
            // With the mesh centred on its pivot, the half height is the wheel's radius.
            EXPECT_NEAR(m->localBounds.extents.y, layout.wheelRadius, 1e-3f) << name;
            EXPECT_NEAR(centre.y, layout.wheelRadius, 1e-4f) << name << " touches the ground";
        }
        // This fixes the direction of the bike: forward is +z, so a smaller z means further back
        // in the checks below.
        EXPECT_GT(layout.wheelFront.z, layout.wheelBack.z);
        engine::GameObject* effect = root.child("Effect");
        ASSERT_NE(effect, nullptr);
        EXPECT_LT(effect->transform().localPosition().z, layout.exhaust.z) << "flame behind the exhaust";
        engine::GameObject* target = root.child("target");
        ASSERT_NE(target, nullptr);
        EXPECT_GT(target->transform().localPosition().y, 2.5f);
        EXPECT_LT(target->transform().localPosition().z, 0.0f);

        // The whole bike with rider: about 1.2 x 2.5 x 4.5, under 600 triangles.
        const std::size_t tris = treeTriangles(root);
        EXPECT_LT(tris, 600u);
        // The seated rider is a child of its own (a crash throws it off); with the body it
        // makes the ridden bike.
        engine::GameObject* rider = body->child("rider");
        ASSERT_NE(rider, nullptr);
        ASSERT_NE(rider->getComponent<engine::MeshRenderer>(), nullptr);
        const engine::Bounds& frame = body->getComponent<engine::MeshRenderer>()->mesh->localBounds;
        const engine::Bounds& seated = rider->getComponent<engine::MeshRenderer>()->mesh->localBounds;
        // The two boxes are merged as they stand, with no transform applied, which holds only
        // while body and rider share the root's origin and orientation.
        const Vec3 low = glm::min(frame.min(), seated.min());
        const Vec3 high = glm::max(frame.max(), seated.max());
        EXPECT_NEAR(high.x - low.x, 1.2f, 0.35f);
        EXPECT_GT(high.y, 2.1f);
        EXPECT_LT(high.y, 2.8f);
        // Wheels are separate objects outside the merged box, so their reach is added by hand. A
        // front wheel centred at z = 1.5 with radius 0.6 ends at 2.1 and outweighs a frame ending
        // at 1.9.
        const float length = std::max(high.z, layout.wheelFront.z + layout.wheelRadius) -
                             std::min(low.z, layout.wheelBack.z - layout.wheelRadius);
        // First ties the layout's stated length to the measured one, then keeps the stated length
        // itself between 3.6 and 5.2.
        EXPECT_NEAR(length, layout.size.z, 0.4f);
        EXPECT_GT(layout.size.z, 3.6f);
        EXPECT_LT(layout.size.z, 5.2f);
        EXPECT_GE(low.y, 0.0f);
    }
}

}  // namespace
