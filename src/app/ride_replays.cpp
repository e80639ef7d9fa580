/*
 * Captures the state a ride starts from, puts it back for a replay, and decides which recordings
 * are kept as bests. describeRide turns session fields, stored keys, input and screen into named
 * settings in the replay header, and applyRide matches those names to write them back.
 * installRideRecorder hands the recorder its hooks, which share the key the ride began under:
 * describe sets it and done uses it. One table of pointers into the global ride session serves
 * both the header and the in-memory snapshot, so a field added there is covered by both.
 */
#include "app/ride_replays.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <span>
#include <fstream>
#include <iterator>
#include <memory>
#include <utility>
#include <variant>

#include "content/ghost_rider.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/scene.hpp"
#include "platform/input/input.hpp"
#include "platform/portable/portable.hpp"
#include "platform/prefs/settings_store.hpp"
#include "platform/render/render_settings.hpp"
#include "platform/time/engine.hpp"
#include "platform/ui/ui_system.hpp"
#include "replay/replay_codec.hpp"
#include "ride/game_play_controller.hpp"
#include "ride/ride_state.hpp"
#include "ride/session_state.hpp"
#include "save/save_keys.hpp"

#ifndef LANESPLIT_VERSION
#define LANESPLIT_VERSION "0"
#endif

