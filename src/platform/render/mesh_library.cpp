/*
 * Builds closed shapes from flat polygons and joins placed copies of finished meshes into one.
 * Each shape function works out its corners, hands them face by face to a FaceBuilder and returns
 * the shared, read-only mesh that comes out. Round shapes are laid out about y and then turned to
 * the wanted axis. Corner order matters throughout, because it decides both the normal and the
 * front side of a face. Merging carries existing normals over through each part's transform
 * instead of deriving them from the faces again.
 */
#include "platform/render/mesh_library.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace engine::meshes {
namespace {

// Collects flat-shaded faces: every face has its own vertices and one normal,
// taken from its winding, so the normals can never disagree with the faces.
class FaceBuilder {
public:
    FaceBuilder(std::string name, Color color) : color_(color) { mesh_.name = std::move(name); }

    // A convex polygon, corners counter-clockwise seen from outside.
    void face(std::span<const Vec3> corners) {
        if (corners.size() < 3) return;
        Vec3 n{0.0f};
        // Newell's method: robust for any convex polygon, including thin ones.
        for (std::size_t i = 0; i < corners.size(); ++i) {
            const Vec3& a = corners[i];
            const Vec3& b = corners[(i + 1) % corners.size()];
            // The sum points to the side from which the corners run counter-clockwise, and its
            // length is twice the area: a unit square in x-y gives (0, 0, 2).
            n += Vec3{(a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x), (a.x - b.x) * (a.y + b.y)};
        }
        const float len = glm::length(n);
        // Written as a negated test so that a NaN length is dropped too.
        if (!(len > 0.0f)) return;  // degenerate (zero radius or size): nothing to draw
        n /= len;
        // Taken before the corners are added, so it is the index of this face's first vertex.
        const auto base = static_cast<std::uint32_t>(mesh_.positions.size());
        for (const Vec3& p : corners) {
            mesh_.positions.push_back(p);
            mesh_.normals.push_back(n);
            mesh_.colors.push_back(color_);
        }
        // A fan from the first corner, which is why the polygon must be convex: four corners give
        // (0, 1, 2) and (0, 2, 3).
        for (std::uint32_t i = 1; i + 1 < corners.size(); ++i) {
            mesh_.indices.insert(mesh_.indices.end(), {base, base + i, base + i + 1});
        }
    }
    void face(std::initializer_list<Vec3> corners) { face(std::span<const Vec3>(corners.begin(), corners.size())); }

    // Moves the mesh out, so a builder makes one mesh only; the bounds have to be computed before
    // that.
    MeshRef finish() {
        mesh_.finish();
        return std::make_shared<const Mesh>(std::move(mesh_));
    }

private:
    Mesh mesh_;
    Color color_;
};

// Shapes are built about y; these even permutations of the axes keep the winding.
Vec3 alongAxis(Vec3 p, Axis axis) {
    // The top point (0, 1, 0) becomes (1, 0, 0) for X and (0, 0, 1) for Z. Swapping just two axes
    // would turn every face inside out.
    switch (axis) {
        case Axis::X: return {p.y, p.z, p.x};
        case Axis::Y: return p;
        case Axis::Z: return {p.z, p.x, p.y};
    }
    return p;
}

const char* axisName(Axis axis) {
    switch (axis) {
        case Axis::X: return "x";
        case Axis::Y: return "y";
        case Axis::Z: return "z";
    }
    return "y";
}

// Points of a circle of `segments` in the x-z plane at height y, counter-clockwise seen from +y.
Vec3 rim(float radius, float y, int i, int segments) {
    // Starts at +z and turns towards +x: with 4 segments, i = 1 gives (radius, y, 0). i ==
    // segments comes back to the first point, apart from float rounding, which closes the ring.
    const float a = 2.0f * glm::pi<float>() * static_cast<float>(i) / static_cast<float>(segments);
    return {radius * std::sin(a), y, radius * std::cos(a)};
}

}  // namespace

