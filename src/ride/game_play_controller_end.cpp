// End of ride: the endings, the two result sequences with the banking, the
// ride scene's button commands, the camera view cycle and the end-of-ride event.

#include <algorithm>
#include <string>
#include <utility>

#include "bike/player_bike_control.hpp"
#include "cameras/cameras_state.hpp"
#include "platform/core/scene_manager.hpp"
#include "platform/prefs/settings_store.hpp"
#include "platform/render/render_components.hpp"
#include "platform/time/engine.hpp"
#include "ride/game_play_controller.hpp"
#include "ride/ride_numbers.hpp"
#include "save/save_keys.hpp"

namespace game {
namespace {

constexpr int kSplashScene = 0;
constexpr int kMenuScene = 1;

void hideNamed(const GamePlayController& controller, std::string_view name) {
    if (engine::GameObject* o = controller.find(name)) o->setActive(false);
}

// Linear search by level number. The result points into the constant table, so nobody owns or
// frees it, and it is null when no row carries the level; the callers here read null as no mission
// text and no reward.
const ride::LevelMission* missionOf(int level) {
    for (const auto& row : ride::kLevelTable) {
        if (row.level == level) return &row;
    }
    return nullptr;
}

}  // namespace

std::optional<engine::Setting> GamePlayController::bestScoreKey() {
    // The police ride also sets `single`, and an old free-ride choice can leave
    // `timetrailtwo` beside another way of playing: the first match names the ride.
    if (levelsmode) return std::nullopt;
    if (policemode) return save::policemode;
    if (single) return save::oneway;
    if (twoway) return save::twoway;
    // Both time-trial flags share one record, and so do both free-ride flags below: the best score
    // does not tell the two variants apart.
    if (timetrail100 || timetrail100two) return save::timetrial;
    if (timetrail || timetrailtwo) return save::freemode;
    return std::nullopt;
}

// ---- Endings ---------------------------------------------------------------

bool GamePlayController::beginEnding() {
    // A latch: the first ending to get here wins and later ones return false. A time-out and a
    // crash close together therefore start one result sequence and bank the ride once.
    if (rideEnded_) return false;
    rideEnded_ = true;
    return true;
}

void GamePlayController::levelCompleteEnding() {
    if (!beginEnding()) return;
    stopCoroutine("timeup");
    if (engine::AudioSource* source = audio(); source && CHECKPOINT[1]) source->playOneShot(CHECKPOINT[1]);
    // Set before the sequence starts, because bankLevelCompletion reads it after the sequence's
    // first wait to decide on the reward and the unlock.
    levelcompletecheck = true;
    if (nextlevel) nextlevel->interactable = true;
    startCoroutine("timeoverpanel");
}

void GamePlayController::timeOutEnding() {
    if (!beginEnding()) return;
    // This flag alone withholds the reward and the unlock in bankLevelCompletion, and it keeps the
    // failure line visible on the result panel.
    level_fail = true;
    if (engine::AudioSource* source = audio()) source->stop();
    if (nextlevel) nextlevel->interactable = false;
    startCoroutine("timeoverpanel");
    stopCoroutine("timeup");
    timercheck = true;
}

void GamePlayController::crashEnding() {
    if (!levelsmode) {
        if (beginEnding()) startCoroutine("OVERPANEL");
        return;
    }
    // Tested here as well as inside timeOutEnding, because the crash flag below is set regardless
    // of what that call did. Without this line, a crash during the wait after a completed level
    // would put the crash text on its result panel.
    if (rideEnded_) return;
    timeOutEnding();
    // Setting this after the sequence has started is early enough: timeoverpanel reads it only
    // after its three-second wait.
    carcrashedtext = true;
}

// ---- Result sequences --------------------------------------------------------

engine::Routine GamePlayController::timeoverpanel() {
    // One vibration per sequence: at the start for a ride outside levels, and only once the panel
    // is up for a level ride.
    if (!levelscheck) vibrate();
    co_await engine::wait(3.0);

    show(playerObj, false);
    show(menues[kHudPanel], false);
    show(menues[kResultPanel], true);
    if (levelscheck) {
        level_comp = true;
        show(menues[kLevelResult], true);
        show(menues[kRideStats], false);
        if (!level_fail) {
            if (nextlevel) nextlevel->interactable = true;
            hideNamed(*this, "level_fail");
        }
        // A crashed level says so where the design hid the failure line.
        if (carcrashedtext) {
            if (engine::GameObject* reason = find("level_fail")) {
                if (auto* text = reason->getComponent<engine::Text>()) text->setText("Crashed - level failed");
            }
        }
        // NEXT LEVEL shows only when it leads somewhere: after a completed level.
        if (nextlevel) show(ObjectRef(&nextlevel->gameObject()), nextlevel->interactable);
        label(levelProgress, levelProgressLine());
        if (levelnum >= 1 && levelnum <= static_cast<int>(ride::kLevelTable.size())) {
            if (engine::GameObject* number = find("level_no")) {
                if (auto* text = number->getComponent<engine::Text>()) text->setText(std::to_string(levelnum));
            }
        }
    } else {
        show(menues[kLevelResult], false);
        show(menues[kRideStats], true);
    }
    if (levelscheck) vibrate();
    // Banking comes after the panels are switched, and it fills in the cash labels and the reward
    // line on them.
    banking();
    co_await engine::wait(3.0);

    co_await engine::wait(0.2);
    finishSequence();
}

// The crash sequence for rides outside levels: it holds the crash notice for three seconds, then
// swaps it for the result panel, banks and finishes the same way as timeoverpanel.
engine::Routine GamePlayController::OVERPANEL() {
    vibrate();
    show(menues[kCrashNotice], true);
    co_await engine::wait(3.0);

    show(menues[kCrashNotice], false);
    show(playerObj, false);
    show(menues[kHudPanel], false);
    show(menues[kResultPanel], true);
    if (levelscheck) {
        show(menues[kLevelResult], true);
        show(menues[kRideStats], false);
        if (nextlevel) show(ObjectRef(&nextlevel->gameObject()), nextlevel->interactable);
    } else {
        show(menues[kLevelResult], false);
        show(menues[kRideStats], true);
        hideNamed(*this, "level_fail");
    }
    banking();
    co_await engine::wait(3.0);

    co_await engine::wait(0.2);
    finishSequence();
}

// Builds the mission text plus a progress suffix chosen by the level's goal. An unknown level
// gives an empty string, and a level without a completion row gives the bare mission text.
std::string GamePlayController::levelProgressLine() const {
    const ride::LevelMission* mission = missionOf(levelnum);
    if (!mission) return {};
    std::string line(mission->text);
    for (const auto& row : ride::kCompletionTable) {
        if (row.level != levelnum) continue;
        switch (row.goal) {
            case ride::Goal::CourseFinished: {
                const float course = checkpoint ? checkpoint->normalizedValue() : 0.0f;
                // The cast cuts the fraction off, so 100% appears only for a full slider: 150 of
                // 300 gives 50%, while 0.999 gives 99%.
                line += ": " + std::to_string(static_cast<int>(std::clamp(course, 0.0f, 1.0f) * 100.0f)) +
                        "% of the course";
                break;
            }
            case ride::Goal::CloseCallsDone: {
                // level_clos_call holds the overtakes still to do, so progress is the target minus
                // it: target 10 with 3 left gives 7. The clamp keeps a counter that has run below
                // zero from showing more than the target.
                const int done = std::clamp(mission->closeCallTarget - level_clos_call, 0, mission->closeCallTarget);
                line += ": " + std::to_string(done) + " of " + std::to_string(mission->closeCallTarget) + " overtaken";
                break;
            }
            case ride::Goal::Distance:
                line += ": " + ride::distanceLabel(std::max(0.0f, distanceTravelled)) + " ridden";
                break;
        }
    }
    return line;
}

// Settles the ride once: record and badge first, then slow motion, then level reward, unlock and
// cash. It relies on beginEnding having let only one sequence start.
void GamePlayController::banking() {
    lastscore = score;
    engine::SettingsStore* prefs = store();
    const auto key = bestScoreKey();
    // An equal score takes neither branch, so the badge stays as it was: with a best of 500, 501
    // shows it, 499 hides it and 500 leaves it. A ride without a key hides it.
    if (key && highscorel < lastscore) {
        highscorel = lastscore;
        if (engine::GameObject* badge = findWithTag("highestscore")) badge->setActive(true);
        if (prefs && save::readText(*prefs, save::sound) == save::on) {
            if (engine::AudioSource* source = audio(); source && achivementssound) source->playOneShot(achivementssound);
        }
        if (prefs) {
            // The score tick may lag a close-call bonus: the record is the score the badge celebrates.
            const int best = std::max(save::readInt(*prefs, save::finalscore), lastscore);
            // Compared again with the stored value, since highscorel is a separate copy: a stored
            // record is never replaced by a lower or equal score.
            if (best > save::readInt(*prefs, *key)) prefs->setInt(*key, best);
        }
    } else if (!key || lastscore < highscorel) {
        if (engine::GameObject* badge = findWithTag("highestscore")) badge->setActive(false);
    }

    // The blend factor is capped at 1, so a long frame cannot carry the time scale past the end
    // value. A product of 0.25 goes a quarter of the way from the start value to the end value.
    const float slowMotion = std::min(1.0f, ride::kEndSlowMotionRate * time().deltaTime());
    setTimeScale(ride::kEndSlowMotionFrom + (ride::kEndSlowMotionTo - ride::kEndSlowMotionFrom) * slowMotion);

    if (!prefs) {
        // Without a store no reward, unlock or cash is handled, but the score still has to be
        // published for bankedScore().
        bankedScore_ = lastscore;
        return;
    }
    int bonus = 0;
    // Must run before bankRide, which takes both results: the returned key and the bonus written
    // through the reference.
    const std::string unlock = bankLevelCompletion(bonus);
    // The cash total is kept under the key save::lastscore, while the member lastscore is this
    // ride's score. It is read on both sides of bankRide, so the label shows the real difference:
    // 1000 before and 1250 after gives "+250".
    const int cashBefore = save::readInt(*prefs, save::lastscore);
    bankedScore_ = save::bankRide(*prefs, bonus, unlock, lastscore);
    const int cashAfter = save::readInt(*prefs, save::lastscore);
    label(finalScores, std::to_string(cashAfter));
    label(cashGain, "+" + std::to_string(std::max(0, cashAfter - cashBefore)));
}

std::string GamePlayController::bankLevelCompletion(int& bonus) {
    engine::GameObject* rewardLine = levelReward ? &levelReward->gameObject() : nullptr;
    const bool completed = levelsmode && levelcompletecheck && !level_fail;
    if (!completed) {
        // Hidden explicitly for an uncompleted ride; the bonus keeps the caller's 0 and the empty
        // key tells of no unlock.
        if (rewardLine) rewardLine->setActive(false);
        return {};
    }
    const ride::LevelMission* mission = missionOf(levelnum);
    bonus = mission ? mission->reward : 0;
    if (rewardLine && bonus > 0) {
        rewardLine->setActive(true);
        levelReward->setText("LEVEL REWARD +" + std::to_string(bonus));
    }
    // The next level opens now, whichever button the player leaves by.
    return save::levelKey(levelnum);
}

void GamePlayController::recordFreeRide() {
    // A free ride never ends by itself: leaving it is when its best is known. No cash, no risk.
    if (rideEnded_ || bestScoreKey() != save::freemode) return;
    engine::SettingsStore* prefs = store();
    if (prefs && score > save::readInt(*prefs, save::freemode)) prefs->setInt(save::freemode, score);
}

void GamePlayController::finishSequence() {
    // Deactivating ends this routine at its next wait; the two steps after it still run.
    gameObject().setActive(false);
    // Time stays stopped until something raises the scale again, as the restart, menu and garage
    // commands do.
    setTimeScale(0.0f);
    if (playerBIKEControl* b = bike()) b->gameover = false;
}

// ---- Buttons ---------------------------------------------------------------

void GamePlayController::onCommand(std::string_view command) {
    if (command == "chnageCamera") {
        chnageCamera();
        return;
    }
    btnnamemenu(command);
}

void GamePlayController::btnnamemenu(std::string_view command) {
    using Run = void (*)(GamePlayController&);
    // The array size must equal the number of entries. A spare slot would hold an empty text and a
    // null function pointer, which an empty command would then match and call.
    static constexpr std::array<std::pair<std::string_view, Run>, 12> kCommands{{
        {"smashinfo",
         [](GamePlayController& c) {
             show(c.menues[kHeavyTrafficNotice], false);
             show(c.menues[kHeavyTrafficInfo], true);
         }},
        {"smash",
         [](GamePlayController& c) {
             show(c.menues[kHeavyTrafficInfo], false);
             if (engine::SettingsStore* prefs = c.store()) prefs->setInt(save::smash, save::flagSet);
         }},
        {"nextlevel",
         [](GamePlayController& c) {
             if (engine::SettingsStore* prefs = c.store()) {
                 // The key comes from the saved loadlevel text, not from levelnum, and it is
                 // written only if that level is not open yet.
                 const std::string passed = save::levelKey(std::string_view(save::readText(*prefs, save::loadlevel)));
                 if (!save::unlocked(*prefs, passed)) prefs->setInt(passed, save::flagSet);
             }
             c.engine().scenes().loadScene(kMenuScene);
         }},
        {"brakehint",
         [](GamePlayController& c) {
             show(c.menues[kBrakeHint], false);
             show(c.menues[kHornHint], true);
             // Dismissed for good, even if the ride ends before the horn tip is.
             if (engine::SettingsStore* prefs = c.store()) prefs->setInt(save::controlsTip, save::flagSet);
         }},
        {"hornhint",
         [](GamePlayController& c) {
             show(c.menues[kHornHint], false);
             if (engine::SettingsStore* prefs = c.store()) prefs->setInt(save::hint, save::flagSet);
         }},
        {"pause",
         [](GamePlayController& c) {
             show(c.menues[kPausePanel], true);
             c.click();
             c.setTimeScale(0.0f);
         }},
        {"restart",
         [](GamePlayController& c) {
             // The free-ride best must be saved before the load, while the score of this ride is
             // still at hand.
             c.recordFreeRide();
             camerhitState::hitcamera = false;
             c.setTimeScale(1.0f);
             c.engine().scenes().loadScene(c.scene().buildIndex());
             c.setTimeScale(1.0f);
             c.click();
         }},
        {"resume",
         [](GamePlayController& c) {
             show(c.menues[kPausePanel], false);
             c.setTimeScale(1.0f);
             c.click();
         }},
        {"menu",
         [](GamePlayController& c) {
             c.recordFreeRide();
             c.setTimeScale(1.0f);
             c.engine().scenes().loadScene(kMenuScene);
             c.click();
             mainmenu = true;
             backmenum = true;
             // Cleared only after recordFreeRide has run: bestScoreKey reads this flag to
             // recognise a free ride, so clearing it earlier would lose the record.
             timetrail = false;
             timetrail100 = false;
         }},
        {"garage",
         [](GamePlayController& c) {
             c.recordFreeRide();
             c.setTimeScale(1.0f);
             c.engine().scenes().loadScene(kMenuScene);
             backmenum = true;
             garagetrigger = true;
             c.click();
         }},
        {"over", [](GamePlayController& c) { show(c.menues[kResultPanel], true); }},
        {"closecall", [](GamePlayController&) { closeCll = true; }},
    }};
    // The search does not stop at a match; the texts are distinct, so at most one entry runs, and
    // an unknown command does nothing.
    for (const auto& [text, run] : kCommands) {
        if (text == command) run(*this);
    }
}

// Here "restart" loads the splash scene, whereas btnnamemenu reloads the current ride. onCommand
// does not pass through this method.
void GamePlayController::btn_name(std::string_view command) {
    if (command == "restart") engine().scenes().loadScene(kSplashScene);
}

void GamePlayController::chnageCamera() {
    // pos counts the presses within a round: from the main view, presses 1, 2 and 3 show "right",
    // "left" and "front", and the fourth returns to the main view and resets it to 0.
    ++pos;
    engine::Camera* mainView = mainCamera[0] ? mainCamera[0]->getComponent<engine::Camera>() : nullptr;
    switch (pos) {
        case 1:
            show(camPosition[0], true);
            if (mainView) mainView->setEnabled(false);
            break;
        case 2:
            show(camPosition[1], true);
            show(camPosition[0], false);
            break;
        case 3:
            show(camPosition[2], true);
            show(camPosition[1], false);
            break;
        case 4:
            // "front" stays active: the next round shows "right" beside it.
            show(mainCamera[0], true);
            if (mainView) mainView->setEnabled(true);
            pos = 0;
            break;
        default:
            break;
    }
}

}  // namespace game
