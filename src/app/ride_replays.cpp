#include "app/ride_replays.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <utility>
#include <variant>

#include "bike/bike_state.hpp"
#include "cameras/cameras_state.hpp"
#include "frontend/frontend_state.hpp"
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
#include "save/save_keys.hpp"
#include "traffic/traffic_state.hpp"

#ifndef LANESPLIT_VERSION
#define LANESPLIT_VERSION "0"
#endif

namespace app {
namespace {

using game::GamePlayControllerState;
using Field = std::variant<bool*, int*, float*>;

struct StateField {
    std::string_view key;
    Field field;
};

// Every class-level field a ride reads that outlives scene loads: a replay starts
// from exactly these values, whatever rides came before in the session.
const StateField kStateFields[] = {
    {"ride.level_clos_call", &GamePlayControllerState::level_clos_call},
    {"ride.levelnum", &GamePlayControllerState::levelnum},
    {"ride.above100", &GamePlayControllerState::above100},
    {"ride.distanceTravelled", &GamePlayControllerState::distanceTravelled},
    {"ride.speed", &GamePlayControllerState::speed},
    {"ride.garagetrigger", &GamePlayControllerState::garagetrigger},
    {"ride.single", &GamePlayControllerState::single},
    {"ride.twoway", &GamePlayControllerState::twoway},
    {"ride.timetrail", &GamePlayControllerState::timetrail},
    {"ride.timetrail100", &GamePlayControllerState::timetrail100},
    {"ride.policemode", &GamePlayControllerState::policemode},
    {"ride.timetrail100two", &GamePlayControllerState::timetrail100two},
    {"ride.timetrailtwo", &GamePlayControllerState::timetrailtwo},
    {"ride.levelscheck", &GamePlayControllerState::levelscheck},
    {"ride.levelsmode", &GamePlayControllerState::levelsmode},
    {"ride.leveltime", &GamePlayControllerState::leveltime},
    {"ride.mainmenu", &GamePlayControllerState::mainmenu},
    {"ride.backmenum", &GamePlayControllerState::backmenum},
    {"ride.trafficdensity", &GamePlayControllerState::trafficdensity},
    {"ride.trafficdensit", &GamePlayControllerState::trafficdensit},
    {"ride.randomnumber", &GamePlayControllerState::randomnumber},
    {"ride.closecal", &GamePlayControllerState::closecal},
    {"ride.closeCll", &GamePlayControllerState::closeCll},
    {"ride.numCloseCALL", &GamePlayControllerState::numCloseCALL},
    {"bike.isDoubleSpeed", &game::playerBIKEControlState::isDoubleSpeed},
    {"bike.thisPosition.x", &game::playerBIKEControlState::thisPosition.x},
    {"bike.thisPosition.y", &game::playerBIKEControlState::thisPosition.y},
    {"bike.thisPosition.z", &game::playerBIKEControlState::thisPosition.z},
    {"bike.movementstatic.x", &game::playerBIKEControlState::movementstatic.x},
    {"bike.movementstatic.y", &game::playerBIKEControlState::movementstatic.y},
    {"bike.movementstatic.z", &game::playerBIKEControlState::movementstatic.z},
    {"bike.carcrashtime", &game::playerBIKEControlState::carcrashtime},
    {"cameras.camerafov", &game::smoothState::camerafov},
    {"cameras.brake", &game::smoothState::brake},
    {"cameras.hitcamera", &game::camerhitState::hitcamera},
    {"traffic.carhorns", &game::raycasttrestState::carhorns},
    {"traffic.trafraycast", &game::raycasttrestState::trafraycast},
    {"traffic.rightback", &game::raycasttrestState::rightback},
    {"traffic.m_left", &game::raycasttrestState::m_left},
    {"traffic.leftback", &game::raycasttrestState::leftback},
    {"traffic.dontcros", &game::dontcrossState::dontcros},
    {"traffic.roadBlockCount", &game::RoadGeneratorState::roadBlockCount},
    {"menu.BIKEIndex", &game::mainmenuState::BIKEIndex},
    {"menu.AdPopUp", &game::PopUpState::AdPopUp},
};

std::int64_t bits(float f) { return engine::portable::bitCast<std::uint32_t>(f); }
float fromBits(std::int64_t v) { return engine::portable::bitCast<float>(static_cast<std::uint32_t>(v)); }

std::int64_t read(const Field& f) {
    if (auto* b = std::get_if<bool*>(&f)) return **b ? 1 : 0;
    if (auto* i = std::get_if<int*>(&f)) return **i;
    return bits(*std::get<float*>(f));
}

void write(const Field& f, std::int64_t v) {
    if (auto* b = std::get_if<bool*>(&f)) {
        **b = v != 0;
    } else if (auto* i = std::get_if<int*>(&f)) {
        **i = static_cast<int>(v);
    } else {
        *std::get<float*>(f) = fromBits(v);
    }
}

// The stored keys a ride may read: the game's own, each numbered family, and ours.
std::vector<std::string> storedKeys() {
    std::vector<std::string> keys;
    for (std::string_view k : {save::loadlevel, save::mode, save::carno, save::music, save::sound, save::lastscore,
                               save::finalscore, save::oneway, save::twoway, save::timetrial, save::freemode,
                               save::policemode, save::hint, save::smash, save::MagnetCount, save::controlsTip,
                               save::density}) {
        keys.emplace_back(k);
    }
    for (int n = 0; n <= 15; ++n) keys.push_back(save::levelKey(n));
    for (int k = 1; k <= 4; ++k) keys.push_back(save::locKey(k));
    for (int slot = 0; slot < 8; ++slot) keys.push_back(save::carKey(slot));
    return keys;
}

constexpr std::string_view kStorePrefix = "store.";

// The way of playing and the road, from the ride state's flags.
std::pair<std::string, std::string> wayOf() {
    using S = GamePlayControllerState;
    if (S::levelsmode) return {"level", ""};
    if (S::single) return {"endless", "oneway"};
    if (S::twoway) return {"endless", "twoway"};
    if (S::timetrail100) return {"timetrial", "oneway"};
    if (S::timetrail100two) return {"timetrial", "twoway"};
    if (S::timetrail) return {"free", "oneway"};
    if (S::timetrailtwo) return {"free", "twoway"};
    return {"", ""};
}

game::GamePlayController* rideController(engine::Engine& engine) {
    if (!engine.hasScene()) return nullptr;
    for (engine::Component* c : engine.scene().components()) {
        if (auto* ride = dynamic_cast<game::GamePlayController*>(c)) return ride;
    }
    return nullptr;
}

}  // namespace

std::string gameVersion() { return LANESPLIT_VERSION; }

replay::RideRecorder& installRideRecorder(engine::Engine& engine, std::uint64_t seed, RideDone done) {
    replay::RecorderHooks hooks;
    hooks.describe = [seed](engine::Engine& eng, replay::ReplayHeader& header) {
        header.seed = seed;
        describeRide(eng, header);
    };
    hooks.ended = rideEnded;
    hooks.done = std::move(done);
    return engine.addSystem<replay::RideRecorder>(std::string(kRideScene), std::move(hooks));
}

void describeRide(engine::Engine& engine, replay::ReplayHeader& header) {
    header.gameVersion = gameVersion();
    auto [way, road] = wayOf();
    header.way = std::move(way);
    header.road = std::move(road);
    header.level = GamePlayControllerState::levelsmode ? GamePlayControllerState::levelnum : 0;
    for (const StateField& f : kStateFields) header.settings.push_back({std::string(f.key), false, read(f.field), {}});
    if (const auto* store = engine.services().find<engine::SettingsStore>()) {
        header.location = store->getString(save::mode, "");
        header.bike = store->getInt(save::carno, 0);
        for (const std::string& key : storedKeys()) {
            const auto value = store->lookup(key);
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

void applyRide(engine::Engine& engine, const replay::ReplayHeader& header) {
    auto* store = engine.services().find<engine::SettingsStore>();
    auto* input = engine.services().find<engine::Input>();
    auto* ui = engine.services().find<engine::UiSystem>();
    auto* render = engine.services().find<engine::RenderSettings>();
    engine::Vec2 screen = ui ? ui->screenSize() : engine::Vec2{1280.0f, 720.0f};
    for (const replay::Setting& s : header.settings) {
        const std::string_view key = s.key;
        if (key.starts_with(kStorePrefix)) {
            // Only the keys a ride reads: a replay never writes any other key.
            const std::string name(key.substr(kStorePrefix.size()));
            const auto known = storedKeys();
            if (!store || std::find(known.begin(), known.end(), name) == known.end()) continue;
            if (s.isText) {
                store->setString(name, s.text);
            } else {
                store->setInt(name, static_cast<std::int32_t>(s.number));
            }
            continue;
        }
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
        if (key == "screen.aspect" && render && std::isfinite(fromBits(s.number)) && fromBits(s.number) > 0.0f) {
            render->aspect = fromBits(s.number);
        }
    }
    if (input) {
        input->calibrationOffset = header.tiltCalibration;
        input->sensitivity = header.tiltSensitivity;
    }
    if (ui && std::isfinite(screen.x) && std::isfinite(screen.y) && screen.x >= 1.0f && screen.y >= 1.0f) {
        ui->setScreenSize(screen);
    }
}

std::optional<replay::ReplayResult> rideEnded(engine::Engine& engine, bool leaving) {
    game::GamePlayController* ride = rideController(engine);
    if (!ride) return std::nullopt;
    // Over once its ending has shown the result and stopped the game.
    const bool over = ride->rideEnded() && !ride->gameObject().activeSelf() && engine.time().timeScale() == 0.0f;
    if (!over && !leaving) return std::nullopt;
    return replay::ReplayResult{.score = ride->score, .hash = 0, .finished = over};
}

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

std::optional<std::string> readReplayFile(const std::string& path, std::vector<std::uint8_t>& bytes) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return "cannot read the replay " + path;
    if (!S_ISREG(info.st_mode)) return path + " is not a replay file";
    if (static_cast<std::uint64_t>(info.st_size) > replay::kMaxReplayBytes) {
        return path + ": the replay is larger than any ride makes";
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) return "cannot read the replay " + path;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) return "cannot read the replay " + path;
    if (bytes.size() > replay::kMaxReplayBytes) return path + ": the replay is larger than any ride makes";
    return std::nullopt;
}

}  // namespace app
