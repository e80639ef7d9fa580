#pragma once
// Audio state: clips of PCM samples and sources that play them. The sources
// hold what the game sets; the backend (OpenAL, or the recording headless one)
// makes it heard.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/time/engine.hpp"

namespace engine {

struct AudioClip {
    std::string name;
    int sampleRate = 44100;
    int channels = 1;
    std::vector<std::int16_t> samples;  // interleaved
    double length() const {
        return sampleRate > 0 && channels > 0
                   ? static_cast<double>(samples.size()) / (static_cast<double>(sampleRate) * channels)
                   : 0.0;
    }
};
using AudioClipRef = std::shared_ptr<const AudioClip>;

class AudioSystem;

// Each source belongs to one group; a group's mute silences all of its sources at once.
enum class AudioGroup { Effects, Music };

class AudioSource final : public Component {
public:
    AudioClipRef clip;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    bool playOnAwake = true;
    bool mute = false;
    AudioGroup group = AudioGroup::Effects;

    // Muted itself or through its group: backends play it at gain 0.
    bool silenced() const;

    // Starts `clip` from the beginning, or resumes it after pause(). A source
    // that is switched off, on an inactive object, or has no clip stays silent.
    void play();
    void stop();
    // Silences the clip but keeps its position for the next play().
    void pause();
    // Plays a clip over whatever the source is playing; isPlaying() is about `clip` only.
    void playOneShot(const AudioClipRef& clip, float volumeScale = 1.0f);
    bool isPlaying() const;
    bool isPaused() const { return paused_; }

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    std::string_view className() const override { return "AudioSource"; }

    // Backend bookkeeping: seconds of the current clip already played.
    double playedSeconds = 0.0;
    bool playing = false;
    std::uint32_t backendId = 0;

private:
    AudioSystem* system() const;
    bool autoPlayed_ = false;
    bool paused_ = false;
};

// What a backend is told to do.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void play(AudioSource& source) = 0;  // (re)starts source.clip
    virtual void stop(AudioSource& source) = 0;
    virtual void playOneShot(AudioSource& source, const AudioClipRef& clip, float volumeScale) = 0;
    // Each frame: volume, pitch, loop and mute of a playing source.
    virtual void update(AudioSource& source) = 0;
    virtual void release(AudioSource& source) = 0;
    virtual void setListener(Vec3 position, const Quat& rotation) = 0;
    virtual void setPaused(bool paused) = 0;
};

// Headless backend: records what played so tests can assert sounds.
class RecordingAudioBackend final : public AudioBackend {
public:
    struct Played {
        std::string clip;
        std::string source;  // object name
        float volume = 1.0f;
        float pitch = 1.0f;
        bool oneShot = false;
        bool muted = false;
    };
    std::vector<Played> played;
    std::vector<std::string> stopped;  // object names

    void play(AudioSource& source) override;
    void stop(AudioSource& source) override;
    void playOneShot(AudioSource& source, const AudioClipRef& clip, float volumeScale) override;
    void update(AudioSource&) override {}
    void release(AudioSource&) override {}
    void setListener(Vec3, const Quat&) override {}
    void setPaused(bool) override {}

    std::size_t count(std::string_view clip) const;
    void clear() {
        played.clear();
        stopped.clear();
    }

    // Off where nobody reads the lists (the program's own headless runs): a long ride
    // then keeps no list that grows with every sound. On from the start.
    void setRecording(bool on) { recording_ = on; }
    bool recording() const { return recording_; }

private:
    bool recording_ = true;
};

class AudioSystem final : public EngineSystem {
public:
    AudioSystem();
    void setBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend& backend() { return *backend_; }
    // The recording backend when that is the one in use (headless runs, tests).
    RecordingAudioBackend* recorder();

    void registerSource(AudioSource& s);
    void unregisterSource(AudioSource& s);
    void endFrame(Engine& engine) override;
    void sceneUnloaded(Engine& engine, Scene& scene) override;

    // The group mutes outlive scenes: the player's switches hold in every scene.
    void setGroupMuted(AudioGroup group, bool muted);
    bool groupMuted(AudioGroup group) const { return muted_[static_cast<std::size_t>(group)]; }

    // A one-shot under way counts as heard until its clip has had time to end.
    void noteOneShot(AudioSource& s, const AudioClipRef& clip, float volumeScale);
    // Sources and one-shots sounding now, not silenced, with a gain above 0.
    int audibleCount() const;

private:
    struct OneShot {
        Ref<AudioSource> source;
        double remaining = 0.0;
        float gain = 0.0f;
    };
    std::unique_ptr<AudioBackend> backend_;
    std::vector<Ref<AudioSource>> sources_;
    std::vector<OneShot> oneShots_;
    std::array<bool, 2> muted_{};
};

}  // namespace engine
