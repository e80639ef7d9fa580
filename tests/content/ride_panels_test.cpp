// The ride's panels in one style, saying how the ride went: dark text on the
// bright buttons, the best-score badge inside its card, the cash the ride
// earned, why a level failed and how far it got, and a course bar that fills.

#include <gtest/gtest.h>

#include <string>

#include "ride_view_check.hpp"

namespace {

using game::GamePlayController;

// Plays rides to their end and reads what the result panel, the pause panel and the course bar
// then show. A ride is ended by setting the bike's gameover or by letting the countdown run out,
// and untilResult() steps frames until the panel is up and time stands still. A frozen time scale
// and the static level values outlast a ride, so rideLevel() sets both anew before it loads the
// next one.
class RidePanels : public view_check::RealRide {
protected:
    std::string text(const char* name) {
        engine::GameObject* o = active().find(name);
        return o ? o->getComponent<engine::Text>()->text() : std::string("(hidden)");
    }
    // Has no check for a missing object, so the caller must know that the element is on screen.
    engine::Rect rectOf(const char* name) { return active().find(name)->getComponent<engine::RectTransform>()->rect(); }
    // Puts the level values in place before ride(), which builds the scene from them. Every level
    // is ridden with the one-way time trial flag here, whatever its number.
    void rideLevel(int level, int seconds) {
        GamePlayController::levelsmode = GamePlayController::levelscheck = true;
        GamePlayController::timetrail100 = true;
        GamePlayController::levelnum = level;
        GamePlayController::leveltime = seconds;
        engine().time().setTimeScale(1.0f);  // as RETRY and MENU leave a frozen result
        ride();
    }
    // Waits for both the panel and a time scale of zero, so that texts are read once the result
    // has come to rest. The limit is simulated time: 10.0 allows about 600 frames.
    bool untilResult(double limit) {
        for (double t = 0.0; t < limit; t += 1.0 / 60.0) {
            frames(1);
            if (controller().menues[game::kResultPanel]->activeInHierarchy() && engine().time().timeScale() == 0.0f) return true;
        }
        return false;
    }
};

TEST_F(RidePanels, AnEndlessCrashShowsTheCashItEarnedAndTheBadgeInsideTheCard) {
    GamePlayController::single = true;
    // Starting with 100 in the bank makes the total differ from the gain. A bank of 350 afterwards
    // must show "350" and "+250".
    store_.setInt("lastscore", 100);
    ride();
    seconds(2.0);
    bike()->gameover = true;
    ASSERT_TRUE(untilResult(10.0));
    const int cash = store_.getInt("lastscore", 0);
    EXPECT_EQ(text("finalScores"), std::to_string(cash));
    EXPECT_EQ(text("cashgain"), "+" + std::to_string(cash - 100));
    EXPECT_EQ(text("outcome"), "CRASHED!");

    ASSERT_NE(active().find("highestscore"), nullptr) << "a first ride beats an empty record";
    const engine::Rect badge = rectOf("highestscore");
    const engine::Rect card = rectOf("resultcard");
    // Both opposite corners inside the card mean that the whole badge is inside.
    EXPECT_TRUE(card.contains(badge.min) && card.contains(badge.max)) << "the badge sticks out of its card";
    EXPECT_FALSE(badge.contains(rectOf("totalscore").center())) << "over the score it celebrates";

    // One style: dark labels on the orange and green buttons of both panels.
    controller().menues[game::kPausePanel]->setActive(true);
    int buttons = 0;
    for (engine::Component* c : active().components()) {
        const auto* b = dynamic_cast<const engine::Button*>(c);
        if (!b || !b->isActiveAndEnabled()) continue;
        const engine::GameObject* l = b->gameObject().child("Label");
        const auto* background = b->gameObject().getComponent<engine::Image>();
        if (!l || !background || background->color.r + background->color.g < 1.0f) continue;  // bright buttons only
        ++buttons;
        const engine::Color t = l->getComponent<engine::Text>()->color;
        // The three channels together must stay below 0.6, an average below 0.2 each.
        EXPECT_LT(t.r + t.g + t.b, 0.6f) << b->gameObject().name() << " has light text on a bright button";
    }
    // Guards the loop itself: if the filter matched no buttons, the colour checks would pass
    // without looking at anything.
    EXPECT_GE(buttons, 8) << "the horn, RESUME, RESTART, GARAGE, MENU and RETRY, GARAGE, MENU";
}

TEST_F(RidePanels, ATimeTrialThatRunsOutIsNotShownAsAFailure) {
    GamePlayController::timetrail100 = true;
    ride();
    // Cuts the countdown to three so that the ride ends by time and not by a crash.
    controller().timerCount = 3;
    ASSERT_TRUE(untilResult(12.0));
    EXPECT_EQ(text("outcome"), "TIME UP!");
    const engine::Color c = active().find("outcome")->getComponent<engine::Text>()->color;
    EXPECT_FALSE(c.r > 0.8f && c.g < 0.4f) << "red, as for a crash";
}

TEST_F(RidePanels, AFailedLevelSaysWhyAndHowFarItGotAndOffersNoNextLevel) {
    struct Case {
        const char* name;
        int level;
        int seconds;
        bool crash;
        const char* reason;
        const char* progress;  // how the mission line starts
    };
    for (const Case& k : {Case{"out of time", 1, 4, false, "Out of time - level failed", "Reach Finish In Time: "},
                          Case{"crashed", 5, 60, true, "Crashed - level failed", "OverTake 10 Cars: 0 of 10 overtaken"},
                          Case{"crashed on a distance level", 7, 85, true, "Crashed - level failed",
                               "Ride 40 KM in 85 sec: "}}) {
        SCOPED_TRACE(k.name);
        game::rideSession = {};
        rideLevel(k.level, k.seconds);
        press(engine::PointerPhase::Down, "throttle");
        seconds(1.0);
        // The crash comes after one second of riding, long before the 60 or 85 seconds of those
        // levels run out, so the reason shown can only be the crash.
        if (k.crash) bike()->gameover = true;
        ASSERT_TRUE(untilResult(20.0));
        EXPECT_EQ(text("outcome"), k.crash ? "CRASHED!" : "TIME UP!");
        EXPECT_EQ(text("level_fail"), k.reason);
        // Compares the start of the line, because the distance reached at the end of it depends on
        // the ride.
        EXPECT_TRUE(text("level_progress").starts_with(k.progress)) << text("level_progress");
        EXPECT_EQ(active().find("nextlevel"), nullptr) << "a NEXT LEVEL that leads nowhere";
    }
}

TEST_F(RidePanels, TheCourseBarFillsAsTheRideGoesOn) {
    rideLevel(1, 35);
    const engine::GameObject* bar = active().find("checkpoint");
    ASSERT_NE(bar, nullptr);
    const auto* fill = bar->child("progress")->getComponent<engine::Image>();
    EXPECT_EQ(fill->fillAmount(), 0.0f);
    press(engine::PointerPhase::Down, "throttle");
    float last = 0.0f;
    for (int second = 1; second <= 6; ++second) {
        seconds(1.0);
        const float now = fill->fillAmount();
        // Strictly more after every second, so a bar that moves once and then sticks fails.
        EXPECT_GT(now, last) << "after " << second << " s";
        EXPECT_FLOAT_EQ(now, controller().checkpoint->normalizedValue());
        last = now;
    }
}

}  // namespace
