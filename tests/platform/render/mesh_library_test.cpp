/*
 * Builds meshes through the library's shape functions and merge, then checks their raw vertex
 * arrays, triangle indices and local bounds. One helper walks the triangles of a convex solid and
 * compares winding, normals and the way out of it; another checks bounds centred on the origin.
 * Both are shared by plain functions without a fixture, so a test hands over a finished mesh and
 * nothing carries over between tests. Expected counts and extents are worked out by hand from the
 * sizes passed in.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "platform/render/mesh_library.hpp"

namespace {

using engine::Color;
using engine::Mesh;
using engine::MeshRef;
using engine::Vec3;
namespace meshes = engine::meshes;

// The mean of the vertices lies inside a convex solid, which is all the facing check needs. An
// empty mesh would divide by zero.
Vec3 vertexCentroid(const Mesh& m) {
    Vec3 sum{0.0f};
    for (const Vec3& p : m.positions) sum += p;
    return sum / static_cast<float>(m.positions.size());
}

// Every triangle of a convex solid: its winding, its vertex normals and the
// way out of the solid all agree (flat shading, counter-clockwise outside).
void expectFlatOutwardFaces(const Mesh& m) {
    // A failed ASSERT here leaves only this helper, and the calling test carries on with its next
    // check.
    ASSERT_EQ(m.normals.size(), m.positions.size());
    ASSERT_EQ(m.colors.size(), m.positions.size());
    ASSERT_FALSE(m.indices.empty());
    ASSERT_EQ(m.indices.size() % 3, 0u);
    const Vec3 inside = vertexCentroid(m);
    for (std::size_t i = 0; i < m.indices.size(); i += 3) {
        const std::uint32_t a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
        ASSERT_LT(std::max({a, b, c}), m.positions.size());
        // A triangle without area has a zero cross product, so normalizing gives NaN and the
        // comparisons below fail: slivers are caught too.
        const Vec3 winding = glm::normalize(glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]));
        const Vec3 faceCentre = (m.positions[a] + m.positions[b] + m.positions[c]) / 3.0f;
        EXPECT_GT(glm::dot(winding, faceCentre - inside), 0.0f) << m.name << " triangle " << i / 3 << " faces inward";
        for (std::uint32_t k : {a, b, c}) {
            // A dot product above 0.999 allows about 2.5 degrees between unit vectors, so normals
            // smoothed across an edge would fail.
            EXPECT_GT(glm::dot(m.normals[k], winding), 0.999f) << m.name << " triangle " << i / 3 << " is not flat";
        }
    }
}

void expectExtents(const Mesh& m, Vec3 extents) {
    EXPECT_LT(glm::distance(m.localBounds.center, Vec3(0.0f)), 1e-5f) << m.name;
    EXPECT_LT(glm::distance(m.localBounds.extents, extents), 1e-4f) << m.name;
}

TEST(MeshLibrary, ShapesAreClosedFlatAndCentred) {
    const Color red{1, 0, 0, 1};
    struct Case {
        MeshRef mesh;
        std::optional<Vec3> extents;  // about the origin
        std::size_t triangles;
    };
    // Counts follow from the faces: a wedge has two triangular ends and three quads, 2 + 6 = 8.
    // The wheel's extents of 0.1, 0.5, 0.5 show its axle lies along x, with half the width of 0.2.
    const Case cases[] = {
        {meshes::box({2, 4, 6}, red), Vec3{1, 2, 3}, 12},
        {meshes::wedge({2, 1, 4}, red), Vec3{1, 0.5f, 2}, 8},
        // 8 segments: 8 quads round the side and two octagons (6 triangles each).
        {meshes::cylinder(1, 3, 8, meshes::Axis::Y, red), Vec3{1, 1.5f, 1}, 16 + 12},
        {meshes::cylinder(1, 3, 8, meshes::Axis::Z, red), Vec3{1, 1, 1.5f}, 28},
        {meshes::wheel(0.5f, 0.2f, red, 8), Vec3{0.1f, 0.5f, 0.5f}, 28},
        {meshes::cone(1, 2, 8, red), Vec3{1, 1, 1}, 8 + 6},
        {meshes::cone(1, 2, 8, red, meshes::Axis::X), Vec3{1, 1, 1}, 14},
        // Too few segments: a three-sided prism, whose bounds are off-centre.
        {meshes::cylinder(1, 2, 1, meshes::Axis::Y, red), std::nullopt, 6 + 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mesh->name);
        expectFlatOutwardFaces(*c.mesh);
        EXPECT_EQ(c.mesh->indices.size(), c.triangles * 3);
        for (const Color& col : c.mesh->colors) EXPECT_EQ(col, red);
        if (c.extents) expectExtents(*c.mesh, *c.extents);
    }
}

TEST(MeshLibrary, DegenerateSizesGiveNoBrokenFaces) {
    // A zero radius leaves no triangle with area, so none may be emitted.
    const MeshRef flat = meshes::cylinder(0, 2, 6, meshes::Axis::Y, Color::white());
    EXPECT_TRUE(flat->indices.empty());
    const MeshRef empty = meshes::box({0, 0, 0}, Color::white());
    EXPECT_TRUE(empty->positions.empty());
    EXPECT_EQ(empty->localBounds.extents, Vec3(0.0f));
}

TEST(MeshLibrary, MergePlacesAndTintsEachPart) {
    const MeshRef white = meshes::box({1, 1, 1}, Color::white());
    const MeshRef grey = meshes::box({1, 1, 1}, Color{0.5f, 0.5f, 0.5f, 1});
    const MeshRef bike = meshes::merge("bike", {
                                                   {white, Color{1, 0, 0, 1}, {-2, 0, 0}},
                                                   {grey, Color{0, 1, 1, 1}, {2, 1, 0}},
                                                   {nullptr},
                                               });
    EXPECT_EQ(bike->name, "bike");
    // Flat shading needs 4 vertices for each of a box's 6 faces, so two boxes give 48 vertices and
    // 72 indices; the null part adds nothing.
    ASSERT_EQ(bike->positions.size(), 48u);
    ASSERT_EQ(bike->indices.size(), 72u);
    EXPECT_EQ(bike->colors.front(), (Color{1, 0, 0, 1}));
    // Tint multiplies the part's own colour: 0.5 grey times (0, 1, 1) gives (0, 0.5, 0.5).
    EXPECT_EQ(bike->colors.back(), (Color{0, 0.5f, 0.5f, 1}));
    // Second part's indices point at its own vertices.
    for (std::size_t i = 36; i < 72; ++i) EXPECT_GE(bike->indices[i], 24u);
    // In y the parts span -0.5 to 0.5 and 0.5 to 1.5, so the union is centred at 0.5 with extent
    // 1.
    EXPECT_LT(glm::distance(bike->localBounds.center, Vec3(0, 0.5f, 0)), 1e-5f);
    EXPECT_LT(glm::distance(bike->localBounds.extents, Vec3(2.5f, 1.0f, 0.5f)), 1e-5f);
}

TEST(MeshLibrary, MergedPartsKeepTheirFacesOutward) {
    struct Case {
        const char* what;
        engine::Quat rotation;
        Vec3 scale;
    };
    // One negative scale factor reverses the winding, and two cancel out. Uneven scale tilts the
    // wedge's slope, so its normals cannot simply be scaled like positions.
    const Case cases[] = {
        {"turned", engine::fromEuler(30, 45, 10), {1, 1, 1}},
        {"stretched", engine::identityRotation(), {3, 0.5f, 2}},
        {"mirrored", engine::fromEuler(0, 20, 0), {-1, 1, 1}},
        {"mirrored twice", engine::identityRotation(), {-1, -2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const MeshRef part = meshes::wedge({1, 1, 2}, Color::white());
        expectFlatOutwardFaces(*meshes::merge(c.what, {{part, Color::white(), {5, 0, 0}, c.rotation, c.scale}}));
    }
}

TEST(MeshLibrary, FinishComputesBoundsOfAnyMesh) {
    Mesh m;
    m.positions = {{1, 2, 3}, {-1, 0, 5}, {3, -2, 4}};
    m.finish();
    EXPECT_EQ(m.localBounds.center, Vec3(1, 0, 4));
    EXPECT_EQ(m.localBounds.extents, Vec3(2, 2, 1));
    // Finishing again without vertices must reset the bounds rather than keep the earlier ones.
    m.positions.clear();
    m.finish();
    EXPECT_EQ(m.localBounds.extents, Vec3(0.0f));
}

}  // namespace
