#pragma once
// Puts the game together on an engine: its services, its scenes, the settings
// store, and the first scene.

#include <cstdint>

namespace engine {
class Engine;
class SettingsStore;
}  // namespace engine

namespace app {

// The services every run has (input, physics, UI, visibility, render settings,
// recording audio and device, adverts) and the three scenes. Backends for a
// window replace the audio and device backends afterwards.
void installGame(engine::Engine& engine, engine::SettingsStore& store);

// Loads the splash scene.
void startGame(engine::Engine& engine);

// Runs the ride's "pause" command when a ride is in progress (focus lost).
void pauseRide(engine::Engine& engine);

}  // namespace app
