// Determinism in one process: two engines built alike, fed the same seed, the same
// frame lengths and the same inputs, must agree on the state hash after every
// frame. The scene has what a ride has: falling and tumbling bodies, objects
// made and removed on timers, routines that wait random times, a transform
// driven by input. The end state is pinned as well, so a compiler or a machine
// that rounds differently (a fused multiply-add) shows here, not only in a replay.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/behaviour.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/scene.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/time/engine.hpp"
#include "platform/time/state_hash.hpp"

using namespace engine;

namespace {

// Drops a crate at a random spot on a timer; each crate leaves after a few
// seconds. A routine nudges the newest crate now and then. No crate is set
// spinning or turned to a random angle: those go through the C library's sin and
// cos, which the browser's library rounds unlike glibc for some arguments, and
// with them the wasm and the x86-64 end states parted.
class Dropper final : public Behaviour<Dropper> {
public:
    void start() override {
        invokeRepeating("drop", 0.1, 0.3);
        startCoroutine("nudge");
    }
    void drop() {
        GameObject& crate = scene().createObject("crate");
        crate.transform().setPosition({random().rangeFloat(-4.0f, 4.0f), random().rangeFloat(3.0f, 8.0f), 0.0f});
        crate.addComponent<BoxCollider>().setSize({1.0f, 1.0f, 1.0f});
        auto& body = crate.addComponent<Rigidbody>();
        body.setUseGravity(true);
        body.setDrag(0.1f);
        newest_ = &body;
        scene().destroy(crate, 2.0 + random().rangeFloat(0.0f, 2.0f));
    }
    Routine nudge() {
        for (;;) {
            co_await wait(random().rangeFloat(0.05f, 0.5f));
            if (newest_ && !newest_->gameObject().removalPending()) {
                newest_->addForce({random().rangeFloat(-5.0f, 5.0f), 4.0f, 0.0f}, ForceMode::Impulse);
            }
        }
    }
    static constexpr auto methods = MethodTable{
        method("drop", &Dropper::drop),
        method("nudge", &Dropper::nudge),
    };

private:
    Rigidbody* newest_ = nullptr;
};

// A player-like box steered by the frame's input, moved through its transform.
class Steered final : public Behaviour<Steered> {
public:
    float tilt = 0.0f;
    void fixedUpdate() override {
        transform().translate(Vec3{tilt * 6.0f, 0.0f, 5.0f} * time().deltaTime(), Space::World);
    }
};

struct World {
    std::unique_ptr<Engine> engine;
    Steered* player = nullptr;

    explicit World(std::uint64_t seed) : engine(std::make_unique<Engine>(EngineConfig{.seed = seed})) {
        engine->addSystem<PhysicsWorld>();
        engine->scenes().add(0, "world", [this](Scene& s) {
            GameObject& floor = s.createObject("floor");
            floor.addComponent<BoxCollider>().setSize({20.0f, 1.0f, 400.0f});
            floor.transform().setPosition({0.0f, -0.5f, 0.0f});
            s.createObject("dropper").addComponent<Dropper>();
            GameObject& p = s.createObject("player");
            p.transform().setPosition({0.0f, 0.5f, -10.0f});
            p.addComponent<BoxCollider>().setSize({1.0f, 1.0f, 2.0f});
            player = &p.addComponent<Steered>();
        });
        engine->scenes().loadNow(0);
    }
};

// A frame's length as a window would see it: 60 fps with jitter, now and then a
// long frame that meets the cap on fixed steps. Only divisions, which round alike
// everywhere (a libm's sin does not).
double frameLength(int frame) {
    if (frame % 97 == 96) return 0.4;
    constexpr double kRates[] = {60.0, 55.0, 60.0, 72.0, 48.0, 60.0, 65.0};
    return 1.0 / kRates[frame % 7];
}
float tiltAt(int frame) { return static_cast<float>(frame % 80 - 40) / 40.0f; }

std::vector<std::uint64_t> run(std::uint64_t seed, int frames) {
    World w(seed);
    std::vector<std::uint64_t> hashes;
    for (int f = 0; f < frames; ++f) {
        w.player->tilt = tiltAt(f);
        w.engine->frame(frameLength(f));
        hashes.push_back(stateHash(*w.engine));
    }
    return hashes;
}

constexpr int kFrames = 600;

TEST(Determinism, TwoEnginesWithTheSameSeedAndInputsAgreeAfterEveryFrame) {
    const std::vector<std::uint64_t> a = run(1, kFrames);
    const std::vector<std::uint64_t> b = run(1, kFrames);
    for (int f = 0; f < kFrames; ++f) ASSERT_EQ(a[f], b[f]) << "frame " << f;

    // The hash sees the difference a seed makes, and the scene moves.
    const std::vector<std::uint64_t> other = run(2, kFrames);
    EXPECT_NE(a.back(), other.back());
    EXPECT_NE(a[kFrames / 2], a.back());

    // Pinned on x86-64 (gcc and clang) and wasm alike. When a change to
    // the engine's arithmetic moves it on purpose, update it and say why in the commit.
    EXPECT_EQ(a.back(), 0x083011b77d466b86ull) << std::hex << a.back();
}

}  // namespace
