// Crashes a player can read: the crash view frames the bike and what it hit,
// that vehicle flashes, the rider comes off, and the tips make way.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "bike/rider_fall.hpp"
#include "content/ride_crash_view.hpp"
#include "platform/physics/collider.hpp"
#include "ride_view_check.hpp"
#include "traffic/traffic_car.hpp"

namespace {

using view_check::kShapes;

class RideCrash : public view_check::RealRide {
protected:
    // The vehicle the bike ran into: the one the crash stopped.
    engine::GameObject* stoppedVehicle() {
        for (engine::GameObject* v : active().findAllWithTag("trafficCar")) {
            const auto* car = v->getComponent<game::trafficCar>();
            if (car && car->speed == 0.0f) return v;
        }
        return nullptr;
    }

    struct Framing {
        bool crashed = false;
        bool found = false;     // the view knew the vehicle the crash stopped
        int framesSeen = 0;     // frames of the first second with both inside every screen shape
        int framesLooked = 0;
    };

    // One endless ride on `seed` with the throttle held, watched for a second after the crash.
    Framing crashOnSeed(std::uint64_t seed) {
        engine().random().reseed(seed);
        game::GamePlayController::single = true;
        ride();
        press(engine::PointerPhase::Down, "throttle");
        Framing f;
        f.crashed = rideToCrash(90.0);
        if (!f.crashed) return f;
        engine::GameObject* hit = stoppedVehicle();
        const auto* view = active().find("crashcamera")->getComponent<content::CrashView>();
        // The view frames a still copy of the vehicle: the vehicle removes itself 0.4 s after the hit.
        f.found = hit && view->hitVehicle() && view_check::drawnBounds(*hit) &&
                  glm::length(view_check::drawnBounds(*hit)->center - view_check::drawnBounds(*view->hitVehicle())->center) < 0.01f;
        engine::GameObject* bikeObject = active().find("small_truck");
        for (double t = 0.0; t < 1.0; t += 1.0 / 60.0) {
            engine().frame(1.0 / 60.0);
            ++f.framesLooked;
            const engine::Camera* lens = view_check::drawingCamera(active());
            const engine::GameObject* vehicle = view->hitVehicle();
            if (!lens || lens->gameObject().name() != "crashlens" || !vehicle || !bikeObject) continue;
            const auto bikeBox = view_check::drawnBounds(*bikeObject);
            const auto vehicleBox = view_check::drawnBounds(*vehicle);
            if (!bikeBox || !vehicleBox) continue;
            bool all = true;
            for (const engine::Vec2 shape : kShapes) {
                for (const engine::Bounds& b : {*bikeBox, *vehicleBox}) {
                    const auto on = view_check::project(*lens, b, shape);
                    all = all && on && on->inside(shape);
                }
            }
            if (all) ++f.framesSeen;
        }
        return f;
    }
};

// Twenty crashes, seeds 1 to 20, the throttle held: in at least 19 both stay on
// every screen shape for the whole first second.
TEST_F(RideCrash, TheCrashViewFramesTheBikeAndTheVehicleItHitForTheFirstSecond) {
    constexpr int seeds = 20;
    int framed = 0;
    for (int seed = 1; seed <= seeds; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const Framing f = crashOnSeed(static_cast<std::uint64_t>(seed));
        ASSERT_TRUE(f.crashed);
        EXPECT_TRUE(f.found) << "the view picked another vehicle than the one the bike hit";
        std::printf("seed %d: both in view in %d of %d frames\n", seed, f.framesSeen, f.framesLooked);
        if (f.found && f.framesSeen == f.framesLooked) ++framed;
    }
    std::printf("framed: %d of %d crashes\n", framed, seeds);
    EXPECT_GE(framed * 20, seeds * 19) << "fewer than 19 crashes in 20 framed";
    EXPECT_EQ(programmingErrors(), 0);
}

TEST_F(RideCrash, TheHitVehicleFlashesTheRiderComesOffAndAStillCopyOutlivesTheVehicle) {
    engine().random().reseed(2);
    game::GamePlayController::single = true;
    ride();
    press(engine::PointerPhase::Down, "throttle");
    ASSERT_TRUE(rideToCrash(90.0));
    ASSERT_NE(stoppedVehicle(), nullptr);
    const auto* view = active().find("crashcamera")->getComponent<content::CrashView>();
    engine::GameObject* bikeObject = active().find("small_truck");
    const auto* fall = bikeObject->getComponent<game::RiderFall>();
    ASSERT_NE(fall, nullptr);
    const engine::Vec3 seatedAt = bikeObject->transform().position();

    bool flashed = false;
    bool copied = false;
    float highest = 0.0f;
    for (int frame = 0; frame < 60; ++frame) {
        engine().frame(1.0 / 60.0);
        if (const engine::GameObject* v = view->hitVehicle()) {
            for (const engine::GameObject* part : v->children()) {
                const auto* r = part->getComponent<engine::MeshRenderer>();
                if (r && r->color.r > 1.0f) flashed = true;
            }
            if (const auto* r = v->getComponent<engine::MeshRenderer>(); r && r->color.r > 1.0f) flashed = true;
            if (!stoppedVehicle() && view_check::drawnBounds(*v)) copied = true;
        }
        if (const engine::GameObject* rider = fall->fallenFigure()) highest = std::max(highest, rider->transform().position().y);
    }
    EXPECT_TRUE(flashed);
    EXPECT_TRUE(copied) << "the vehicle removes itself 0.4 s after the hit; a copy keeps its place";
    EXPECT_EQ(active().find("crashsparks"), nullptr) << "the sparks are out after a moment";
    ASSERT_NE(fall->fallenFigure(), nullptr);
    EXPECT_TRUE(fall->fallenFigure()->activeInHierarchy());
    EXPECT_FALSE(bikeObject->child("body")->child("rider")->activeSelf()) << "the seat is empty";
    EXPECT_GT(highest, 2.0f) << "the rider is thrown up";
    EXPECT_GT(fall->fallenFigure()->transform().position().z, seatedAt.z + 2.0f) << "and on along the road";

    seconds(2.0);
    // Long after the flash the copy wears the vehicle's own colours.
    ASSERT_NE(view->hitVehicle(), nullptr);
    for (const engine::GameObject* part : view->hitVehicle()->children()) {
        EXPECT_EQ(part->getComponent<engine::MeshRenderer>()->color.r, 1.0f);
    }
}

TEST_F(RideCrash, TipsAndNoticesHideWhenTheRideEnds) {
    game::GamePlayController::single = true;
    ride();
    game::GamePlayController& c = controller();
    ASSERT_TRUE(c.menues[game::kBrakeHint]->activeSelf()) << "the first ride shows the control tip";
    bike()->gameover = true;
    frames(1);
    for (game::RidePanel slot : {game::kBrakeHint, game::kHornHint, game::kHeavyTrafficNotice, game::kHeavyTrafficInfo}) {
        EXPECT_FALSE(c.menues[slot]->activeSelf()) << slot;
    }
    c.menues[game::kHeavyTrafficNotice]->setActive(true);  // the density notice comes late: it waits for a ride that has ended
    frames(1);
    EXPECT_FALSE(c.menues[game::kHeavyTrafficNotice]->activeSelf());
}

}  // namespace
