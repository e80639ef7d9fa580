/*
 * Plays the engine's audio through OpenAL, on a sound device or into memory through a loopback
 * device. Each AudioSource gets a lasting OpenAL source at its first play, while one-shots share a
 * fixed set of voices. Clips are uploaded once and kept in buffers_ until nobody else holds them.
 * OpenAL calls act on the current context, so the playback methods go through makeCurrent first;
 * without a device it returns false and they do nothing.
 */
#include "backends/openal/openal_audio_backend.hpp"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>

#include "platform/log/log.hpp"

namespace backends {

struct OpenAlAudioBackend::Device {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    LPALCRENDERSAMPLESSOFT renderSamples = nullptr;  // loopback devices only
    // The context goes before its device, as a device should not be closed under a live context.
    // It is detached only if it is the current one, so another backend's context stays in place.
    ~Device() {
        if (context) {
            if (alcGetCurrentContext() == context) alcMakeContextCurrent(nullptr);
            alcDestroyContext(context);
        }
        if (device) alcCloseDevice(device);
    }
};

// Still returns a backend when nothing could be opened, one with a null device_. Resetting d also
// closes a device whose context failed.
std::unique_ptr<OpenAlAudioBackend> OpenAlAudioBackend::openDevice() {
    auto d = std::make_unique<Device>();
    d->device = alcOpenDevice(nullptr);
    if (d->device) d->context = alcCreateContext(d->device, nullptr);
    if (!d->context) {
        engine::debugLog("audio: no sound output device; the game runs silent");
        d.reset();
    }
    return std::make_unique<OpenAlAudioBackend>(Key{}, std::move(d));
}

std::unique_ptr<OpenAlAudioBackend> OpenAlAudioBackend::openLoopback(int sampleRate) {
    auto d = std::make_unique<Device>();
    // The loopback calls are an extension, so they are looked up at run time. Without both of them
    // the device stays null and the backend is silent.
    if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        auto open =
            reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        d->renderSamples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
        if (open && d->renderSamples) d->device = open(nullptr);
    }
    if (d->device) {
        // Pairs of key and value ended by a zero. Stereo and 16-bit must agree with the buffer
        // that render fills.
        const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                     ALC_STEREO_SOFT,
                                     ALC_FORMAT_TYPE_SOFT,
                                     ALC_SHORT_SOFT,
                                     ALC_FREQUENCY,
                                     sampleRate,
                                     0};
        d->context = alcCreateContext(d->device, attributes);
    }
    if (!d->context) {
        engine::debugLog("audio: no OpenAL loopback device; silent");
        d.reset();
    }
    return std::make_unique<OpenAlAudioBackend>(Key{}, std::move(d));
}

OpenAlAudioBackend::OpenAlAudioBackend(Key, std::unique_ptr<Device> device) : device_(std::move(device)) {
    // A silent backend keeps voices_ empty.
    if (!makeCurrent()) return;
    voices_.resize(kOneShotVoices);
    for (Voice& v : voices_) {
        alGenSources(1, &v.name);
        // Relative to the listener at the default position of zero, so one-shots do not fade as
        // the listener moves.
        alSourcei(v.name, AL_SOURCE_RELATIVE, AL_TRUE);
    }
    if (alGetError() != AL_NO_ERROR) engine::debugLog("audio: could not make the one-shot voices");
}

OpenAlAudioBackend::~OpenAlAudioBackend() {
    if (!makeCurrent()) return;
    // Sources go before buffers, because OpenAL refuses to delete a buffer that a source still
    // uses. device_ is destroyed after this body, so the context is still there for these calls.
    for (unsigned s : sources_) {
        alSourceStop(s);
        alDeleteSources(1, &s);
    }
    for (Voice& v : voices_) {
        alSourceStop(v.name);
        alDeleteSources(1, &v.name);
    }
    for (Buffer& b : buffers_) alDeleteBuffers(1, &b.name);
}

bool OpenAlAudioBackend::silent() const { return !device_; }

