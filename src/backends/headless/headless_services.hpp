#pragma once
// The engine services of a run without a window: input fed by scripts and
// tests, the visibility pass, the scene look, recording audio and device
// backends, and the logging advert service. Physics and the UI are added by
// their owners.

namespace engine {

class Engine;

void installHeadlessServices(Engine& engine);

}  // namespace engine
