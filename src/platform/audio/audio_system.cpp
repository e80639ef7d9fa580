/*
 * Holds the registered sources and advances them once a frame: endFrame() moves positions on,
 * wraps or ends clips and expires one-shots. Whether a source counts as playing therefore follows
 * this clock, not a report from the backend. Sources are held as refs that can go empty, so code
 * outside the frame pass tests each one before use.
 */
#include "platform/audio/audio.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.hpp"

namespace engine {

AudioSystem::AudioSystem() : backend_(std::make_unique<RecordingAudioBackend>()) {
    // Room for the one-shots of a busy moment, so a horn in a running ride allocates nothing.
    oneShots_.reserve(64);
}

// Live sources are released by the old backend while it still exists, then the playing ones are
// started on the new one. Null installs a recording backend, so backend() has an object to return.
void AudioSystem::setBackend(std::unique_ptr<AudioBackend> backend) {
    if (!backend) backend = std::make_unique<RecordingAudioBackend>();
    for (const Ref<AudioSource>& ref : sources_) {
        if (AudioSource* s = ref.get()) backend_->release(*s);
    }
    backend_ = std::move(backend);
    for (const Ref<AudioSource>& ref : sources_) {
        if (AudioSource* s = ref.get(); s && s->playing) backend_->play(*s);
    }
}

RecordingAudioBackend* AudioSystem::recorder() { return dynamic_cast<RecordingAudioBackend*>(backend_.get()); }

void AudioSystem::registerSource(AudioSource& s) {
    const Handle h = s.handle();
    // Sources register on every enable and play; a second entry would advance the same position
    // twice a frame.
    if (std::none_of(sources_.begin(), sources_.end(), [h](const Ref<AudioSource>& r) { return r.handle() == h; })) {
        sources_.emplace_back(s);
    }
}

void AudioSystem::unregisterSource(AudioSource& s) {
    const Handle h = s.handle();
    std::erase_if(sources_, [h](const Ref<AudioSource>& r) { return r.handle() == h; });
}

void AudioSystem::setGroupMuted(AudioGroup group, bool muted) { muted_[static_cast<std::size_t>(group)] = muted; }

void AudioSystem::noteOneShot(AudioSource& s, const AudioClipRef& clip, float volumeScale) {
    if (!clip || clip->length() <= 0.0) return;
    // A 3 s clip at pitch 2 lasts 1.5 s, and the 0.01 floor prevents a division by zero. The gain
    // is fixed at this moment, while mutes are looked up whenever audibleCount() runs.
    oneShots_.push_back({Ref<AudioSource>(&s), clip->length() / std::max(0.01, std::abs(static_cast<double>(s.pitch))),
                         s.volume * volumeScale});
}

int AudioSystem::audibleCount() const {
    int n = 0;
    for (const Ref<AudioSource>& ref : sources_) {
        const AudioSource* s = ref.get();
        if (s && s->playing && !s->silenced() && s->volume > 0.0f) ++n;
    }
    for (const OneShot& shot : oneShots_) {
        const AudioSource* s = shot.source.get();
        if (s && shot.remaining > 0.0 && !s->silenced() && shot.gain > 0.0f) ++n;
    }
    return n;
}

void AudioSystem::endFrame(Engine& engine) {
    // Has to come first: the loop over the sources below dereferences each ref without a test.
    std::erase_if(sources_, [](const Ref<AudioSource>& r) { return !r; });
    // Sounds run on real time: a paused game (time scale 0) still hears its music end.
    const double dt = engine.time().unscaledDeltaTime();
    for (OneShot& shot : oneShots_) shot.remaining -= dt;
    std::erase_if(oneShots_, [](const OneShot& shot) { return !shot.source || shot.remaining <= 0.0; });
    for (const Ref<AudioSource>& ref : sources_) {
        AudioSource& s = *ref;
        if (!s.playing) continue;
        backend_->update(s);
        if (!s.clip) {
            s.playing = false;
            continue;
        }
        s.playedSeconds += dt * std::abs(static_cast<double>(s.pitch));
        const double length = s.clip->length();
        if (s.playedSeconds < length) continue;
        // Wrapping keeps the overshoot: 2.1 s into a 2 s loop continues at about 0.1 s. An empty
        // clip ends even when looping, since fmod by 0 gives no usable position.
        if (s.loop && length > 0.0) {
            s.playedSeconds = std::fmod(s.playedSeconds, length);
        } else {
            s.playing = false;
            s.playedSeconds = 0.0;
        }
    }
}

void AudioSystem::sceneUnloaded(Engine&, Scene&) {
    // The scene's sources said goodbye in their onDestroy; drop any handle left behind.
    std::erase_if(sources_, [](const Ref<AudioSource>& r) { return !r; });
}

}  // namespace engine
