// The visibility pass runs every frame: once its scratch vectors have grown it
// must not allocate. Counts global operator new while the pass runs.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "platform/core/behaviour.hpp"
#include "platform/render/mesh_library.hpp"
#include "platform/render/render_components.hpp"
#include "platform/render/render_settings.hpp"
#include "platform/render/visibility.hpp"
#include "testing/counting_new.hpp"
#include "testing/engine_fixture.hpp"

namespace {

using allocationCount::allocations;
using allocationCount::counting;

class Flicker final : public engine::Behaviour<Flicker> {
public:
    int calls = 0;
    void onBecameInvisible() override { ++calls; }
};

TEST(VisibilityPassAllocations, SteadyFramesAllocateNothing) {
    // The counter itself sees allocations (a replaced operator new is in use).
    counting = true;
    auto probe = std::make_unique<int>(1);
    counting = false;
    ASSERT_EQ(allocations.exchange(0), 1);

    testing_support::EngineFixture fx;
    auto& pass = fx.engine().addSystem<engine::VisibilityPass>();
    fx.engine().addSystem<engine::RenderSettings>();
    fx.make("camera").addComponent<engine::Camera>();
    fx.make("second camera").addComponent<engine::Camera>().setEnabled(false);
    const engine::MeshRef mesh = engine::meshes::box({1, 1, 1}, engine::Color::white());
    std::vector<engine::GameObject*> boxes;
    for (int i = 0; i < 20; ++i) {
        engine::GameObject& o = fx.make("box");
        o.transform().setPosition({static_cast<float>(i % 5), 0, 10});
        o.addComponent<engine::MeshRenderer>().mesh = mesh;
        o.addComponent<Flicker>();
        boxes.push_back(&o);
    }
    // Warm up with every box leaving the view once, so the scratch space has grown.
    fx.frames(1);
    for (auto* o : boxes) o->transform().setPosition({0, 0, -10});
    fx.frames(1);
    for (auto* o : boxes) o->transform().setPosition({0, 0, 10});
    fx.frames(1);

    for (auto* o : boxes) o->transform().setPosition({0, 0, -10});
    counting = true;
    for (int i = 0; i < 10; ++i) pass.visibility(fx.engine());
    counting = false;
    EXPECT_EQ(allocations.load(), 0);
    EXPECT_EQ(boxes.front()->getComponent<Flicker>()->calls, 2);
}

}  // namespace
