/*
 * Replays the kept best ride as a faded bike beside the current one. On waking it finds the kept
 * ride's key, decodes the ride, picks the bike model and builds a pale copy; if a step fails, no
 * model is set and the late update does nothing. Otherwise each late update asks the track for the
 * pose at the time since waking and places or hides the model.
 */
#include "content/ghost_rider.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <variant>
#include <vector>

#include "content/models.hpp"
#include "platform/prefs/settings_store.hpp"
#include "platform/render/mesh.hpp"
#include "platform/render/render_components.hpp"
#include "platform/time/state_hash.hpp"
#include "replay/replay_codec.hpp"
#include "ride/game_play_controller.hpp"
#include "ride/ride_tables.hpp"
#include "save/save_keys.hpp"

namespace content {
namespace {

// The model of the bike a ride was ridden on ("carno"), as the ride's set-up picks it.
std::optional<int> modelSlot(int carno) {
    // A ride stores the bike's carno, while models go by slot, so the table translates. A carno
    // without a row gives nothing, and so no ghost.
    const auto row = std::find_if(game::ride::kBikeTable.begin(), game::ride::kBikeTable.end(),
                                  [carno](const game::ride::BikeRow& r) { return r.carno == carno; });
    if (row == game::ride::kBikeTable.end()) return std::nullopt;
    return row->bike;
}

// Visits the object itself before its children, down the whole tree.
void forEachBelow(engine::GameObject& o, const auto& f) {
    f(o);
    for (engine::GameObject* child : o.children()) forEachBelow(*child, f);
}

}  // namespace

std::optional<std::string> keptRideKey() {
    using C = game::GamePlayControllerState;
    // Level mode is tested first, so level 3 gives "level3" whatever the best-score key is.
    if (C::levelsmode) return "level" + std::to_string(C::levelnum);
    if (const auto key = game::GamePlayController::bestScoreKey()) return std::string(*key);
    return std::nullopt;
}

replay::PoseSample poseOf(const engine::GameObject& bike) {
    const engine::Vec3 p = bike.transform().position();
    const engine::GameObject* body = bike.child("body");
    const engine::Vec3 f = (body ? body->transform() : bike.transform()).forward();
    // Forward along +x gives a yaw of 90; a nose raised to f.y = 0.5 gives a lean of -30. The
    // clamp keeps rounding just past 1 from making asin return NaN.
    return {p.x, p.y, p.z, glm::degrees(std::atan2(f.x, f.z)), -glm::degrees(std::asin(std::clamp(f.y, -1.0f, 1.0f)))};
}

void placeAt(engine::GameObject& model, const replay::PoseSample& pose) {
    model.transform().setPosition({pose.x, pose.y, pose.z});
    model.transform().setRotation(engine::fromEuler(pose.lean, pose.yaw, 0.0f));
}

void GhostRider::awake() {
    const auto* store = findService<engine::SettingsStore>();
    if (!store || save::readInt(*store, save::ghost) == 0) return;
    const std::optional<std::string> key = keptRideKey();
    if (!key) return;
    const auto kept = store->keptRide(*key);
    if (!kept) return;
    // A kept ride that does not read, or of the first format, simply has no ghost.
    auto decoded = replay::decodeReplay(kept->replay);
    auto* best = std::get_if<replay::Replay>(&decoded);
    if (!best || best->track.empty()) return;
    const std::optional<int> slot = modelSlot(best->header.bike);
    if (!slot) return;
    // The track is moved out rather than copied, so best->track must not be read after this.
    track_ = std::move(best->track);
    startTime_ = time().time();
    build(*slot);
}

void GhostRider::build(int bikeSlot) {
    engine::GameObject& model = buildBikeModel(scene(), bikeSlot, &gameObject());
    forEachBelow(model, [this](engine::GameObject& o) {
        o.setName("ghost." + o.name());
        o.setTag(std::string(engine::kOverlayTag));
        auto* r = o.getComponent<engine::MeshRenderer>();
        if (!r || !r->mesh) return;
        // Its own faded copy of the shared mesh: the player's bike keeps its colours.
        auto pale = std::make_shared<engine::Mesh>(*r->mesh);
        pale->name += " (ghost)";
        for (engine::Color& c : pale->colors) {
            // With the default fade, a red of 0.2 becomes 0.2 + 0.65 * 0.7 = 0.655; alpha is kept.
            c = {c.r + (paleColor.r - c.r) * fade, c.g + (paleColor.g - c.g) * fade, c.b + (paleColor.b - c.b) * fade, c.a};
        }
        r->mesh = std::move(pale);
        r->opacity = opacity;
    });
    model.setActive(false);
    model_ = engine::Ref<engine::GameObject>(&model);
}

void GhostRider::lateUpdate() {
    engine::GameObject* model = model_.get();
    if (!model) return;
    const game::GamePlayController* c = ride.get();
    const std::optional<replay::PoseSample> pose =
        c && c->rideEnded() ? std::nullopt : replay::poseAt(track_, time().time() - startTime_);
    if (!pose) {
        if (model->activeSelf()) model->setActive(false);
        return;
    }
    // Placed before it is shown, so it does not appear for a frame at an old position.
    placeAt(*model, *pose);
    if (!model->activeSelf()) model->setActive(true);
}

}  // namespace content
