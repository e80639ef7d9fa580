/*
 * Keeps a source's play state and passes changes on to the audio system's backend. A source
 * registers before it sounds, because the system's frame pass advances and ends only registered
 * ones. With no audio system, starting does nothing, while stopping still resets the state.
 */
#include "platform/audio/audio.hpp"

#include "platform/core/component.hpp"

namespace engine {

AudioSystem* AudioSource::system() const { return findService<AudioSystem>(); }

void AudioSource::play() {
    AudioSystem* sys = system();
    if (!sys || !clip || !isActiveAndEnabled()) return;
    // A clip paused at 2 s keeps counting from there; any other start, even of a source already
    // playing, counts from 0.
    if (!paused_) playedSeconds = 0.0;
    paused_ = false;
    playing = true;
    sys->registerSource(*this);
    sys->backend().play(*this);
}

void AudioSource::stop() {
    // Read before the flags are cleared, so the backend gets no stop for a source that was neither
    // playing nor paused.
    const bool sounding = playing || paused_;
    playing = false;
    paused_ = false;
    playedSeconds = 0.0;
    if (!sounding) return;
    if (AudioSystem* sys = system()) sys->backend().stop(*this);
}

void AudioSource::pause() {
    if (!playing) return;
    playing = false;
    paused_ = true;
    if (AudioSystem* sys = system()) sys->backend().stop(*this);
}

void AudioSource::playOneShot(const AudioClipRef& oneShot, float volumeScale) {
    AudioSystem* sys = system();
    if (!sys || !oneShot || !isActiveAndEnabled()) return;
    sys->registerSource(*this);
    sys->backend().playOneShot(*this, oneShot, volumeScale);
    sys->noteOneShot(*this, oneShot, volumeScale);
}

bool AudioSource::silenced() const {
    if (mute) return true;
    const AudioSystem* sys = system();
    return sys && sys->groupMuted(group);
}

bool AudioSource::isPlaying() const { return playing; }

void AudioSource::onEnable() {
    AudioSystem* sys = system();
    if (!sys) return;
    sys->registerSource(*this);
    // Once it has played this way, enabling the source again does not restart it.
    if (playOnAwake && !autoPlayed_) {
        play();
        autoPlayed_ = playing;  // without a clip yet, the first enable with one plays it
    }
}

// A source that is switched off or whose object goes inactive falls silent.
void AudioSource::onDisable() { stop(); }

void AudioSource::onDestroy() {
    stop();
    if (AudioSystem* sys = system()) {
        sys->backend().release(*this);
        sys->unregisterSource(*this);
    }
}

}  // namespace engine
