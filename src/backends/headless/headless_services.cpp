#include "backends/headless/headless_services.hpp"

#include "platform/ads/ad_service.hpp"
#include "platform/audio/audio.hpp"
#include "platform/device/device.hpp"
#include "platform/input/input.hpp"
#include "platform/render/render_settings.hpp"
#include "platform/render/visibility.hpp"
#include "platform/time/engine.hpp"

namespace engine {

void installHeadlessServices(Engine& engine) {
    // Input first: its beginFrame turns queued events into this frame's before anyone reads them.
    engine.addSystem<Input>();
    engine.addSystem<VisibilityPass>();
    engine.addSystem<RenderSettings>();
    engine.addSystem<AudioSystem>();   // starts on the recording backend
    engine.addSystem<Device>(engine);  // starts on the headless backend
    engine.addSystem<AdService>();
}

}  // namespace engine
