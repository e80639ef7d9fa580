// Ride set-up and the per-frame ride update with its timed pieces.

#include "ride/game_play_controller.hpp"

#include <algorithm>
#include <string>

#include "bike/carcontroller.hpp"
#include "bike/player_bike_control.hpp"
#include "platform/device/device.hpp"
#include "platform/prefs/settings_store.hpp"
#include "platform/render/render_components.hpp"
#include "platform/time/engine.hpp"
#include "ride/ride_numbers.hpp"
#include "ride/ride_tables.hpp"
#include "save/save_keys.hpp"

namespace game {
namespace {

constexpr engine::Color kTimerYellow{1.0f, 0.92f, 0.016f, 1.0f};

const ride::LevelMission* levelMission(int level) {
    // The first row for the level wins, and a level without a row gives null, which callers take
    // as "no such rule". The two lookups below work the same way.
    for (const auto& row : ride::kLevelTable) {
        if (row.level == level) return &row;
    }
    return nullptr;
}

const ride::CheckpointRow* checkpointsOf(int level) {
    for (const auto& row : ride::kCheckpointTable) {
        if (row.level == level) return &row;
    }
    return nullptr;
}

const ride::CompletionRow* completionOf(int level) {
    for (const auto& row : ride::kCompletionTable) {
        if (row.level == level) return &row;
    }
    return nullptr;
}

const ride::DensityRow* densityRow(float density) {
    for (const auto& row : ride::kDensityTable) {
        // The lower edge belongs to the row, the upper one only where the row says so. With rows 1
        // to 2 and 2 to 3, a density of 2 falls in the second unless the first includes its top. A
        // density outside the table gives null.
        const bool belowTop = row.toIncluded ? density <= row.to : density < row.to;
        if (density >= row.from && belowTop) return &row;
    }
    return nullptr;
}

engine::Text* textOf(engine::GameObject* object) {
    return object ? object->getComponent<engine::Text>() : nullptr;
}

}  // namespace

// ---- Set-up --------------------------------------------------------------

void GamePlayController::awake() {
    // A new best is judged against this way of playing's own record, not any ride of the run.
    if (engine::SettingsStore* prefs = store()) {
        const auto key = bestScoreKey();
        highscorel = key ? save::readInt(*prefs, *key) : 0;
    }
    // Cleared before setUpLevelMission, which writes it only for a mission with a close-call
    // target; other levels keep the 0.
    level_clos_call = 0;
    setUpLevelMission();
    // Runs in each ride, but timermode returns at once unless a time trial is on.
    invokeRepeating("timermode", 0.0, 1.0);
    above100 = 0;
    closecal = 0;
    numCloseCALL = 0;

    // A level fixes its variant; the draw still happens so a ride draws the same way either way.
    int variant = random().range(1, 3);
    if (levelscheck) variant = randomnumber;
    engine::SettingsStore* prefs = store();
    // Without a settings store the keys' own defaults for a missing entry are used, so the scenery
    // and bike are still set up.
    setUpScenery(variant, prefs ? save::readText(*prefs, save::mode) : std::string(save::mode.missingText));
    setUpBike(prefs ? save::readInt(*prefs, save::carno) : save::carno.missingInt);

    // The views are found while still active, then put away until the camera button asks.
    static constexpr std::array<std::string_view, 3> kViews{"right", "left", "front"};
    for (std::size_t i = 0; i < kViews.size(); ++i) camPosition[i] = find(kViews[i]);
    for (const auto& view : camPosition) show(view, false);

    // Only levels look up the course slider; code that reads it has to cope with null.
    if (levelsmode) {
        engine::GameObject* slider = findWithTag("checkpoint");
        checkpoint = slider ? slider->getComponent<engine::Slider>() : nullptr;
    }
    coinsText = textOf(findWithTag("soc"));
    distanceText = textOf(findWithTag("displaydis"));
    displayDistance = textOf(findWithTag("dis"));
    SpeedText = textOf(findWithTag("spe"));

    speed = 40.0f;
    invokeRepeating("scores", 0.0, 0.8);
    distanceTravelled = 0.0f;
    // The free ride runs at the density chosen for it, not the one the last ride left behind.
    if (const ride::DensityRow* row = densityRow(trafficdensity)) trafficdensit = row->period;
    for (const auto& timer : ride::kTrafficTimers) {
        invokeRepeating(timer.method, timer.firstDelay, timer.freeRidePeriod ? trafficdensit : timer.period);
    }
    invoke("maincamerwait", 0.2);

    // Looked up after setUpBike has switched the chosen bike on.
    playerObj = findWithTag("Player");
    particles[0] = findWithTag("rain");
    particles[1] = findWithTag("drops");
    // The rain objects have to be in particles by now, because setUpWeather switches them by
    // index. This is awake's second random draw, after the scenery variant, and swapping the two
    // would change what a given seed produces.
    setUpWeather(random().range(ride::kWeatherLow, ride::kWeatherHigh));
}

void GamePlayController::setUpLevelMission() {
    if (!levelsmode) return;
    // Set even when the level has no mission row, so the countdown starts from the level's time
    // either way.
    timerCount = leveltime;
    const ride::LevelMission* mission = levelMission(levelnum);
    if (!mission) return;
    // Levels count from 1 and the arrays from 0, so level 1 uses entry 0.
    const auto index = static_cast<std::size_t>(mission->level - 1);
    show(levels[index], true);
    label(missionhnts[index], mission->text);
    if (mission->closeCallTarget > 0) level_clos_call = mission->closeCallTarget;
}

void GamePlayController::setUpScenery(int variant, std::string_view mode) {
    // Each matching row is applied, not just the first, so one mode and variant can be put
    // together from several rows. With a row for variants 1 to 2, a variant of 2 matches and 3
    // does not.
    for (const auto& row : ride::kSceneryTable) {
        if (row.mode != mode || variant < row.variantLow || variant > row.variantHigh) continue;
        for (int entry : row.entries) {
            if (entry != ride::kNone) show(gameMode[static_cast<std::size_t>(entry)], true);
        }
    }
}

void GamePlayController::setUpBike(int carno) {
    const auto row = std::find_if(ride::kBikeTable.begin(), ride::kBikeTable.end(),
                                  [carno](const ride::BikeRow& r) { return r.carno == carno; });
    // An unknown bike number shows no bike and no controls, and leaves the countdown label alone.
    if (row == ride::kBikeTable.end()) return;
    show(canvas[static_cast<std::size_t>(row->controlSet)], true);
    if (row->hidesJumpButtons) {
        for (const auto& button : JUMPBTN) show(button, false);
    }
    show(playercar[static_cast<std::size_t>(row->bike)], true);

    // One lookup: once hidden the label could not be found again.
    engine::GameObject* countdown = findWithTag("timermodetxt");
    if (!countdown) return;
    // Bikes with this label rule show the countdown in either time trial; the others show it only
    // in timetrail100two.
    if (row->label == ride::CountdownLabel::EitherTimeTrial) {
        countdown->setActive(timetrail100 || timetrail100two);
    } else {
        countdown->setActive(false);
        if (timetrail100two) countdown->setActive(true);
    }
}

void GamePlayController::setUpWeather(int w) {
    // Each row lists the draws that lead to it, so a longer list makes that weather likelier. A
    // draw found in no row leaves the scene's weather as it is.
    const auto row = std::find_if(ride::kWeatherTable.begin(), ride::kWeatherTable.end(), [w](const auto& r) {
        return std::find(r.draws.begin(), r.draws.end(), w) != r.draws.end();
    });
    if (row == ride::kWeatherTable.end()) return;
    auto* look = findService<engine::RenderSettings>();
    if (look) look->skybox = skyboxes[static_cast<std::size_t>(row->sky)];
    for (int entry : row->effectsOn) {
        if (entry != ride::kNone) show(particles[static_cast<std::size_t>(entry)], true);
    }
    // Off comes after on, so an effect named in both lists ends up hidden.
    for (int entry : row->effectsOff) {
        if (entry != ride::kNone) show(particles[static_cast<std::size_t>(entry)], false);
    }
    // Only darkening weather goes further: it puts out the light named "direct" and sets a fixed
    // ambient colour in its place.
    if (!row->darkens) return;
    if (engine::GameObject* sun = find("direct")) {
        if (auto* light = sun->getComponent<engine::Light>()) light->intensity = 0.0f;
    }
    if (look) {
        look->ambientSkyColor =
            engine::colorFromHsv(ride::kRainAmbientHue, ride::kRainAmbientSaturation, ride::kRainAmbientValue);
    }
}

void GamePlayController::maincamerwait() {
    show(mainCamera[0], true);
    show(menues[kLoadingCover], false);
}

void GamePlayController::OnGameStart() {
    // The first power-up comes after 15 s, while coins start at once and then follow every 2 s.
    invokeRepeating("generatePowerups", 15.0, 15.0);
    invokeRepeating("generateCoins", 0.0, 2.0);
}

// ---- Per-frame update ----------------------------------------------------

void GamePlayController::update() {
    // Level rules run before the slider and the distance are advanced, so they judge the values
    // the last frame left.
    if (levelsmode) runLevelRules();
    advanceCourse();

    if (engine::SettingsStore* prefs = store(); prefs && save::readInt(*prefs, save::hint) == save::flagSet) {
        // Hiding the brake hint also makes the activeSelf test of the second branch fail, so the
        // horn hint is not shown again each frame.
        show(menues[kBrakeHint], false);
    } else if (prefs && save::readInt(*prefs, save::controlsTip) == save::flagSet && menues[kBrakeHint] && menues[kBrakeHint]->activeSelf()) {
        // The first tip was dismissed on an earlier ride: the second comes straight away.
        show(menues[kBrakeHint], false);
        show(menues[kHornHint], true);
    }

    // densitychecked lets this through once, so the heavy-traffic notice is not brought back on
    // later frames.
    if (!densitychecked) {
        if (const ride::DensityRow* row = densityRow(trafficdensity)) {
            trafficdensit = row->period;
            if (row->heavyNotice) show(menues[kHeavyTrafficNotice], true);
        }
        densitychecked = true;
    }

    if (timerCount <= 2 && !timercheck && !level_comp) timeOutEnding();

    label(above100km, std::to_string(above100));
    label(oppDir, std::to_string(oposite));
    // clall clears closeCll before it waits, so one close call pays its bonus once.
    if (closeCll) startCoroutine("clall");
    label(closecall, std::to_string(numCloseCALL));

    if (const playerBIKEControl* b = bike(); b && b->gameover) crashEnding();

    followBike();
    // Once a score has been banked it is shown instead of the running one.
    label(totalscore, std::to_string(bankedScore_.value_or(score)));
    label(SpeedText, speedText_.of(speed, ride::speedLabel));
    const std::string& distance = distanceText_.of(distanceTravelled, ride::distanceLabel);
    label(distanceText, distance);
    label(displayDistance, distance);
    label(totaldistance, distance);

    // Updated after the labels, so they show the distance from one frame earlier; the speed caps
    // below use the new one.
    distanceTravelled = ride::rideDistance(playerBIKEControl::thisPosition.z);

    if (speede) {
        if (auto* throttle = speede->getComponent(throttle_)) {
            for (const auto& cap : ride::kSpeedCaps) {
                // Raised, never lowered: a bike whose own caps are higher keeps them.
                if (distanceTravelled > cap.above && distanceTravelled < cap.below) {
                    throttle->carmaxspeed = std::max(throttle->carmaxspeed, cap.carmaxspeed);
                    throttle->carmaxsp = std::max(throttle->carmaxsp, cap.carmaxsp);
                    break;
                }
            }
        }
    }
}

void GamePlayController::followBike() {
    const playerBIKEControl* b = bike();
    const carcontroller* throttle = speede ? speede->getComponent(throttle_) : nullptr;
    // The carmaxspeed test also guards the division below.
    if (!b || !throttle || throttle->carmaxspeed <= 0 || b->currentState != playerBIKEControl::playerLive) return;
    // A vehicle running into the bike stops it in one step, which no pedal does: the
    // shown speed drops with it, then climbs back with the bike to the idle reading.
    const float now = b->carSpeed;
    const bool hit = now < lastCarSpeed_ - ride::kHitSpeedDrop;
    lastCarSpeed_ = now;
    // Scales the bike's own speed to the displayed range: a carSpeed of 15 with carmaxspeed 30 and
    // carmaxsp 100 reads 50. Rolling backwards counts as 0.
    const float actual = std::max(0.0f, now) * static_cast<float>(throttle->carmaxsp) /
                         static_cast<float>(throttle->carmaxspeed);
    if (hit) {
        speed = std::min(speed, actual);
        recovering_ = true;
    }
    // Outside a recovery the shown speed is left alone, so this function does not override what
    // other code sets.
    if (!recovering_) return;
    // Climbs with the bike but does not fall, and stops at the idle reading. If that were 40, a
    // shown speed of 10 with an actual 25 becomes 25, and an actual 60 gives 40, which ends the
    // recovery.
    speed = std::max(speed, std::min(ride::kIdleShownSpeed, actual));
    if (speed >= ride::kIdleShownSpeed) recovering_ = false;
}

void GamePlayController::runLevelRules() {
    const int level = levelnum;
    for (const auto& row : ride::kProgressLabels) {
        if (row.level != level) continue;
        const std::string value = row.shows == ride::ProgressShows::CloseCallsLeft
                                      ? std::to_string(level_clos_call)
                                      : ride::formatNumber(distanceTravelled);
        label(close_call[static_cast<std::size_t>(row.entry)], value + std::string(row.suffix));
    }
    // Before the completion test, because a checkpoint passed in this frame can refill the
    // countdown that levelCompleted checks.
    runCountdownRules(level);
    if (levelCompleted(level)) levelCompleteEnding();
}

void GamePlayController::runCountdownRules(int level) {
    const ride::CheckpointRow* row = checkpointsOf(level);
    // Levels without checkpoints get no low-time warning from here either.
    if (!row) return;
    if (timerCount <= ride::kLowTime) {
        if (TIMERtxt) TIMERtxt->color = engine::Color::red();
        // timeup clears this flag after a second, so the warning sounds about once a second while
        // time stays low, not every frame.
        if (!time_up) {
            time_up = true;
            startCoroutine("timeup");
        }
    }
    const float progress = checkpoint ? checkpoint->value() : 0.0f;
    for (int i = 0; i < row->bandCount; ++i) {
        const ride::CheckpointBand& band = row->bands[static_cast<std::size_t>(i)];
        // Both edges are outside the band, and a countdown that has run too low is not refilled.
        // For a band from 0.2 to 0.25 with a reset of 30, a slider at 0.22 puts the countdown at
        // 30, and again each frame until the slider leaves the band.
        if (progress <= band.low || progress >= band.high || timerCount <= ride::kCheckpointNeedsAbove) continue;
        // checkpot plays its sound only while this is false.
        checkp = false;
        timerCount = band.reset;
        if (row->stopsAudio) {
            if (engine::AudioSource* source = audio()) source->stop();
        }
        if (timerCount > row->yellowAbove && TIMERtxt) TIMERtxt->color = kTimerYellow;
    }
}

bool GamePlayController::levelCompleted(int level) const {
    const ride::CompletionRow* row = completionOf(level);
    // Reaching the goal is not enough: the countdown must still be above the row's limit.
    if (!row || timerCount <= row->countdownAbove) return false;
    switch (row->goal) {
        case ride::Goal::CourseFinished: {
            const float progress = checkpoint ? checkpoint->value() : 0.0f;
            // The lower limit is excluded and the upper one included, so a slider standing exactly
            // at the upper limit still counts as finished.
            return progress > ride::kFinishAbove && progress <= ride::kFinishAtMost;
        }
        case ride::Goal::CloseCallsDone:
            return level_clos_call <= ride::kCloseCallsLeft;
        case ride::Goal::Distance:
            return distanceTravelled >= row->distance;
    }
    return false;
}

void GamePlayController::advanceCourse() {
    if (!checkpoint) return;
    for (const auto& band : ride::kSpeedBands) {
        // Both edges are excluded, so a speed exactly on one does not match that band. The first
        // match moves the slider.
        if (speed > band.above && speed < band.below) {
            // perFrame is multiplied by the frame's seconds, so it works as a rate per second: 0.5
            // over a 0.02 s frame adds 0.01.
            checkpoint->setValue(checkpoint->value() + band.perFrame * time().deltaTime());
            return;
        }
    }
}

void GamePlayController::timermode() {
    if (!timetrail100 && !timetrail100two) return;
    --timerCount;
    label(TIMERtxt, std::to_string(timerCount) + " s");
}

engine::Routine GamePlayController::clall() {
    show(closeCalltext, true);
    if (closeCalltext) {
        if (auto* text = closeCalltext->getComponent<engine::TextMesh>()) text->text = "+" + std::to_string(closecal);
    }
    // The bonus is added and the flag cleared before the wait; left until after it, update would
    // start this routine again on each frame of that second.
    score += closecal;
    closeCll = false;
    co_await engine::wait(1.0);
    show(closeCalltext, false);
}

engine::Routine GamePlayController::timeup() {
    if (time_up) {
        if (engine::AudioSource* source = audio(); source && timeupsound) source->playOneShot(timeupsound);
        startCoroutine("checkpot");
    }
    // time_up stays set for this second, which keeps runCountdownRules from starting another
    // warning meanwhile.
    co_await engine::wait(1.0);
    time_up = false;
}

engine::Routine GamePlayController::checkpot() {
    // The wait belongs to the sound: with checkp already true the routine ends at once.
    if (!checkp) {
        if (engine::AudioSource* source = audio(); source && CHECKPOINT[0]) source->playOneShot(CHECKPOINT[0]);
        co_await engine::wait(1.0);
    }
    checkp = true;
}

// ---- Helpers -------------------------------------------------------------

engine::SettingsStore* GamePlayController::store() const { return findService<engine::SettingsStore>(); }

engine::AudioSource* GamePlayController::audio() const { return gameObject().getComponent<engine::AudioSource>(); }

playerBIKEControl* GamePlayController::bike() const {
    // Null until awake has found the player, and also when that object has no bike control, so
    // callers test it.
    return playerObj ? playerObj->getComponent(bike_) : nullptr;
}

void GamePlayController::click() {
    engine::SettingsStore* prefs = store();
    // Without a settings store the click stays silent, as it does when sound is not set to on.
    if (!prefs || save::readText(*prefs, save::sound) != save::on) return;
    if (engine::AudioSource* source = audio(); source && btnclicksound) source->playOneShot(btnclicksound);
}

void GamePlayController::vibrate() {
    if (auto* device = findService<engine::Device>()) device->vibrate();
}

void GamePlayController::setTimeScale(float scale) { engine().time().setTimeScale(scale); }

void GamePlayController::show(const ObjectRef& object, bool on) {
    // An empty reference is ignored, which lets callers pass array entries and failed lookups
    // without a test of their own.
    if (engine::GameObject* o = object.get()) o->setActive(on);
}

void GamePlayController::label(const TextRef& text, std::string_view value) {
    // Ignores an empty reference as show does, so a label missing from the scene is simply not
    // written.
    if (engine::Text* t = text.get()) t->setText(value);
}

}  // namespace game
