#include "content/ride_tip_watch.hpp"

#include <cmath>

#include "cameras/cameras_state.hpp"
#include "platform/input/input.hpp"
#include "ride/game_play_controller.hpp"

namespace content {
namespace {

bool showing(const engine::Ref<engine::GameObject>& o) { return o && o->activeInHierarchy(); }

}  // namespace

void RideTipWatch::update() {
    game::GamePlayController* c = ride.get();
    if (!c || c->rideEnded() || time().timeScale() == 0.0f) return;
    if (showing(c->menues[game::kBrakeHint])) {
        const engine::Input* input = findService<engine::Input>();
        const bool steered = input && std::abs(input->acceleration().x) > steerTilt;
        if (steered || game::smoothState::camerafov || game::smoothState::brake) c->onCommand("brakehint");
    } else if (showing(c->menues[game::kHornHint]) && find("hornlights")) {
        // The horn's lights are on exactly while it is held (the horn flag is the traffic's to clear).
        c->onCommand("hornhint");
    }
}

}  // namespace content
