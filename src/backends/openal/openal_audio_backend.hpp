#pragma once
// Audio output through OpenAL: one OpenAL source per audio source (gain,
// pitch, loop), one-shots on a small pool of voices so they overlap, and one
// buffer per clip. Without an output device it logs one line and stays silent.
// A loopback device renders on demand into memory (tests, offline checks).

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/audio/audio.hpp"

namespace backends {

class OpenAlAudioBackend final : public engine::AudioBackend {
public:
    static constexpr int kOneShotVoices = 16;

    // The default output device (silent when there is none).
    static std::unique_ptr<OpenAlAudioBackend> openDevice();
    // A loopback device at `sampleRate` with 16-bit stereo output; silent when the
    // OpenAL library has no loopback support.
    static std::unique_ptr<OpenAlAudioBackend> openLoopback(int sampleRate);

    struct Device;
    class Key {
        friend class OpenAlAudioBackend;
        Key() = default;
    };
    OpenAlAudioBackend(Key, std::unique_ptr<Device> device);  // through the open functions
    ~OpenAlAudioBackend() override;
    OpenAlAudioBackend(const OpenAlAudioBackend&) = delete;
    OpenAlAudioBackend& operator=(const OpenAlAudioBackend&) = delete;

    bool silent() const;
    // Loopback only: mixes the next frames into `stereo` (interleaved left, right); false otherwise.
    bool render(std::span<std::int16_t> stereo);

    void play(engine::AudioSource& source) override;
    void stop(engine::AudioSource& source) override;
    void playOneShot(engine::AudioSource& source, const engine::AudioClipRef& clip, float volumeScale) override;
    void update(engine::AudioSource& source) override;
    void release(engine::AudioSource& source) override;
    void setListener(engine::Vec3 position, const engine::Quat& rotation) override;
    void setPaused(bool paused) override;

private:
    struct Buffer {
        engine::AudioClipRef clip;
        unsigned name = 0;
    };
    struct Voice {
        unsigned name = 0;
        engine::AudioClipRef clip;  // kept alive while it may sound
        std::uint64_t started = 0;
    };

    bool makeCurrent() const;
    unsigned buffer(const engine::AudioClipRef& clip);
    unsigned sourceFor(engine::AudioSource& source);
    void applySettings(unsigned name, const engine::AudioSource& source, float volumeScale) const;
    void dropUnusedBuffers();

    std::unique_ptr<Device> device_;
    std::vector<Buffer> buffers_;
    std::vector<Voice> voices_;
    std::vector<unsigned> sources_;
    std::vector<unsigned> pausedByUs_;
    std::uint64_t oneShots_ = 0;
};

}  // namespace backends