// Another backend may have made its own context current since the last call, so this is checked
// each time.
bool OpenAlAudioBackend::makeCurrent() const {
    if (!device_) return false;
    if (alcGetCurrentContext() != device_->context) alcMakeContextCurrent(device_->context);
    return true;
}

bool OpenAlAudioBackend::render(std::span<std::int16_t> stereo) {
    if (!device_ || !device_->renderSamples) return false;
    makeCurrent();
    // OpenAL counts frames, one left and one right sample each: a span of 960 values asks for 480
    // frames.
    device_->renderSamples(device_->device, stereo.data(), static_cast<ALCsizei>(stereo.size() / 2));
    return true;
}

// Returns 0 when the clip cannot be played, which callers must check.
unsigned OpenAlAudioBackend::buffer(const engine::AudioClipRef& clip) {
    for (const Buffer& b : buffers_) {
        if (b.clip == clip) return b.name;
    }
    // Room is made only when a new clip is about to be uploaded, so repeated plays of a cached
    // clip skip the sweep.
    dropUnusedBuffers();
    const int channels = clip->channels;
    if ((channels != 1 && channels != 2) || clip->sampleRate <= 0 || clip->samples.empty()) {
        engine::debugLog("audio: clip \"" + clip->name + "\" has no playable samples");
        return 0;
    }
    alGetError();  // start from a clean error state so the check below is about this buffer
    ALuint name = 0;
    alGenBuffers(1, &name);
    alBufferData(name, channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, clip->samples.data(),
                 static_cast<ALsizei>(clip->samples.size() * sizeof(std::int16_t)), clip->sampleRate);
    if (alGetError() != AL_NO_ERROR) {
        engine::debugLog("audio: clip \"" + clip->name + "\" could not be loaded");
        alDeleteBuffers(1, &name);
        return 0;
    }
    buffers_.push_back({clip, name});
    return name;
}

// A clip nobody else holds any more takes its buffer with it, once no voice plays it.
void OpenAlAudioBackend::dropUnusedBuffers() {
    // A count of one means that only this cache holds the clip. If a source still has the buffer
    // attached, OpenAL refuses the deletion and the entry stays for a later sweep.
    std::erase_if(buffers_, [](Buffer& b) {
        if (b.clip.use_count() > 1) return false;
        alDeleteBuffers(1, &b.name);
        return alGetError() == AL_NO_ERROR;
    });
}

// An id of 0 marks a source that has none yet, and is also the result on failure.
unsigned OpenAlAudioBackend::sourceFor(engine::AudioSource& source) {
    if (source.backendId != 0) return source.backendId;
    alGetError();
    ALuint name = 0;
    alGenSources(1, &name);
    if (alGetError() != AL_NO_ERROR || name == 0) {
        engine::debugLog("audio: out of OpenAL sources");
        return 0;
    }
    // Sounds are not placed in space: each plays at the listener.
    alSourcei(name, AL_SOURCE_RELATIVE, AL_TRUE);
    // The list lets setPaused and the destructor reach sources without their AudioSource.
    sources_.push_back(name);
    source.backendId = name;
    return name;
}

void OpenAlAudioBackend::applySettings(unsigned name, const engine::AudioSource& source, float volumeScale) const {
    // Muting sets the gain to zero and leaves the sound running, so it is further along when
    // unmuted. Negative volumes are raised to zero, as OpenAL rejects a negative gain.
    alSourcef(name, AL_GAIN, source.mute ? 0.0f : std::max(0.0f, source.volume * volumeScale));
    // OpenAL refuses a pitch of zero or less; a stopped-looking pitch is the slowest it takes.
    alSourcef(name, AL_PITCH, std::max(0.01f, source.pitch));
}

void OpenAlAudioBackend::play(engine::AudioSource& source) {
    if (!makeCurrent() || !source.clip) return;
    const unsigned name = sourceFor(source);
    const unsigned b = buffer(source.clip);
    if (!name || !b) return;
    // OpenAL does not let the buffer of a playing or paused source be changed, so it is stopped
    // first.
    alSourceStop(name);
    alSourcei(name, AL_BUFFER, static_cast<ALint>(b));
    alSourcei(name, AL_LOOPING, source.loop ? AL_TRUE : AL_FALSE);
    applySettings(name, source, 1.0f);
    // Resuming after a pause (or a backend switch) goes on where the clip was.
    if (source.playedSeconds > 0.0) alSourcef(name, AL_SEC_OFFSET, static_cast<float>(source.playedSeconds));
    alSourcePlay(name);
}

