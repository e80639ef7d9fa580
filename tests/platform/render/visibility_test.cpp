/*
 * Places cameras and boxes in a small engine, runs frames and checks which renderers count as seen
 * and when the became-invisible callback fires. The visibility pass compares renderers with the
 * enabled cameras during a frame, so a change to a transform or camera shows in the answers only
 * after frames() has run. Other tests skip the pass and ask a camera, a view volume or a
 * renderer's bounds directly. The last two compare the quick ways of working out bounds and
 * visibility with the exact results.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <optional>
#include <span>

#include "platform/core/behaviour.hpp"
#include "platform/render/mesh_library.hpp"
#include "platform/render/render_components.hpp"
#include "platform/render/render_settings.hpp"
#include "platform/render/visibility.hpp"
#include "testing/engine_fixture.hpp"

namespace {

using engine::Camera;
using engine::MeshRenderer;
using engine::Vec3;

// Having this component on an object also makes its renderer one that the pass tests, so adding a
// probe changes more than the counting.
class InvisibleProbe final : public engine::Behaviour<InvisibleProbe> {
public:
    int calls = 0;
    void onBecameInvisible() override { ++calls; }
};

// A camera at the origin looking along +z and a small box with a probe.
class VisibilityTest : public ::testing::Test, public testing_support::EngineFixture {
protected:
    // The pass is added before a test makes its objects, so it is there from the first frame.
    VisibilityTest() { engine().addSystem<engine::VisibilityPass>(); }

    Camera& camera(float fov = 60.0f) {
        Camera& cam = make("camera").addComponent<Camera>();
        cam.fieldOfView = fov;
        return cam;
    }
    // The size is the full edge length, so the default box reaches 0.5 from its centre. The probe
    // lets tests read isVisible() without setTrackVisibility.
    engine::GameObject& box(Vec3 at, float size = 1.0f) {
        engine::GameObject& o = make("box");
        o.transform().setPosition(at);
        o.addComponent<MeshRenderer>().mesh = engine::meshes::box(Vec3{size}, engine::Color::white());
        o.addComponent<InvisibleProbe>();
        return o;
    }
    // The component is used without a null check, so the object must already carry a probe.
    static int calls(const engine::GameObject& o) { return o.getComponent<InvisibleProbe>()->calls; }
    static bool visible(const engine::GameObject& o) { return o.getComponent<MeshRenderer>()->isVisible(); }
};

TEST_F(VisibilityTest, BoxLeavingBehindTheCameraGetsExactlyOneCallback) {
    camera();
    engine::GameObject& b = box({0, 0, 10});
    // The box has to be seen in a frame first, because the callback marks the change from seen to
    // unseen. The five unseen frames further down must still add just one call.
    frames(2);
    EXPECT_TRUE(visible(b));
    EXPECT_EQ(calls(b), 0);

    b.transform().setPosition({0, 0, -10});
    frames(5);
    EXPECT_FALSE(visible(b));
    EXPECT_EQ(calls(b), 1);

    // Seen again, then lost again: one more.
    b.transform().setPosition({0, 0, 10});
    frames(1);
    b.transform().setPosition({0, 0, -10});
    frames(3);
    EXPECT_EQ(calls(b), 2);
}

TEST_F(VisibilityTest, BoxNeverSeenGetsNothing) {
    camera();
    // Both positions are behind the camera, so there is no change from seen to unseen to report,
    // even though the box moves.
    engine::GameObject& b = box({0, 0, -10});
    frames(5);
    b.transform().setPosition({0, 0, -20});
    frames(5);
    EXPECT_FALSE(visible(b));
    EXPECT_EQ(calls(b), 0);
}

TEST_F(VisibilityTest, DisabledCameraSeesNothing) {
    Camera& cam = camera();
    cam.setEnabled(false);
    engine::GameObject& b = box({0, 0, 10});
    frames(3);
    EXPECT_FALSE(visible(b));
    EXPECT_EQ(calls(b), 0);

    cam.setEnabled(true);
    frames(1);
    EXPECT_TRUE(visible(b));
    // Switching the only camera off loses the box: that is leaving the view.
    cam.setEnabled(false);
    frames(2);
    EXPECT_FALSE(visible(b));
    EXPECT_EQ(calls(b), 1);

    // A camera on an inactive object sees nothing either.
    cam.setEnabled(true);
    // No frame runs between enabling the camera and deactivating its object, so the box is not
    // seen again in between.
    cam.gameObject().setActive(false);
    frames(2);
    EXPECT_FALSE(visible(b));
}

TEST_F(VisibilityTest, AnyEnabledCameraKeepsTheBoxSeen) {
    camera();
    Camera& back = camera();
    // Half a turn about y makes this camera look along -z. The box jumps from one view into the
    // other between two frames, so in no frame is it out of both.
    back.transform().setEulerAngles({0, 180, 0});
    engine::GameObject& b = box({0, 0, 10});
    frames(1);
    b.transform().setPosition({0, 0, -10});
    frames(3);
    EXPECT_TRUE(visible(b));
    EXPECT_EQ(calls(b), 0);
}

TEST_F(VisibilityTest, CallbackReachesEveryComponentOfTheRenderersObjectOnly) {
    camera();
    engine::GameObject& b = box({0, 0, 10});
    auto& second = b.addComponent<InvisibleProbe>();
    // A disabled component still gets the callback, while the child's probe does not, as the child
    // has no renderer of its own and the call does not travel down the hierarchy.
    second.setEnabled(false);
    engine::GameObject& child = make("child", &b);
    auto& childProbe = child.addComponent<InvisibleProbe>();
    frames(1);
    b.transform().setPosition({0, 0, -10});
    frames(1);
    EXPECT_EQ(calls(b), 1);
    EXPECT_EQ(second.calls, 1);
    EXPECT_EQ(childProbe.calls, 0);
}

// Only renderers whose answer is read are tested: a listener on the object, a listener
// added later, or setTrackVisibility. Asking one that is not tested is an error, not a stale answer.
TEST_F(VisibilityTest, OnlyRenderersSomeoneReadsAreTested) {
    camera();
    engine::GameObject& plain = make("plain");
    plain.transform().setPosition({0, 0, 10});
    auto& untested = plain.addComponent<MeshRenderer>();
    untested.mesh = engine::meshes::box(Vec3{1.0f}, engine::Color::white());
    // Running frames with an unread renderer is fine; it is the isVisible() call below that raises
    // the error count from 0 to 1.
    frames(2);
    EXPECT_EQ(programmingErrors(), 0);
    EXPECT_FALSE(untested.isVisible());
    EXPECT_EQ(programmingErrors(), 1);

    // The existing renderer is picked up on the next frame. The count of 1 at the end of the test
    // shows that the later reads raised no further error.
    plain.addComponent<InvisibleProbe>();
    frames(1);
    EXPECT_TRUE(untested.isVisible());
    plain.transform().setPosition({0, 0, -10});
    frames(1);
    EXPECT_EQ(calls(plain), 1);

    engine::GameObject& asked = make("asked");
    asked.transform().setPosition({0, 0, 10});
    auto& tracked = asked.addComponent<MeshRenderer>();
    tracked.mesh = engine::meshes::box(Vec3{1.0f}, engine::Color::white());
    tracked.setTrackVisibility(true);
    frames(1);
    EXPECT_TRUE(tracked.isVisible());
    EXPECT_EQ(programmingErrors(), 1);
}

// Boxes near the edge of the view volume: the field of view, the aspect ratio
// (from RenderSettings, else 16:9) and the clip planes decide.
TEST(VisibilityEdges, FieldOfViewAspectAndClipPlanesDecide) {
    struct Case {
        const char* what;
        float fov;
        std::optional<float> aspect;
        Vec3 at;
        bool seen;
    };
    // tan(30 deg) * 10 = 5.77 and tan(40 deg) * 10 = 8.39; a box 0.2 wide at 7 off axis.
    const Case cases[] = {
        {"above a 60 degree view", 60.0f, std::nullopt, {0, 7, 10}, false},
        {"inside an 80 degree view", 80.0f, std::nullopt, {0, 7, 10}, true},
        {"below a 60 degree view", 60.0f, std::nullopt, {0, -7, 10}, false},
        {"sideways in 16:9", 60.0f, std::nullopt, {7, 0, 10}, true},
        {"sideways in a square screen", 60.0f, 1.0f, {7, 0, 10}, false},
        {"sideways in a square screen, wide view", 80.0f, 1.0f, {-7, 0, 10}, true},
        {"closer than the near plane", 60.0f, std::nullopt, {0, 0, 0.1f}, false},
        {"beyond the far plane", 60.0f, std::nullopt, {0, 0, 1001}, false},
        {"just inside the far plane", 60.0f, std::nullopt, {0, 0, 999}, true},
    };
    // The field of view is vertical, and the aspect ratio widens it sideways: at depth 10 a 60
    // degree view reaches 5.77 up and 5.77 * 16 / 9 = 10.26 sideways. The box's nearest edge is at
    // 6.9, so it is seen sideways in 16:9 but not in a square view.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new engine for each case keeps cameras and settings of earlier cases from having a
        // say.
        testing_support::EngineFixture fx;
        fx.engine().addSystem<engine::VisibilityPass>();
        // Without an aspect in the case the settings system is not added at all, which exercises
        // the 16:9 fallback.
        if (c.aspect) fx.engine().addSystem<engine::RenderSettings>().aspect = *c.aspect;
        fx.make("camera").addComponent<Camera>().fieldOfView = c.fov;
        engine::GameObject& b = fx.make("box");
        b.transform().setPosition(c.at);
        auto& r = b.addComponent<MeshRenderer>();
        r.mesh = engine::meshes::box(Vec3{0.2f}, engine::Color::white());
        r.setTrackVisibility(true);  // no listener here: ask for the answer
        fx.frames(1);
        EXPECT_EQ(b.getComponent<MeshRenderer>()->isVisible(), c.seen);
    }
}

TEST_F(VisibilityTest, CameraPlacementAndBoxSizeCount) {
    Camera& cam = camera();
    cam.transform().setPosition({100, 0, 0});
    cam.transform().setEulerAngles({0, 90, 0});  // looking along +x
    const Camera& c = cam;
    // The braces hold a centre and half sizes. This box is 10 ahead of the turned camera, the next
    // one 10 behind it.
    EXPECT_TRUE(c.sees({{110, 0, 0}, {0.1f, 0.1f, 0.1f}}, 16.0f / 9.0f));
    EXPECT_FALSE(c.sees({{90, 0, 0}, {0.1f, 0.1f, 0.1f}}, 16.0f / 9.0f));
    // Centre outside the view, but the box is wide enough to reach into it.
    EXPECT_FALSE(c.sees({{110, 0, 20}, {1, 1, 1}}, 16.0f / 9.0f));
    // At depth 10 the view reaches 10.26 to the side. A half size of 1 leaves the box's edge at
    // 19, outside; a half size of 15 brings it in to 5.
    EXPECT_TRUE(c.sees({{110, 0, 20}, {1, 1, 15}}, 16.0f / 9.0f));
}

TEST(MeshRendererBounds, FollowTheObjectsWorldPlacement) {
    testing_support::EngineFixture fx;
    engine::GameObject& parent = fx.make("parent");
    parent.transform().setPosition({10, 0, 0});
    engine::GameObject& o = fx.make("o", &parent);
    o.transform().setLocalPosition({0, 5, 0});
    o.transform().setLocalEulerAngles({0, 45, 0});
    o.transform().setLocalScale({2, 1, 2});
    auto& r = o.addComponent<MeshRenderer>();

    // Without a mesh the bounds shrink to a point at the object's world position: the parent's 10
    // in x plus the local 5 in y.
    const engine::Bounds empty = r.worldBounds();
    EXPECT_NEAR(glm::distance(empty.center, Vec3(10, 5, 0)), 0.0f, 1e-5f);
    EXPECT_EQ(empty.extents, Vec3(0.0f));

    // The mesh is set after the bounds were already asked for once, so the empty answer must not
    // stick.
    r.mesh = engine::meshes::box({2, 2, 2}, engine::Color::white());
    const engine::Bounds b = r.worldBounds();
    EXPECT_NEAR(glm::distance(b.center, Vec3(10, 5, 0)), 0.0f, 1e-5f);
    const float diagonal = 2.0f * std::sqrt(2.0f);  // a 4 x 4 square turned by 45 degrees
    EXPECT_NEAR(b.extents.x, diagonal, 1e-4f);
    EXPECT_NEAR(b.extents.y, 1.0f, 1e-4f);
    EXPECT_NEAR(b.extents.z, diagonal, 1e-4f);
}

// Visibility decides game events, so a renderer's bounds must stay exactly what the full
// matrix product gives (to the bit), however they are cached or worked out.
TEST_F(VisibilityTest, WorldBoundsMatchTheFullProductToTheBitAndFollowMoves) {
    engine::GameObject& parent = make("parent");
    // Uneven numbers at both levels make nearly every product round, so a different order of
    // operations would likely show in the last bits.
    parent.transform().setPosition({3.3f, -1.7f, 12.9f});
    parent.transform().setEulerAngles({13.0f, 71.0f, -8.5f});
    parent.transform().setLocalScale({1.5f, 0.75f, 2.25f});
    engine::GameObject& o = make("wheel", &parent);
    o.transform().setLocalPosition({0.37f, 0.11f, -2.9f});
    o.transform().setLocalEulerAngles({0.0f, 0.0f, 33.3f});
    auto& renderer = o.addComponent<MeshRenderer>();
    renderer.mesh = engine::meshes::box(Vec3{0.7f, 1.3f, 0.2f}, engine::Color::white());

    // Captures by reference and reads the matrix and mesh anew on each call, so the same lambda
    // serves as the reference after the parent turns and after the mesh changes.
    const auto fullProduct = [&] {
        const engine::Mat4 model = o.transform().localToWorld();
        const engine::Bounds& local = renderer.mesh->localBounds;
        Vec3 lo{0.0f};
        Vec3 hi{0.0f};
        for (int i = 0; i < 8; ++i) {
            // The three bits of i pick the corner: i = 5 is binary 101, giving +x, -y, +z.
            const Vec3 sign{(i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f};
            const Vec3 corner = Vec3(model * engine::Vec4(local.center + sign * local.extents, 1.0f));
            // The first corner starts the range; starting from the zero vectors would pull the
            // origin into the box.
            lo = i == 0 ? corner : glm::min(lo, corner);
            hi = i == 0 ? corner : glm::max(hi, corner);
        }
        return engine::Bounds{(lo + hi) * 0.5f, (hi - lo) * 0.5f};
    };
    // Comparing bytes is stricter than ==, which treats 0.0 and -0.0 as equal.
    const auto same = [](const engine::Bounds& a, const engine::Bounds& b) {
        return std::memcmp(&a.center, &b.center, sizeof(Vec3)) == 0 && std::memcmp(&a.extents, &b.extents, sizeof(Vec3)) == 0;
    };
    EXPECT_TRUE(same(renderer.worldBounds(), fullProduct()));
    // Only the parent turns; the renderer's own local transform stays as it was, so the change has
    // to arrive through the hierarchy.
    parent.transform().rotate(Vec3{0, 1, 0}, 17.0f);
    EXPECT_TRUE(same(renderer.worldBounds(), fullProduct())) << "a move of the parent reaches the cached bounds";
    renderer.mesh = engine::meshes::box(Vec3{2.0f}, engine::Color::white());
    EXPECT_TRUE(same(renderer.worldBounds(), fullProduct())) << "so does a new mesh";
}

// A moved renderer is first judged by a box worked out straight from its matrix; close to a
// plane that must give way to the exact bounds, so the answer never differs from theirs.
TEST_F(VisibilityTest, AMovedRendererIsSeenExactlyWhenItsExactBoundsAre) {
    // Neighbouring floats near 18000 are about 0.002 apart, so rounding in world positions is
    // larger than a sweep step of 0.0005.
    constexpr float kFarAway = 18000.0f;  // ten minutes down the road: coarse floats
    Camera& cam = camera();
    cam.transform().setPosition({0.0f, 0.0f, kFarAway});
    // Taken once, after the camera is placed, and used for all sweeps; the camera must not move
    // from here on.
    const Camera::ViewVolume volume = cam.viewVolume(16.0f / 9.0f);
    engine::GameObject& parent = make("car");
    parent.transform().setEulerAngles({0.0f, 8.0f, 0.0f});
    engine::GameObject& o = make("wheel", &parent);
    o.transform().setLocalPosition({0.9f, 0.4f, 1.6f});
    o.transform().setLocalScale({1.0f, 1.2f, 0.8f});
    auto& renderer = o.addComponent<MeshRenderer>();
    renderer.mesh = engine::meshes::box(Vec3{0.7f, 1.3f, 0.4f}, engine::Color::white());

    // Half the view's width at depth 30: 30 * 0.577 * 16 / 9 is about 30.8. The side sweep runs
    // from 2 before that to 2 past it.
    const float sideAtDepth30 = 30.0f * std::tan(glm::radians(30.0f)) * 16.0f / 9.0f;
    struct Sweep {
        const char* plane;
        Vec3 from;
        Vec3 step;
    };
    for (const Sweep& sweep : {Sweep{"side", {sideAtDepth30 - 2.0f, 0.0f, kFarAway + 30.0f}, {0.0005f, 0.0f, 0.0f}},
                               Sweep{"near", {0.0f, 0.0f, kFarAway - 2.0f}, {0.0f, 0.0f, 0.0005f}},
                               Sweep{"far", {0.0f, 0.0f, kFarAway + 998.0f}, {0.0f, 0.0f, 0.0005f}}}) {
        SCOPED_TRACE(sweep.plane);
        int seen = 0;
        int unseen = 0;
        for (int i = 0; i <= 8000; ++i) {
            // The position is worked out from the start at each step. Adding 0.0005 repeatedly to
            // a z near 18000 would round back to the same float and the car would never move. Step
            // 8000 lies 4 units from the start.
            parent.transform().setPosition(sweep.from + sweep.step * static_cast<float>(i));
            parent.transform().rotate(Vec3{0.0f, 0.0f, 1.0f}, 0.37f);  // the wheel turns as it goes
            // Asked straight after the move and before worldBounds(), so the exact bounds for this
            // placement have not yet been requested when the quick answer is given.
            const bool quick = renderer.seenByAny(std::span(&volume, 1));
            const bool exact = volume.contains(renderer.worldBounds());
            // Stops at the first mismatch, as one step in disagreement is enough and thousands
            // could follow.
            ASSERT_EQ(quick, exact) << "at step " << i;
            ++(exact ? seen : unseen);
        }
        // Both answers must occur, or the sweep never crossed its plane and the agreement would
        // prove little.
        EXPECT_GT(seen, 0);
        EXPECT_GT(unseen, 0);
    }
}

}  // namespace
