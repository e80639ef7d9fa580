#include "platform/render/render_components.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/core/game_object.hpp"
#include "platform/core/transform.hpp"
#include "platform/log/log.hpp"

namespace engine {
namespace {

constexpr float kDefaultAspect = 16.0f / 9.0f;

using Plane = Camera::ViewVolume::Plane;

// Inside or touching: the box corner furthest along the normal is not behind the plane.
bool boxReaches(const Plane& plane, const Bounds& box) {
    const float reach = glm::dot(glm::abs(plane.normal), box.extents);
    return glm::dot(plane.normal, box.center) + plane.offset + reach >= 0.0f;
}

}  // namespace

bool Camera::ViewVolume::contains(const Bounds& worldBounds) const {
    return std::all_of(planes.begin(), planes.end(), [&](const Plane& p) { return boxReaches(p, worldBounds); });
}

Camera::ViewVolume Camera::viewVolume(float aspect) const {
    if (!(aspect > 0.0f) || !std::isfinite(aspect)) aspect = kDefaultAspect;
    const float fov = std::clamp(fieldOfView, 0.01f, 179.9f);
    const float tanV = std::tan(glm::radians(fov) * 0.5f);
    const float tanH = tanV * aspect;

    const Transform& t = transform();
    const Vec3 eye = t.position();
    const Quat rot = t.rotation();
    const Vec3 f = rot * kForward;
    const Vec3 r = rot * kRight;
    const Vec3 u = rot * kUp;

    // In camera space (x right, y up, z forward) the volume is |x| <= z tanH,
    // |y| <= z tanV, near <= z <= far; the side planes pass through the eye.
    const std::array<Vec3, 4> sides{f * tanH - r, f * tanH + r, f * tanV - u, f * tanV + u};
    return ViewVolume{{
        Plane{f, -(glm::dot(f, eye) + nearClip)},
        Plane{-f, glm::dot(f, eye) + farClip},
        Plane{sides[0], -glm::dot(sides[0], eye)},
        Plane{sides[1], -glm::dot(sides[1], eye)},
        Plane{sides[2], -glm::dot(sides[2], eye)},
        Plane{sides[3], -glm::dot(sides[3], eye)},
    }};
}

Bounds MeshRenderer::worldBounds() const {
    const std::uint64_t version = transform().version();
    if (version != cachedVersion_ || mesh != cachedMesh_) {
        cachedBounds_ = computeWorldBounds();
        cachedVersion_ = version;
        cachedMesh_ = mesh;
    }
    return cachedBounds_;
}

namespace {

// Far more than the rounding of either way of working out a box (a few units in the last
// place of the largest term), far less than anything a camera could tell apart.
constexpr float kQuickSlack = 1.0e-4f;

enum class Verdict { Inside, Outside, Unsure };

// The volume against a box known only up to the rounding of terms as large as `scale`.
Verdict judge(const Camera::ViewVolume& v, Vec3 center, Vec3 extents, Vec3 scale) {
    bool unsure = false;
    for (const Plane& p : v.planes) {
        const Vec3 n = glm::abs(p.normal);
        const float reach = glm::dot(p.normal, center) + p.offset + glm::dot(n, extents);
        const float slack = kQuickSlack * (glm::dot(n, scale) + std::abs(p.offset) + 1.0f);
        if (reach < -slack) return Verdict::Outside;
        if (!(reach > slack)) unsure = true;  // a NaN lands here too
    }
    return unsure ? Verdict::Unsure : Verdict::Inside;
}

}  // namespace

namespace {

thread_local std::uint64_t trackChangeCount = 0;

// A placement matrix's columns: its three (scaled) axes and its origin.
struct Columns {
    Vec3 c0, c1, c2, c3;
};
Columns columnsOf(const Mat4& m) { return {Vec3{m[0]}, Vec3{m[1]}, Vec3{m[2]}, Vec3{m[3]}}; }

}  // namespace

void MeshRenderer::setTrackVisibility(bool on) {
    if (on != trackVisibility_) ++trackChangeCount;
    trackVisibility_ = on;
}

std::uint64_t MeshRenderer::trackChanges() { return trackChangeCount; }

bool MeshRenderer::isVisible() const {
    if (!trackVisibility_ && !gameObject().hearsBecameInvisible()) {
        programmingError("isVisible() of a renderer the visibility pass does not test (setTrackVisibility)");
    }
    return visible_;
}

bool MeshRenderer::seenByAny(std::span<const Camera::ViewVolume> volumes) const {
    const auto exact = [&] {
        const Bounds box = worldBounds();
        return std::any_of(volumes.begin(), volumes.end(), [&](const Camera::ViewVolume& v) { return v.contains(box); });
    };
    const Transform& t = transform();
    if (!mesh || (t.version() == cachedVersion_ && mesh == cachedMesh_)) return exact();
    // The box of the moved mesh straight from the matrix: centre M·c, half-size |M|·e.
    const auto [c0, c1, c2, c3] = columnsOf(t.localToWorld());
    const Bounds& local = mesh->localBounds;
    const Vec3 center = c0 * local.center.x + c1 * local.center.y + c2 * local.center.z + c3;
    const Vec3 extents =
        glm::abs(c0) * local.extents.x + glm::abs(c1) * local.extents.y + glm::abs(c2) * local.extents.z;
    const Vec3 reachOfLocal = glm::abs(local.center) + local.extents;
    const Vec3 scale = glm::abs(c3) + glm::abs(c0) * reachOfLocal.x + glm::abs(c1) * reachOfLocal.y +
                       glm::abs(c2) * reachOfLocal.z;
    bool unsure = false;
    for (const Camera::ViewVolume& v : volumes) {
        switch (judge(v, center, extents, scale)) {
            case Verdict::Inside: return true;
            case Verdict::Outside: break;
            case Verdict::Unsure: unsure = true; break;
        }
    }
    return unsure ? exact() : false;
}

Bounds MeshRenderer::computeWorldBounds() const {
    const Transform& t = transform();
    if (!mesh) return Bounds{t.position(), Vec3{0.0f}};
    const Bounds& local = mesh->localBounds;
    // model * (corner, 1) for the eight corners, term by term in the order the matrix
    // product adds them ((x·c0 + y·c1) + (z·c2 + c3)), so the corners come out to the bit
    // as they did from the full product; each term is shared by four corners.
    const auto [c0, c1, c2, c3] = columnsOf(t.localToWorld());
    Vec3 xs[2];
    Vec3 ys[2];
    Vec3 zs[2];
    for (int k = 0; k < 2; ++k) {
        const float sign = k ? 1.0f : -1.0f;
        xs[k] = c0 * (local.center.x + sign * local.extents.x);
        ys[k] = c1 * (local.center.y + sign * local.extents.y);
        zs[k] = c2 * (local.center.z + sign * local.extents.z) + c3;
    }
    Vec3 lo{0.0f};
    Vec3 hi{0.0f};
    for (int i = 0; i < 8; ++i) {
        const Vec3 corner = (xs[i & 1] + ys[(i >> 1) & 1]) + zs[(i >> 2) & 1];
        lo = i == 0 ? corner : glm::min(lo, corner);
        hi = i == 0 ? corner : glm::max(hi, corner);
    }
    return Bounds{(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

}  // namespace engine
