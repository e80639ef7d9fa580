// The ghost of the kept best ride: the bike it was ridden on, see-through, on its
// track, gone when the track or the ride ends; none without a track or with ghosts off.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/ghost_rider.hpp"
#include "content/ride_tuning.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/time/state_hash.hpp"
#include "replay/replay_codec.hpp"
#include "ride_view_check.hpp"

namespace {

using content::GhostRider;

// A kept ride on bike `carno` whose track rides 10 units a sample up the road, a
// little to the right each time, for `samples` samples.
std::vector<std::uint8_t> keptRide(int carno, int samples) {
    replay::ReplayHeader h;
    h.bike = carno;
    replay::ReplayWriter w;
    w.begin(h);
    w.frame(1.0 / 60.0, 0.0f, {});
    const engine::Vec3 start = content::ride_tuning::kBikeStart;
    for (int i = 0; i < samples; ++i) {
        w.pose({start.x + 0.5f * static_cast<float>(i), 0.0f, start.z + 10.0f * static_cast<float>(i), 4.0f, i < 5 ? -19.0f : 0.0f});
    }
    return w.finish(std::vector<std::string>{}, {.score = 50, .hash = 0, .finished = true});
}

class Ghost : public view_check::RealRide {
protected:
    GhostRider& ghost() { return *active().find("ghost")->getComponent<GhostRider>(); }
};

TEST_F(Ghost, TheKeptRidesBikeRidesItsTrackSeeThroughUntilTheTrackEnds) {
    ASSERT_TRUE(store_.keepRide("oneway", 50, keptRide(3, 21)));
    game::GamePlayController::single = true;
    ride("grass", 0);
    engine::GameObject* model = ghost().model();
    ASSERT_NE(model, nullptr);

    frames(60);  // one second of ride time: sample 10
    ASSERT_TRUE(model->activeInHierarchy());
    const engine::Vec3 start = content::ride_tuning::kBikeStart;
    const engine::Vec3 at = model->transform().position();
    EXPECT_NEAR(at.x, start.x + 5.0f, 0.05f);
    EXPECT_NEAR(at.z, start.z + 100.0f, 0.05f);
    const replay::PoseSample pose = content::poseOf(*model);
    EXPECT_NEAR(pose.yaw, 4.0f, 0.05f);
    EXPECT_NEAR(pose.lean, 0.0f, 0.05f);

    // The bike of the kept ride, not the player's; every part see-through, untouchable,
    // out of the state hash and out of reach of lookups by name.
    const engine::GameObject* keptBike = controller().playercar[3].get();
    ASSERT_NE(keptBike, nullptr);
    EXPECT_EQ(model->child("ghost.body")->getComponent<engine::MeshRenderer>()->mesh->name,
              keptBike->child("body")->getComponent<engine::MeshRenderer>()->mesh->name + " (ghost)");
    int parts = 0;
    const auto visit = [&](const auto& self, const engine::GameObject& o) -> void {
        EXPECT_TRUE(o.compareTag(engine::kOverlayTag)) << o.name();
        EXPECT_TRUE(o.name().starts_with("ghost.")) << o.name();
        EXPECT_EQ(o.getComponent<engine::BoxCollider>(), nullptr) << o.name();
        EXPECT_EQ(o.getComponent<engine::Rigidbody>(), nullptr) << o.name();
        if (const auto* r = o.getComponent<engine::MeshRenderer>()) {
            EXPECT_TRUE(r->seeThrough()) << o.name();
            ++parts;
        }
        for (const engine::GameObject* c : o.children()) self(self, *c);
    };
    visit(visit, *model);
    EXPECT_GT(parts, 3);

    seconds(1.2);  // past the last sample at 2 s
    EXPECT_FALSE(model->activeSelf());
}

TEST_F(Ghost, TheGhostGoesWhenTheRideEnds) {
    ASSERT_TRUE(store_.keepRide("oneway", 50, keptRide(0, 600)));
    game::GamePlayController::single = true;
    ride("grass", 0);
    frames(30);
    ASSERT_TRUE(ghost().model()->activeSelf());
    controller().playercar[0]->getComponent<game::playerBIKEControl>()->gameover = true;
    frames(2);
    ASSERT_TRUE(controller().rideEnded());
    EXPECT_FALSE(ghost().model()->activeSelf());
}

TEST_F(Ghost, NoGhostWithoutATrackOfThisWayOfPlayingOrWithGhostsOff) {
    std::vector<std::uint8_t> damaged = keptRide(0, 20);
    damaged[damaged.size() / 2] ^= 0x40;
    const struct {
        const char* what;
        const char* key;
        std::vector<std::uint8_t> bytes;
        int ghosts;
    } cases[] = {
        // First, while nothing is kept for the one-way road; each after it replaces that one.
        {"another way of playing's ride", "twoway", keptRide(0, 20), 1},
        {"ghosts off", "oneway", keptRide(0, 20), 0},
        {"a ride without a track", "oneway", keptRide(0, 0), 1},
        {"a damaged ride", "oneway", damaged, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(store_.keepRide(c.key, 50, c.bytes));
        store_.setInt("platform.ghost", c.ghosts);
        game::rideSession = {};
        game::GamePlayController::single = true;
        ride("grass", 0);
        frames(30);
        EXPECT_EQ(ghost().model(), nullptr);
    }
}

// The pose the track keeps is the pose a model shows: the wheelie's lift and a turn.
TEST(GhostPose, AModelPlacedAtAPoseShowsThatPose) {
    testing_support::EngineFixture fx;
    engine::GameObject& model = content::buildBikeModel(fx.scene(), 0);
    for (const replay::PoseSample& p : {replay::PoseSample{1.0f, 0.0f, 30.0f, -3.021f, -19.0f},
                                        replay::PoseSample{-9.0f, 0.5f, 1000.0f, 12.0f, 0.0f},
                                        replay::PoseSample{0.0f, 0.0f, 0.0f, 179.0f, 10.0f}}) {
        content::placeAt(model, p);
        const replay::PoseSample back = content::poseOf(model);
        EXPECT_NEAR(back.x, p.x, 1e-4f);
        EXPECT_NEAR(back.z, p.z, 1e-3f);
        EXPECT_NEAR(back.yaw, p.yaw, 1e-3f);
        EXPECT_NEAR(back.lean, p.lean, 1e-3f);
    }
}

}  // namespace
