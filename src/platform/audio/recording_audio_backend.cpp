/*
 * Writes down each play and stop with the names and values of that moment, so later changes to a
 * source leave its entries alone. Silenced sounds are recorded too, marked as muted.
 */
#include "platform/audio/audio.hpp"

#include <algorithm>

#include "platform/core/game_object.hpp"

namespace engine {

void RecordingAudioBackend::play(AudioSource& source) {
    if (!recording_) return;
    played.push_back({source.clip ? source.clip->name : std::string(), source.gameObject().name(), source.volume,
                      source.pitch, false, source.silenced()});
}

void RecordingAudioBackend::stop(AudioSource& source) {
    if (recording_) stopped.push_back(source.gameObject().name());
}

void RecordingAudioBackend::playOneShot(AudioSource& source, const AudioClipRef& clip, float volumeScale) {
    if (!recording_) return;
    // Holds the combined volume: a source at 0.5 with a scale of 0.5 is listed as 0.25.
    played.push_back({clip ? clip->name : std::string(), source.gameObject().name(), source.volume * volumeScale,
                      source.pitch, true, source.silenced()});
}

// Counts normal plays and one-shots alike, muted ones included.
std::size_t RecordingAudioBackend::count(std::string_view clip) const {
    return static_cast<std::size_t>(
        std::count_if(played.begin(), played.end(), [clip](const Played& p) { return p.clip == clip; }));
}

}  // namespace engine