void OpenAlAudioBackend::stop(engine::AudioSource& source) {
    if (!makeCurrent() || source.backendId == 0) return;
    alSourceStop(source.backendId);
}

void OpenAlAudioBackend::playOneShot(engine::AudioSource& source, const engine::AudioClipRef& clip, float volumeScale) {
    if (!makeCurrent() || !clip || voices_.empty()) return;
    const unsigned b = buffer(clip);
    if (!b) return;
    // A free voice, else the one that started longest ago.
    Voice* pick = nullptr;
    // started holds a rising number, so the smallest is the oldest: with 5, 3 and 4 all playing,
    // the voice with 3 is cut off. A voice that has not been used yet counts as free.
    for (Voice& v : voices_) {
        ALint state = AL_STOPPED;
        alGetSourcei(v.name, AL_SOURCE_STATE, &state);
        if (state != AL_PLAYING) {
            pick = &v;
            break;
        }
        if (!pick || v.started < pick->started) pick = &v;
    }
    alSourceStop(pick->name);
    alSourcei(pick->name, AL_BUFFER, static_cast<ALint>(b));
    alSourcei(pick->name, AL_LOOPING, AL_FALSE);
    // Volume and pitch are fixed at this moment; update touches only the source's own lasting
    // sound.
    applySettings(pick->name, source, volumeScale);
    alSourcePlay(pick->name);
    // Holding the clip keeps its count above one, so the sweep leaves the buffer alone until the
    // voice is given another clip.
    pick->clip = clip;
    pick->started = ++oneShots_;
}

void OpenAlAudioBackend::update(engine::AudioSource& source) {
    if (!makeCurrent() || source.backendId == 0) return;
    alSourcei(source.backendId, AL_LOOPING, source.loop ? AL_TRUE : AL_FALSE);
    applySettings(source.backendId, source, 1.0f);
}

void OpenAlAudioBackend::release(engine::AudioSource& source) {
    if (source.backendId == 0) return;
    const unsigned name = source.backendId;
    // Cleared before the device check, so the source forgets its id even on a silent backend.
    source.backendId = 0;
    if (!makeCurrent()) return;
    alSourceStop(name);
    alDeleteSources(1, &name);
    std::erase(sources_, name);
    // The name must leave this list too, or the next resume would play a deleted source.
    std::erase(pausedByUs_, name);
}

void OpenAlAudioBackend::setListener(engine::Vec3 position, const engine::Quat& rotation) {
    if (!makeCurrent()) return;
    const engine::Vec3 forward = rotation * engine::kForward;
    const engine::Vec3 up = rotation * engine::kUp;
    alListener3f(AL_POSITION, position.x, position.y, position.z);
    // OpenAL expects six numbers here, the forward direction followed by up.
    const ALfloat orientation[] = {forward.x, forward.y, forward.z, up.x, up.y, up.z};
    alListenerfv(AL_ORIENTATION, orientation);
}

// Notes only the sounds that were playing, so those stopped or paused earlier stay so on resume.
// Pausing twice adds nothing, since the first call left none of them playing.
void OpenAlAudioBackend::setPaused(bool paused) {
    if (!makeCurrent()) return;
    if (paused) {
        std::vector<unsigned> all = sources_;
        for (const Voice& v : voices_) all.push_back(v.name);
        for (unsigned name : all) {
            ALint state = AL_STOPPED;
            alGetSourcei(name, AL_SOURCE_STATE, &state);
            if (state == AL_PLAYING) {
                alSourcePause(name);
                pausedByUs_.push_back(name);
            }
        }
    } else {
        for (unsigned name : pausedByUs_) alSourcePlay(name);
        pausedByUs_.clear();
    }
}

}  // namespace backends
