/*
 * Starts the installed game on in-memory settings and checks that pauseRide stops time and shows
 * the pause panel in a ride, but leaves the splash running.
 */
#include <gtest/gtest.h>

#include "app/game_setup.hpp"
#include "content/scenes.hpp"
#include "platform/core/scene.hpp"
#include "platform/log/log.hpp"
#include "platform/prefs/settings_store.hpp"
#include "platform/time/engine.hpp"
#include "ride/game_play_controller.hpp"

namespace {

TEST(GameSetup, FocusLossPausesARideAndNothingElse) {
    engine::LogCapture quiet;
    engine::SettingsStore store = engine::SettingsStore::inMemory();
    engine::Engine eng;
    app::installGame(eng, store);
    app::startGame(eng);
    eng.runFrames(5);
    app::pauseRide(eng);  // the splash: nothing to pause
    EXPECT_EQ(eng.time().timeScale(), 1.0f);

    // A static that outlives this engine, so it is set back to false at the end for later tests.
    game::GamePlayController::single = true;
    store.setString("mode", "grass");
    eng.scenes().loadNow(content::kRideIndex);
    eng.runFrames(30);
    app::pauseRide(eng);
    EXPECT_EQ(eng.time().timeScale(), 0.0f);
    EXPECT_NE(eng.scene().find("pausepanel"), nullptr) << "the pause panel shows";
    game::GamePlayController::single = false;
}

}  // namespace
