// The ride's tips: each goes by itself on the player's first matching input,
// and one dismissed stays dismissed on later rides.

#include <gtest/gtest.h>

#include "ride_view_check.hpp"

namespace {

using game::GamePlayController;

// The tips are read from the controller's `menues` by their active state, while dismissals are
// checked in `store_`. Each test gets a new fixture and so a fresh store, but every ride within
// one test shares it.
class RideTips : public view_check::RealRide {
protected:
    bool controlsTip() { return controller().menues[game::kBrakeHint]->activeSelf(); }
    bool hornTip() { return controller().menues[game::kHornHint]->activeSelf(); }
    // Loads the ride again through `ride()`, which also points `controller()` at the new scene's
    // controller. `store_` is left alone, so flags saved by the earlier ride still count.
    void restart() {
        controller().onCommand("restart");
        frames(2);
        ride();
    }
};

TEST_F(RideTips, TheFirstTipGoesOnTheFirstSteerGasOrBrake) {
    // A pedal held, or (none) the phone tilted.
    for (const char* pedal : {"throttle", "brake", static_cast<const char*>(nullptr)}) {
        SCOPED_TRACE(pedal ? pedal : "tilt");
        // The three passes share one store, so the flag saved at the end of a pass is cleared
        // here; otherwise the next ride would start without the tip.
        game::rideSession = {};
        store_.setInt("platform.tip.controls", 0);
        GamePlayController::single = true;
        ride();
        engine().services().get<engine::Input>().setAcceleration({0.0f, 0.0f, 0.0f});
        seconds(1.0);
        ASSERT_TRUE(controlsTip());
        if (pedal) {
            press(engine::PointerPhase::Down, pedal);
        } else {
            engine().services().get<engine::Input>().setAcceleration({-0.6f, 0.0f, 0.0f});
        }
        frames(2);
        EXPECT_FALSE(controlsTip());
        EXPECT_TRUE(hornTip());
        EXPECT_EQ(store_.getInt("platform.tip.controls", 0), 1);
        // Both releases run whichever input the pass used, so pointer 1 is not left down for the
        // next ride.
        press(engine::PointerPhase::Up, "throttle");
        press(engine::PointerPhase::Up, "brake");
    }
}

TEST_F(RideTips, TheHornTipGoesOnTheFirstHornAndNeitherComesBack) {
    GamePlayController::single = true;
    ride();
    controller().onCommand("brakehint");  // OK on the first tip
    frames(1);
    ASSERT_TRUE(hornTip());
    press(engine::PointerPhase::Down, "horn");
    frames(2);
    press(engine::PointerPhase::Up, "horn");
    EXPECT_FALSE(hornTip());
    EXPECT_EQ(store_.getInt("hint", 0), 1);
    restart();
    frames(2);
    EXPECT_FALSE(controlsTip());
    EXPECT_FALSE(hornTip());
}

TEST_F(RideTips, AFirstTipDismissedStaysDismissedWhenTheRideEndsBeforeTheHornTip) {
    GamePlayController::single = true;
    ride();
    controller().onCommand("brakehint");
    frames(1);
    // Set directly, so no crash has to be ridden out.
    bike()->gameover = true;  // the ride ends with the horn tip still up
    frames(1);
    restart();
    frames(2);
    EXPECT_FALSE(controlsTip()) << "the dismissed tip came back";
    EXPECT_TRUE(hornTip()) << "the tip not yet seen shows instead";
}

}  // namespace