MeshRef box(Vec3 size, Color color) {
    // A negative size would mirror the corners and turn the faces inward. With one size zero, the
    // four faces that collapse are dropped and two back-to-back faces remain.
    const Vec3 h = glm::abs(size) * 0.5f;
    FaceBuilder b("box", color);
    b.face({{h.x, -h.y, -h.z}, {h.x, h.y, -h.z}, {h.x, h.y, h.z}, {h.x, -h.y, h.z}});        // +x
    b.face({{-h.x, -h.y, h.z}, {-h.x, h.y, h.z}, {-h.x, h.y, -h.z}, {-h.x, -h.y, -h.z}});    // -x
    b.face({{-h.x, h.y, -h.z}, {-h.x, h.y, h.z}, {h.x, h.y, h.z}, {h.x, h.y, -h.z}});        // +y
    b.face({{-h.x, -h.y, h.z}, {-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, -h.y, h.z}});    // -y
    b.face({{-h.x, -h.y, h.z}, {h.x, -h.y, h.z}, {h.x, h.y, h.z}, {-h.x, h.y, h.z}});        // +z
    b.face({{h.x, -h.y, -h.z}, {-h.x, -h.y, -h.z}, {-h.x, h.y, -h.z}, {h.x, h.y, -h.z}});    // -z
    return b.finish();
}

MeshRef cylinder(float radius, float length, int segments, Axis axis, Color color) {
    segments = std::max(segments, 3);
    radius = std::abs(radius);
    const float h = std::abs(length) * 0.5f;
    FaceBuilder b(std::string("cylinder ") + axisName(axis), color);
    std::vector<Vec3> top;
    std::vector<Vec3> bottom;
    // One flat quad per segment, bottom edge first and then back along the top, so it winds
    // outward. With the two caps, 12 segments make 72 vertices and 44 triangles, since faces share
    // no vertices.
    for (int i = 0; i < segments; ++i) {
        const Vec3 a0 = rim(radius, -h, i, segments);
        const Vec3 a1 = rim(radius, -h, i + 1, segments);
        const Vec3 b0 = rim(radius, h, i, segments);
        const Vec3 b1 = rim(radius, h, i + 1, segments);
        b.face({alongAxis(a0, axis), alongAxis(a1, axis), alongAxis(b1, axis), alongAxis(b0, axis)});
        top.push_back(alongAxis(b0, axis));
        bottom.push_back(alongAxis(a0, axis));
    }
    // The rim runs counter-clockwise seen from +y: right for the top cap, reversed for the bottom.
    std::reverse(bottom.begin(), bottom.end());
    b.face(top);
    b.face(bottom);
    return b.finish();
}

MeshRef wheel(float radius, float width, Color color, int segments) {
    return cylinder(radius, width, segments, Axis::X, color);
}

MeshRef wedge(Vec3 size, Color color) {
    const Vec3 h = glm::abs(size) * 0.5f;
    FaceBuilder b("wedge", color);
    const Vec3 backBottomL{-h.x, -h.y, -h.z}, backBottomR{h.x, -h.y, -h.z};
    const Vec3 backTopL{-h.x, h.y, -h.z}, backTopR{h.x, h.y, -h.z};
    const Vec3 frontL{-h.x, -h.y, h.z}, frontR{h.x, -h.y, h.z};
    // The front edge has no height, so five faces close the shape. For a 2 x 2 x 2 wedge the
    // slope's normal is about (0, 0.71, 0.71).
    b.face({backBottomR, backBottomL, backTopL, backTopR});  // back, facing -z
    b.face({frontL, backBottomL, backBottomR, frontR});      // bottom, facing -y
    b.face({backTopL, frontL, frontR, backTopR});             // slope
    b.face({backBottomR, backTopR, frontR});                  // +x side
    b.face({backBottomL, frontL, backTopL});                  // -x side
    return b.finish();
}

