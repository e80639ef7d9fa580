// A wheelie the player can see: the nose rises clearly in the side view while
// the back wheel stays on the road, and the bike comes down level after it.

#include <gtest/gtest.h>

#include <cmath>

#include "ride_view_check.hpp"

namespace {

class RideWheelie : public view_check::RealRide {
protected:
    engine::Vec2 onScreen(const engine::Camera& camera, engine::Vec3 p) {
        const auto box = view_check::project(camera, engine::Bounds{p, engine::Vec3{0.0f}}, {1280.0f, 720.0f});
        EXPECT_TRUE(box);
        return box ? box->min : engine::Vec2{0.0f};
    }
    // The nose's rise as the side view shows it: the line from the back wheel's centre to the front one's.
    float noseOnScreen() {
        const auto* camera = controller().camPosition[0]->getComponent<engine::Camera>();
        engine::GameObject* bikeObject = active().find("small_truck");
        const engine::Vec2 back = onScreen(*camera, bikeObject->child("wheelB")->transform().position());
        const engine::Vec2 front = onScreen(*camera, bikeObject->child("wheelF")->transform().position());
        return glm::degrees(std::atan2(back.y - front.y, std::abs(front.x - back.x)));
    }
};

TEST_F(RideWheelie, TheNoseRisesClearlyOnTheBackWheelAndComesDownAfter) {
    game::GamePlayController::single = true;
    ride("grass", 1);  // the free bike rides without wheelies
    seconds(1.0);
    controller().onCommand("chnageCamera");  // the side view
    frames(1);
    // The side view looks down the road a little, so even a level bike's line leans on screen.
    const float level = noseOnScreen();
    press(engine::PointerPhase::Down, "wheelie");
    press(engine::PointerPhase::Up, "wheelie");
    engine::GameObject* bikeObject = active().find("small_truck");
    const float radius = content::bikeLayout(1).wheelRadius;
    for (int step = 0; step < 6; ++step) {
        seconds(0.5);
        SCOPED_TRACE(testing::Message() << 0.5 * (step + 1) << " s into the wheelie");
        EXPECT_GE(noseOnScreen() - level, 15.0f);
        const float backWheelLow = bikeObject->child("wheelB")->transform().position().y - radius;
        EXPECT_NEAR(backWheelLow, 0.0f, 0.05f) << "the back wheel leaves the road or sinks into it";
        const engine::Vec3 up = bikeObject->child("body")->transform().rotation() * engine::kUp;
        EXPECT_GT(glm::degrees(std::acos(glm::clamp(up.y, -1.0f, 1.0f))), 15.0f) << "the body stays level";
    }
    seconds(1.5);
    EXPECT_NEAR(noseOnScreen(), level, 2.0f) << "down again after the stunt";
    EXPECT_NEAR(bikeObject->child("wheelB")->transform().position().y, radius, 0.01f);
}

}  // namespace
