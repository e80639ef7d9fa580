#include "platform/audio/audio.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.hpp"

namespace engine {

AudioSystem::AudioSystem() : backend_(std::make_unique<RecordingAudioBackend>()) {}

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
    if (std::none_of(sources_.begin(), sources_.end(), [h](const Ref<AudioSource>& r) { return r.handle() == h; })) {
        sources_.emplace_back(s);
    }
}

void AudioSystem::unregisterSource(AudioSource& s) {
    const Handle h = s.handle();
    std::erase_if(sources_, [h](const Ref<AudioSource>& r) { return r.handle() == h; });
}

void AudioSystem::endFrame(Engine& engine) {
    std::erase_if(sources_, [](const Ref<AudioSource>& r) { return !r; });
    // Sounds run on real time: a paused game (time scale 0) still hears its music end.
    const double dt = engine.time().unscaledDeltaTime();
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