MeshRef cone(float radius, float height, int segments, Color color, Axis axis) {
    segments = std::max(segments, 3);
    radius = std::abs(radius);
    const float h = std::abs(height) * 0.5f;
    FaceBuilder b(std::string("cone ") + axisName(axis), color);
    // The origin is halfway up, not on the base: height 2 puts the tip at 1 and the base at -1
    // along the axis.
    const Vec3 tip = alongAxis({0.0f, h, 0.0f}, axis);
    std::vector<Vec3> base;
    for (int i = 0; i < segments; ++i) {
        const Vec3 a0 = alongAxis(rim(radius, -h, i, segments), axis);
        const Vec3 a1 = alongAxis(rim(radius, -h, i + 1, segments), axis);
        // Each side triangle gets its own copy of the tip, so the sides stay flat-shaded up to the
        // point.
        b.face({a0, a1, tip});
        base.push_back(a0);
    }
    std::reverse(base.begin(), base.end());  // the base faces away from the tip
    b.face(base);
    return b.finish();
}

MeshRef merge(std::string name, std::span<const MeshPart> parts) {
    Mesh out;
    out.name = std::move(name);
    for (const MeshPart& part : parts) {
        if (!part.mesh) continue;
        const Mesh& m = *part.mesh;
        // Applied right to left: scale, rotate, move. The rotation is normalized because a
        // quaternion of another length would distort the part.
        const Mat4 model = glm::translate(Mat4{1.0f}, part.position) * glm::mat4_cast(glm::normalize(part.rotation)) *
                           glm::scale(Mat4{1.0f}, part.scale);
        // The inverse transpose keeps normals perpendicular under uneven scale: doubling x turns
        // the direction (1, 1, 0) into (0.5, 1, 0), not (2, 1, 0).
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(model)));
        // One negative scale factor mirrors the part; two, as in (-1, -1, 1), amount to a rotation
        // and need no correction.
        const bool mirrored = glm::determinant(glm::mat3(model)) < 0.0f;
        const auto base = static_cast<std::uint32_t>(out.positions.size());
        for (std::size_t i = 0; i < m.positions.size(); ++i) {
            out.positions.push_back(Vec3(model * Vec4(m.positions[i], 1.0f)));
            // A vertex without a normal gets straight up, and one without a colour counts as
            // white, so the output arrays stay the same length.
            const Vec3 n = i < m.normals.size() ? normalMatrix * m.normals[i] : Vec3{0.0f, 1.0f, 0.0f};
            const float len = glm::length(n);
            out.normals.push_back(len > 0.0f ? n / len : Vec3{0.0f, 1.0f, 0.0f});
            const Color c = i < m.colors.size() ? m.colors[i] : Color::white();
            out.colors.push_back({c.r * part.color.r, c.g * part.color.g, c.b * part.color.b, c.a * part.color.a});
        }
        const auto count = static_cast<std::uint32_t>(m.positions.size());
        // A mesh without indices is a plain list of triangles.
        const std::size_t corners = m.indices.empty() ? m.positions.size() : m.indices.size();
        const auto corner = [&m](std::size_t i) { return m.indices.empty() ? static_cast<std::uint32_t>(i) : m.indices[i]; };
        // Corners left over after the last full triangle are ignored: 7 corners give two
        // triangles.
        for (std::size_t i = 0; i + 2 < corners; i += 3) {
            std::array<std::uint32_t, 3> tri{corner(i), corner(i + 1), corner(i + 2)};
            // An index past this part's own vertices would, once shifted by base, reach into
            // another part's, so the whole triangle is dropped.
            if (std::any_of(tri.begin(), tri.end(), [count](std::uint32_t k) { return k >= count; })) continue;
            // Mirroring reverses the winding, and swapping two corners turns it back.
            if (mirrored) std::swap(tri[1], tri[2]);
            // Indices are shifted past the parts already added: after a 24-vertex box, the next
            // part's vertex 0 becomes 24.
            for (std::uint32_t k : tri) out.indices.push_back(base + k);
        }
    }
    // Bounds come last because they must cover the placed positions of every part.
    out.finish();
    return std::make_shared<const Mesh>(std::move(out));
}

MeshRef merge(std::string name, std::initializer_list<MeshPart> parts) {
    return merge(std::move(name), std::span<const MeshPart>(parts.begin(), parts.size()));
}

}  // namespace engine::meshes
