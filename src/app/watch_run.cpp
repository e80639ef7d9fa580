/*
 * Feeds a recorded ride to the window frame by frame and lets the viewer steer the playback.
 * Watching polls for a request before a window frame, decodes it into a WatchRun, and from then on
 * returns the steps of frameStep() in place of the window's own. start() has to come before the
 * first frameStep(): it saves the ride state and swaps the settings store, and the destructor puts
 * them back through finish(). Taps and keys set flags in press(), which the rest of the same
 * frameStep() call acts on.
 */
#include "app/watch_run.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <utility>
#include <variant>

#include "app/ride_replays.hpp"
#include "backends/gl/gl_renderer.hpp"
#include "content/scenes.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/scene.hpp"
#include "platform/device/device.hpp"
#include "platform/input/input.hpp"
#include "platform/log/log.hpp"
#include "platform/portable/portable.hpp"
#include "platform/render/render_settings.hpp"
#include "platform/time/engine.hpp"
#include "platform/time/state_hash.hpp"
#include "platform/ui/ui_builder.hpp"
#include "platform/ui/ui_components.hpp"
#include "platform/ui/ui_system.hpp"
#include "replay/replay_codec.hpp"
#include "replay/watch_requests.hpp"
#include "ride/game_play_controller.hpp"

namespace app {
namespace {

// Each string is a button's object name and also the control that press() compares. The shared
// "replay." prefix is what frameStep() looks for in a tapped object, so a new control needs it
// too.
constexpr std::string_view kPause = "replay.pause";
constexpr std::string_view kSpeed = "replay.speed";
constexpr std::string_view kSkip = "replay.skip";
constexpr std::string_view kLeave = "replay.leave";

// Reaches the objects that exist at the time of the call, so buildOverlay() runs it after the last
// button is made.
void tagTree(engine::GameObject& o) {
    o.setTag(std::string(engine::kOverlayTag));
    for (engine::GameObject* child : o.children()) tagTree(*child);
}

// The recorded screen shape, from the header's settings.
float recordedAspect(const replay::ReplayHeader& h) {
    for (const replay::Setting& s : h.settings) {
        if (s.key == "screen.aspect" && !s.isText) {
            // The whole number carries the float's bits, not its value: 1065353216 (0x3F800000)
            // reads back as 1.0. A NaN, infinite, zero or negative result is passed over and the
            // search goes on.
            const float a = engine::portable::bitCast<float>(static_cast<std::uint32_t>(s.number));
            if (std::isfinite(a) && a > 0.0f) return a;
        }
    }
    // Zero stands for no usable shape, and putBackScreenShape() then leaves the aspect alone.
    return 0.0f;
}

}  // namespace

// Members initialise in the order of their declaration, so recorded_ is copied out before the
// replay is moved into player_. Declaring player_ ahead of recorded_ would read a moved-from
// replay.
WatchRun::WatchRun(engine::Engine& engine, replay::Replay replay, std::string leaveLabel)
    : engine_(engine),
      recorded_(replay.result),
      leaveLabel_(std::move(leaveLabel)),
      store_(engine::SettingsStore::inMemory()),
      player_(engine, std::move(replay), std::string(kRideScene), applyRide) {
    aspect_ = recordedAspect(player_.replay().header);
}

WatchRun::~WatchRun() { finish(); }

void WatchRun::start() {
    // Taken before player_.start(), while the state is still the one to go back to.
    saved_ = std::make_unique<RideStateSnapshot>(saveRideState(engine_));
    playerStore_ = engine_.services().find<engine::SettingsStore>();
    // The ride reads the recording's settings and banks into this store, never the player's.
    engine_.services().provide(store_);
    player_.start();
    buildOverlay();
}

void WatchRun::finish() {
    // saved_ stays null until start(), so a run that never started restores nothing; finished_
    // makes a repeated call harmless to state changed since.
    if (finished_ || !saved_) return;
    finished_ = true;
    if (auto* input = engine_.services().find<engine::Input>()) input->setReplayTilt(std::nullopt);
    restoreRideState(engine_, *saved_);
    if (playerStore_) engine_.services().provide(*playerStore_);
}

void WatchRun::buildOverlay() {
    if (!engine_.hasScene()) return;
    engine::Scene& scene = engine_.scene();
    using engine::UiRect;
    using engine::Vec2;
    engine::Canvas& canvas = engine::uiCanvas(scene, "ReplayOverlay", 90);
    engine::GameObject* root = &canvas.gameObject();
    // At the right edge between the ride's counters and its pedals, where no ride control is.
    engine::uiPanel(scene, root, "replay.backing", UiRect::at({1.0f, 1.0f}, {-16.0f, -212.0f}, {260.0f, 160.0f}),
                    engine::Color{0.05f, 0.05f, 0.08f, 0.55f});
    engine::Text& banner = engine::uiText(scene, root, "replay.banner", UiRect::at({1.0f, 1.0f}, {-16.0f, -216.0f}, {260.0f, 44.0f}),
                                          "REPLAY", 32.0f, engine::TextAlign::Center, engine::Color{1.0f, 0.85f, 0.2f, 1.0f});
    banner_ = &banner;
    const engine::Color face{0.08f, 0.08f, 0.1f, 0.75f};
    const std::pair<std::string_view, std::string_view> buttons[] = {
        {kPause, "PAUSE"}, {kSpeed, "2x"}, {kSkip, "SKIP"}, {kLeave, leaveLabel_}};
    int i = 0;
    for (const auto& [name, text] : buttons) {
        // Two columns and two rows, filled left to right: PAUSE at (-146, -264), 2x at (-24,
        // -264), SKIP at (-146, -314), the way out at (-24, -314). At 114 by 44 the buttons stand
        // 8 apart across and 6 down.
        const engine::Vec2 at{i % 2 == 0 ? -146.0f : -24.0f, i < 2 ? -264.0f : -314.0f};
        ++i;
        engine::Button& b = engine::uiButton(scene, root, name, UiRect::at({1.0f, 1.0f}, at, {114.0f, 44.0f}), text, name,
                                             nullptr, face);
        if (engine::GameObject* l = b.gameObject().findDescendant("Label")) {
            if (auto* t = l->getComponent<engine::Text>()) {
                // Pause and speed are the two buttons whose text changes later, so label() needs
                // their Text.
                if (name == kPause) pauseLabel_ = t;
                if (name == kSpeed) speedLabel_ = t;
            }
        }
    }
    tagTree(*root);
    overlay_ = root;
    root->setActive(false);  // until the ride shows: revealOverlay
}

// Over the ride's loading card the banner would sit on a blank screen: it shows with the ride.
void WatchRun::revealOverlay() {
    engine::GameObject* root = overlay_.get();
    if (!root || root->activeSelf() || !engine_.hasScene()) return;
    const engine::GameObject* host = engine_.scene().find("GamePlayController");
    const auto* ride = host ? host->getComponent<game::GamePlayController>() : nullptr;
    // Without a controller or a cover there is nothing to wait for, and the overlay shows at once.
    const engine::GameObject* cover = ride ? ride->menues[game::kLoadingCover].get() : nullptr;
    if (cover && cover->activeInHierarchy()) return;
    root->setActive(true);
}

// The end outranks a pause, and a pause outranks double speed. The buttons name what the next
// press will do, so a paused replay offers PLAY.
void WatchRun::label() {
    if (engine::Text* t = banner_.get()) {
        t->setText(ended() ? "REPLAY - END" : paused_ ? "REPLAY - PAUSED" : fast_ ? "REPLAY 2x" : "REPLAY");
    }
    if (engine::Text* t = pauseLabel_.get()) t->setText(paused_ ? "PLAY" : "PAUSE");
    if (engine::Text* t = speedLabel_.get()) t->setText(fast_ ? "1x" : "2x");
}

void WatchRun::press(std::string_view control) {
    if (control == kPause) paused_ = !paused_;
    if (control == kSpeed) fast_ = !fast_;
    if (control == kSkip) skipping_ = true;
    if (control == kLeave) leave_ = true;
}

void WatchRun::screenshot() {
    // F9 as in a ride: the ride's own key does not reach it while the replay plays.
    auto* device = engine_.services().find<engine::Device>();
    if (!device || !device->canCaptureScreenshots()) return;
    const std::filesystem::path folder = device->picturesFolder();
    std::string path;
    int n = 0;
    // Counts up from 1 to the first free name: with screenshot1.png and screenshot2.png present,
    // it writes screenshot3.png.
    do {
        path = (folder / ("screenshot" + std::to_string(++n) + ".png")).string();
    } while (device->fileExists(path));
    device->captureScreenshot(path);
}

void WatchRun::putBackScreenShape() {
    if (aspect_ <= 0.0f) return;
    if (auto* settings = engine_.services().find<engine::RenderSettings>()) settings->aspect = aspect_;
}

std::optional<double> WatchRun::frameStep(engine::Engine& engine) {
    if (auto* input = engine.services().find<engine::Input>()) {
        // The ride takes only the recording's presses; the viewer's reach the banner's buttons.
        const engine::Input::HeldBack held = input->takeHeldBack();
        const auto* ui = engine.services().find<engine::UiSystem>();
        for (const engine::Vec2& tap : held.taps) {
            const engine::GameObject* hit = ui && engine.hasScene() ? ui->hitTest(engine.scene(), ui->toCanvas(tap)) : nullptr;
            // A tap may land on a child such as a button's label, so the search climbs to the
            // nearest "replay." object. The backing and the banner match as well, but press()
            // knows no such control and does nothing.
            for (; hit; hit = hit->parent()) {
                if (hit->compareTag(engine::kOverlayTag) && hit->name().starts_with("replay.")) {
                    press(hit->name());
                    break;
                }
            }
        }
        for (const std::string& key : held.keys) {
            if (key == "p" || key == "pad start") press(kPause);
            if (key == "f" || key == "tab") press(kSpeed);
            if (key == "end") press(kSkip);
            if (key == "escape" || key == "pad back") press(kLeave);
            if (key == "f9") screenshot();
        }
    }
    // Taken once, on the first call after the last recorded frame has run; later calls at the end
    // keep the same hash and score.
    if (ended() && !endTaken_) {
        endTaken_ = true;
        endHash_ = engine::stateHash(engine);
        if (const auto result = rideEnded(engine, true)) endScore_ = result->score;
    }
    label();
    revealOverlay();
    // A skip gets through a pause, but not past the end, where no recorded frame is left to run.
    if (leave_ || ended() || (paused_ && !skipping_)) return std::nullopt;
    putBackScreenShape();
    const std::uint64_t last = player_.replay().frameCount;
    if (skipping_) {
        skipping_ = false;
        paused_ = false;
        // Unseen up to the last frame, which the window then runs and draws.
        auto* renderer = engine.services().find<backends::GlRenderer>();
        // Drawing has to be on again before the return, since the window still draws the last
        // frame.
        if (renderer) renderer->setDrawing(false);
        while (player_.framesPlayed() + 1 < last) engine.frame(*player_.next());
        if (renderer) renderer->setDrawing(true);
    } else if (fast_ && player_.framesPlayed() + 1 < last) {
        // The extra frame runs here and the returned one makes two. With 599 of 600 played, 599 +
        // 1 < 600 fails, so the last frame is left for the window.
        engine.frame(*player_.next());
    }
    return player_.next();
}

Watching::Watching(engine::Engine& engine) : engine_(engine), requests_(std::make_unique<replay::WatchRequests>()) {
    engine.services().provide(*requests_);
}

// The engine must let go of the service before requests_ is freed, which happens after this body.
Watching::~Watching() {
    run_.reset();
    engine_.services().remove<replay::WatchRequests>();
}

std::optional<double> Watching::beforeFrame(engine::Engine& engine, double seconds) {
    if (!run_) {
        // Requests are taken only while no run is on; with none waiting, the window's own step
        // passes through unchanged.
        const auto asked = requests_->take();
        if (!asked) return seconds;
        auto decoded = replay::decodeReplay(*asked);
        if (const auto* error = std::get_if<replay::ReplayError>(&decoded)) {
            engine::logWarning({}, "the kept ride cannot be watched: " + error->message);
            return seconds;
        }
        run_ = std::make_unique<WatchRun>(engine, std::move(std::get<replay::Replay>(decoded)), "MENU");
        run_->start();
    }
    const std::optional<double> step = run_->frameStep(engine);
    if (run_->leaving()) {
        // Destroying the run first gives back the player's store and the ride state, so the menu
        // loads with those and not the recording's.
        run_.reset();
        engine.scenes().loadNow(content::kMenuIndex);
        return seconds;
    }
    return step;
}

}  // namespace app
