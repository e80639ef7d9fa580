#pragma once
// The game's sounds, synthesised at start-up: short PCM clips built from a few
// oscillators and envelopes, so the game ships no audio files.

#include <string_view>

#include "platform/audio/audio.hpp"

namespace content {

struct SoundBank {
    engine::AudioClipRef engineLoop;   // loops seamlessly; pitch follows the throttle
    engine::AudioClipRef horn;
    engine::AudioClipRef brake;
    engine::AudioClipRef crash;
    engine::AudioClipRef closeCall[3];
    engine::AudioClipRef click;
    engine::AudioClipRef back;
    engine::AudioClipRef levelPick;
    engine::AudioClipRef chime;
    engine::AudioClipRef lowTime;
    engine::AudioClipRef tick;
    engine::AudioClipRef fanfare;
    engine::AudioClipRef wall;
    engine::AudioClipRef wheelie;
    engine::AudioClipRef music;        // the menu's loop
    engine::AudioClipRef siren;        // the police bike's loop

    // Built once per program run and shared by every scene.
    static const SoundBank& get();
};

}  // namespace content