namespace app {
namespace {

using game::rideSession;
using Field = std::variant<bool*, int*, float*, std::uint32_t*>;

// Ties a name in the replay file to a live session variable. The name is part of the saved data:
// after a rename, applyRide finds no match for the old name in earlier recordings and leaves that
// field as it was.
struct StateField {
    std::string_view key;
    Field field;
};

std::uint32_t flagBits = 0;  // the session's flags, read and written through their bits

// Every field of the ride session that a number holds: a replay starts from exactly
// these values, whatever rides came before in the session. (The last BIKECamera
// started is a reference into the scene before, gone by the time a ride is built.)
const StateField kStateFields[] = {
    {"ride.flags", &flagBits},
    {"ride.level_clos_call", &rideSession.level_clos_call},
    {"ride.levelnum", &rideSession.levelnum},
    {"ride.above100", &rideSession.above100},
    {"ride.distanceTravelled", &rideSession.distanceTravelled},
    {"ride.speed", &rideSession.speed},
    {"ride.garagetrigger", &rideSession.garagetrigger},
    {"ride.leveltime", &rideSession.leveltime},
    {"ride.mainmenu", &rideSession.mainmenu},
    {"ride.backmenum", &rideSession.backmenum},
    {"ride.trafficdensity", &rideSession.trafficdensity},
    {"ride.trafficdensit", &rideSession.trafficdensit},
    {"ride.randomnumber", &rideSession.randomnumber},
    {"ride.closecal", &rideSession.closecal},
    {"ride.closeCll", &rideSession.closeCll},
    {"ride.numCloseCALL", &rideSession.numCloseCALL},
    {"ride.lastscore", &rideSession.lastscore},
    {"ride.highscorel", &rideSession.highscorel},
    {"bike.isDoubleSpeed", &rideSession.isDoubleSpeed},
    {"bike.thisPosition.x", &rideSession.thisPosition.x},
    {"bike.thisPosition.y", &rideSession.thisPosition.y},
    {"bike.thisPosition.z", &rideSession.thisPosition.z},
    {"bike.movementstatic.x", &rideSession.movementstatic.x},
    {"bike.movementstatic.y", &rideSession.movementstatic.y},
    {"bike.movementstatic.z", &rideSession.movementstatic.z},
    {"bike.carcrashtime", &rideSession.carcrashtime},
    {"cameras.camerafov", &rideSession.camerafov},
    {"cameras.brake", &rideSession.brake},
    {"cameras.hitcamera", &rideSession.hitcamera},
    {"traffic.carhorns", &rideSession.carhorns},
    {"traffic.trafraycast", &rideSession.trafraycast},
    {"traffic.rightback", &rideSession.rightback},
    {"traffic.m_left", &rideSession.m_left},
    {"traffic.leftback", &rideSession.leftback},
    {"traffic.dontcros", &rideSession.dontcros},
    {"traffic.roadBlockCount", &rideSession.roadBlockCount},
    {"menu.BIKEIndex", &rideSession.BIKEIndex},
    {"menu.AdPopUp", &rideSession.AdPopUp},
};

// Floats travel as their bit pattern, so they come back exactly, with no rounding through decimal
// text: 1.0f is stored as 1065353216.
std::int64_t bits(float f) { return engine::portable::bitCast<std::uint32_t>(f); }
float fromBits(std::int64_t v) { return engine::portable::bitCast<float>(static_cast<std::uint32_t>(v)); }

std::int64_t read(const Field& f) {
    // The table can only point at a plain integer, so the session's flags are copied into flagBits
    // before each read; without this "ride.flags" would give a stale value.
    flagBits = rideSession.flags.bits();
    if (auto* b = std::get_if<bool*>(&f)) return **b ? 1 : 0;
    if (auto* i = std::get_if<int*>(&f)) return **i;
    if (auto* u = std::get_if<std::uint32_t*>(&f)) return **u;
    return bits(*std::get<float*>(f));
}

// The inverse of read: the variant's type decides how the number is turned back, and integers keep
// only their low 32 bits.
void write(const Field& f, std::int64_t v) {
    if (auto* b = std::get_if<bool*>(&f)) {
        **b = v != 0;
    } else if (auto* i = std::get_if<int*>(&f)) {
        **i = static_cast<int>(v);
    } else if (auto* u = std::get_if<std::uint32_t*>(&f)) {
        **u = static_cast<std::uint32_t>(v);
        // flagBits is only a staging copy. Without this step the restored flags would never reach
        // the session.
        if (*u == &flagBits) rideSession.flags.apply(flagBits, ~0u);
    } else {
        // A replay file is outside input: no number the menu could never set.
        const float value = fromBits(v);
        *std::get<float*>(f) = std::isfinite(value) ? value : 0.0f;
    }
}

// The stored keys a ride may read: the game's own, each numbered family, and ours.
std::vector<std::string> storedKeys() {
    // This list works in both directions: describeRide records just these keys and applyRide
    // accepts just these. A stored value that starts to affect a ride has to be added here, or a
    // replay will run without it.
    std::vector<std::string> keys;
    for (std::string_view k : {save::loadlevel, save::mode, save::carno, save::music, save::sound, save::lastscore,
                               save::finalscore, save::oneway, save::twoway, save::timetrial, save::freemode,
                               save::policemode, save::hint, save::smash, save::MagnetCount, save::controlsTip,
                               save::density}) {
        keys.emplace_back(k);
    }
    // The bounds differ by family: levels run from 0 to 15, locations from 1 to 4 and cars from 0
    // to 7. With the 17 single keys above that makes 45.
    for (int n = 0; n <= 15; ++n) keys.push_back(save::levelKey(n));
    for (int k = 1; k <= 4; ++k) keys.push_back(save::locKey(k));
    for (int slot = 0; slot < 8; ++slot) keys.push_back(save::carKey(slot));
    return keys;
}

// Keeps stored keys apart from the session, input and screen names that share the header's
// settings list.
constexpr std::string_view kStorePrefix = "store.";

// The way of playing and the road, from the ride state's flags.
std::pair<std::string, std::string> wayOf() {
    using S = game::GamePlayControllerState;
    // The first flag found set decides, so levels mode wins over the rest. With none set, both
    // names stay empty.
    if (S::levelsmode) return {"level", ""};
    if (S::single) return {"endless", "oneway"};
    if (S::twoway) return {"endless", "twoway"};
    if (S::timetrail100) return {"timetrial", "oneway"};
    if (S::timetrail100two) return {"timetrial", "twoway"};
    if (S::timetrail) return {"free", "oneway"};
    if (S::timetrailtwo) return {"free", "twoway"};
    return {"", ""};
}

// The recorder asks at every frame's end; the scan over the scene's components runs
// once a ride, and the kept one is taken only while it stands in this engine's scene.
game::GamePlayController* rideController(engine::Engine& engine) {
    if (!engine.hasScene()) return nullptr;
    // One static reference serves every engine in the process, which is why a live controller is
    // still checked against this engine's current scene.
    static engine::Ref<game::GamePlayController> found;
    if (game::GamePlayController* kept = found.get(); kept && &kept->scene() == &engine.scene()) return kept;
    found = nullptr;
    for (engine::Component* c : engine.scene().components()) {
        if (auto* ride = dynamic_cast<game::GamePlayController*>(c)) {
            found = ride;
            return ride;
        }
    }
    // Nothing is remembered for a scene without a ride, so each call there scans the components
    // again.
    return nullptr;
}

}  // namespace

std::string gameVersion() { return LANESPLIT_VERSION; }

// Gives the pose of the first bike in playercar that is active in the hierarchy. Empty slots are
// skipped, and there is no pose when no ride or no active bike is found.
std::optional<replay::PoseSample> ridePose(engine::Engine& engine) {
    game::GamePlayController* ride = rideController(engine);
    if (!ride) return std::nullopt;
    for (const auto& car : ride->playercar) {
        const engine::GameObject* bike = car.get();
        if (bike && bike->activeInHierarchy()) return content::poseOf(*bike);
    }
    return std::nullopt;
}

namespace {

// Holds the store's writes through each recorded frame, so a frame that banks a ride
// writes the bank and the ride's recording in one transaction. Added after the recorder,
// so its end of frame comes after the recorder's.
class RideStoreWrites final : public engine::EngineSystem {
public:
    // Keeps a reference, so the recorder has to outlive this system.
    explicit RideStoreWrites(const replay::RideRecorder& recorder) : recorder_(recorder) {}
    void beginFrame(engine::Engine& engine) override {
        // The choice is made once and kept in store_ until the frame ends. Recording may stop
        // during the frame, and asking the recorder again in endFrame could then leave a hold
        // without its release.
        store_ = recorder_.recording() ? engine.services().find<engine::SettingsStore>() : nullptr;
        if (store_) store_->holdWrites();
    }
    void endFrame(engine::Engine&) override {
        if (store_) store_->releaseWrites();
        store_ = nullptr;
    }

private:
    const replay::RideRecorder& recorder_;
    engine::SettingsStore* store_ = nullptr;
};

}  // namespace

replay::RideRecorder& installRideRecorder(engine::Engine& engine, std::uint64_t seed, RideDone done) {
    replay::RecorderHooks hooks;
    // The key is the one the ride began under: leaving for the menu clears the flags
    // that name a free ride in the very frame the recording ends.
    auto rideKey = std::make_shared<std::optional<std::string>>();
    // Runs before the done hook of the same ride and fills the shared key that done reads later.
    hooks.describe = [seed, rideKey](engine::Engine& eng, replay::ReplayHeader& header) {
        header.seed = seed;
        describeRide(eng, header);
        *rideKey = content::keptRideKey();
    };
    hooks.ended = rideEnded;
    hooks.pose = ridePose;
    hooks.done = [done = std::move(done), rideKey](engine::Engine& eng, std::vector<std::uint8_t>&& file,
                                                   const replay::ReplayHeader& header, const replay::ReplayResult& result) {
        // Has to come before `done`, which is handed the file's buffer to move from; afterwards
        // the bytes may be gone.
        keepIfBest(eng, file, result, *rideKey);
        if (done) done(eng, std::move(file), header, result);
    };
    auto& recorder = engine.addSystem<replay::RideRecorder>(std::string(kRideScene), std::move(hooks));
    engine.addSystem<RideStoreWrites>(recorder);
    return recorder;
}

// Fills the header from the live session and whatever services the engine has; a missing service
// just leaves its settings out.
void describeRide(engine::Engine& engine, replay::ReplayHeader& header) {
    header.gameVersion = gameVersion();
    auto [way, road] = wayOf();
    header.way = std::move(way);
    header.road = std::move(road);
    // The header's level is 0 outside levels mode, even though levelnum itself is still recorded
    // among the settings below.
    header.level = game::GamePlayControllerState::levelsmode ? rideSession.levelnum : 0;
    for (const StateField& f : kStateFields) header.settings.push_back({std::string(f.key), false, read(f.field), {}});
    if (const auto* store = engine.services().find<engine::SettingsStore>()) {
        // Location and bike are copies for whoever reads the header. applyRide does not use them:
        // it restores the same two keys from the settings list.
        header.location = store->getString(save::mode, "");
        header.bike = store->getInt(save::carno, 0);
        for (const std::string& key : storedKeys()) {
            const auto value = store->lookup(key);
            // An absent key is left out instead of being recorded with a default, so a replay on
            // an empty store finds it absent too.
            if (!value) continue;
            replay::Setting s{std::string(kStorePrefix) + key, false, 0, {}};
            if (const auto* i = std::get_if<std::int32_t>(&*value)) {
                s.number = *i;
            } else {
                s.isText = true;
                s.text = std::get<std::string>(*value);
            }
            header.settings.push_back(std::move(s));
        }
    }
    if (const auto* input = engine.services().find<engine::Input>()) {
        header.settings.push_back({"input.accelerometer", false, input->hasAccelerometer() ? 1 : 0, {}});
        header.settings.push_back({"input.buttons", false, input->steeringMode() == engine::SteeringMode::Buttons, {}});
    }
    if (const auto* ui = engine.services().find<engine::UiSystem>()) {
        header.settings.push_back({"screen.width", false, bits(ui->screenSize().x), {}});
        header.settings.push_back({"screen.height", false, bits(ui->screenSize().y), {}});
    }
    if (const auto* render = engine.services().find<engine::RenderSettings>()) {
        header.settings.push_back({"screen.aspect", false, bits(render->aspect), {}});
    }
}

// Takes the settings in file order, so the later of two entries with the same name wins. Names it
// does not know change nothing, and settings for a missing service are passed over.
void applyRide(engine::Engine& engine, const replay::ReplayHeader& header) {
    auto* store = engine.services().find<engine::SettingsStore>();
    auto* input = engine.services().find<engine::Input>();
    auto* ui = engine.services().find<engine::UiSystem>();
    auto* render = engine.services().find<engine::RenderSettings>();
    // Starts from the present size, so a header that names only one side keeps the other.
    engine::Vec2 screen = ui ? ui->screenSize() : engine::Vec2{1280.0f, 720.0f};
    const auto known = storedKeys();
    for (const replay::Setting& s : header.settings) {
        const std::string_view key = s.key;
        if (key.starts_with(kStorePrefix)) {
            // Only the keys a ride reads: a replay never writes any other key.
            const std::string name(key.substr(kStorePrefix.size()));
            if (!store || std::find(known.begin(), known.end(), name) == known.end()) continue;
            if (s.isText) {
                store->setString(name, s.text);
            } else {
                store->setInt(name, static_cast<std::int32_t>(s.number));
            }
            continue;
        }
        // Outside the store, settings are numbers only, so a text entry has nothing to set.
        if (s.isText) continue;
        for (const StateField& f : kStateFields) {
            if (f.key == key) write(f.field, s.number);
        }
        if (key == "input.accelerometer" && input) input->setHasAccelerometer(s.number != 0);
        if (key == "input.buttons" && input) {
            input->setSteeringMode(s.number != 0 ? engine::SteeringMode::Buttons : engine::SteeringMode::Tilt);
        }
        if (key == "screen.width") screen.x = fromBits(s.number);
        if (key == "screen.height") screen.y = fromBits(s.number);
        // An aspect that is zero, negative, infinite or not a number is ignored, and the present
        // one stays.
        if (key == "screen.aspect" && render && std::isfinite(fromBits(s.number)) && fromBits(s.number) > 0.0f) {
            render->aspect = fromBits(s.number);
        }
    }
    if (input) {
        input->calibrationOffset = header.tiltCalibration;
        input->sensitivity = header.tiltSensitivity;
    }
    // Set once after the loop, so width and height change together. Both must be finite and at
    // least 1: a width of 0 beside a height of 720 leaves the old size in place.
    if (ui && std::isfinite(screen.x) && std::isfinite(screen.y) && screen.x >= 1.0f && screen.y >= 1.0f) {
        ui->setScreenSize(screen);
    }
}

// Reports a ride's result, or nothing while it is still going. A ride banked at 1200 gives 1200
// and finished; one left unbanked at 340 gives nothing until `leaving` is true, then 340 and not
// finished. The hash is left at 0 here.
std::optional<replay::ReplayResult> rideEnded(engine::Engine& engine, bool leaving) {
    game::GamePlayController* ride = rideController(engine);
    if (!ride) return std::nullopt;
    // Over in the frame that banks it, with the result panel up: the score banked.
    const std::optional<int> banked = ride->bankedScore();
    // Tests whether a score was banked, not its value, so a ride banked at 0 still counts as
    // finished.
    if (!banked && !leaving) return std::nullopt;
    return replay::ReplayResult{.score = banked.value_or(ride->score), .hash = 0, .finished = banked.has_value()};
}

// Returns the key a ride may be kept under, or nothing when it does not qualify. It reads the
// controller's level flags, so it must run while the ride's scene is still loaded.
std::optional<std::string> bestRideKey(engine::Engine& engine, const replay::ReplayResult& result,
                                       const std::optional<std::string>& key) {
    game::GamePlayController* ride = rideController(engine);
    if (!ride) return std::nullopt;
    if (game::GamePlayControllerState::levelsmode) {
        // A level's best is a ride that completed it.
        if (!result.finished || !ride->level_comp || ride->level_fail) return std::nullopt;
        // May itself be empty; keepIfBest checks for that.
        return key;
    }
    // A free ride never ends by itself: its best is known when it is left.
    if (!key || (!result.finished && *key != save::freemode)) return std::nullopt;
    return key;
}

void keepIfBest(engine::Engine& engine, std::span<const std::uint8_t> file, const replay::ReplayResult& result,
                const std::optional<std::string>& rideKey) {
    auto* store = engine.services().find<engine::SettingsStore>();
    const auto key = bestRideKey(engine, result, rideKey);
    // A score of zero or less is never kept, even when no ride is stored under the key yet.
    if (!store || !key || result.score <= 0) return;
    const auto kept = store->keptRide(*key);
    // A tie keeps the older recording: against a kept 500, another 500 is dropped and 501 replaces
    // it.
    if (kept && kept->score >= result.score) return;
    // The score is capped before it is narrowed, so 3000000000 is stored as 2147483647 and does
    // not wrap to a negative number.
    store->keepRide(*key, static_cast<std::int32_t>(std::min<std::int64_t>(result.score, INT32_MAX)), file);
}

// Saves the session by position, without names: entry i belongs to row i of kStateFields. The
// snapshot therefore only suits the same build, unlike a replay header.
RideStateSnapshot saveRideState(engine::Engine& engine) {
    RideStateSnapshot s;
    for (const StateField& f : kStateFields) s.fields.push_back(read(f.field));
    if (const auto* input = engine.services().find<engine::Input>()) {
        s.accelerometer = input->hasAccelerometer();
        s.buttons = input->steeringMode() == engine::SteeringMode::Buttons;
        s.calibration = input->calibrationOffset;
        s.sensitivity = input->sensitivity;
    }
    return s;
}

void restoreRideState(engine::Engine& engine, const RideStateSnapshot& saved) {
    // Stops at the shorter of the two lists, so an empty snapshot leaves the session fields alone.
    // The input settings below are still written from it.
    for (std::size_t i = 0; i < std::size(kStateFields) && i < saved.fields.size(); ++i) {
        write(kStateFields[i].field, saved.fields[i]);
    }
    if (auto* input = engine.services().find<engine::Input>()) {
        input->setHasAccelerometer(saved.accelerometer);
        input->setSteeringMode(saved.buttons ? engine::SteeringMode::Buttons : engine::SteeringMode::Tilt);
        input->calibrationOffset = saved.calibration;
        input->sensitivity = saved.sensitivity;
    }
}

// Returns an error message, or nothing on success, with the whole file in `bytes`. The contents
// are not decoded here.
std::optional<std::string> readReplayFile(const std::string& path, std::vector<std::uint8_t>& bytes) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return "cannot read the replay " + path;
    // Folders, pipes and devices are turned away before opening, since a pipe could block and a
    // device might never end.
    if (!S_ISREG(info.st_mode)) return path + " is not a replay file";
    // The size is checked before reading, so an oversized file is refused without being loaded.
    if (static_cast<std::uint64_t>(info.st_size) > replay::kMaxReplayBytes) {
        return path + ": the replay is larger than any ride makes";
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) return "cannot read the replay " + path;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) return "cannot read the replay " + path;
    // Checked again on the bytes really read, because the file may have grown since its size was
    // taken.
    if (bytes.size() > replay::kMaxReplayBytes) return path + ": the replay is larger than any ride makes";
    return std::nullopt;
}

}  // namespace app
