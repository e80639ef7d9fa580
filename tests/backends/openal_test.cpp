// OpenAL output rendered through a loopback device, faster than real time:
// pitch, one-shots, stopping and overlapping one-shots as the mix hears them.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "backends/openal/openal_audio_backend.hpp"
#include "platform/audio/audio.hpp"
#include "platform/log/log.hpp"
#include "testing/engine_fixture.hpp"

namespace {

constexpr int kRate = 48000;

engine::AudioClipRef tone(const char* name, double hz, double seconds, double amplitude = 0.4) {
    auto clip = std::make_shared<engine::AudioClip>();
    clip->name = name;
    clip->sampleRate = kRate;
    const auto n = static_cast<std::size_t>(seconds * kRate);
    clip->samples.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        clip->samples[i] =
            static_cast<std::int16_t>(std::lround(amplitude * 32767.0 * std::sin(2.0 * std::numbers::pi * hz * t)));
    }
    return clip;
}

// The left channel of `seconds` of the mix.
std::vector<float> render(backends::OpenAlAudioBackend& backend, double seconds) {
    std::vector<std::int16_t> stereo(static_cast<std::size_t>(seconds * kRate) * 2);
    EXPECT_TRUE(backend.render(stereo));
    std::vector<float> left(stereo.size() / 2);
    for (std::size_t i = 0; i < left.size(); ++i) left[i] = static_cast<float>(stereo[2 * i]) / 32768.0f;
    return left;
}

double rms(const std::vector<float>& s, std::size_t from = 0, std::size_t to = SIZE_MAX) {
    to = std::min(to, s.size());
    double sum = 0.0;
    for (std::size_t i = from; i < to; ++i) sum += static_cast<double>(s[i]) * s[i];
    return to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0.0;
}

// Frequency from rising zero crossings, timed between the first and the last.
double frequency(const std::vector<float>& s) {
    std::size_t first = 0, last = 0, crossings = 0;
    for (std::size_t i = 1; i < s.size(); ++i) {
        if (s[i - 1] < 0.0f && s[i] >= 0.0f) {
            if (crossings == 0) first = i;
            last = i;
            ++crossings;
        }
    }
    return crossings > 1 ? static_cast<double>(crossings - 1) * kRate / static_cast<double>(last - first) : 0.0;
}

class OpenAlTest : public ::testing::Test, public testing_support::EngineFixture {
protected:
    void SetUp() override {
        auto backend = backends::OpenAlAudioBackend::openLoopback(kRate);
        if (backend->silent()) GTEST_SKIP() << "this OpenAL has no loopback device (ALC_SOFT_loopback)";
        backend_ = backend.get();
        audio_ = &engine().addSystem<engine::AudioSystem>();
        audio_->setBackend(std::move(backend));
        source_ = &make("Engine").addComponent<engine::AudioSource>();
        source_->playOnAwake = false;
    }

    engine::AudioSystem* audio_ = nullptr;
    backends::OpenAlAudioBackend* backend_ = nullptr;
    engine::AudioSource* source_ = nullptr;
};

TEST_F(OpenAlTest, PitchRaisesTheRenderedFrequencyByItsRatio) {
    source_->clip = tone("hum", 440.0, 1.0);
    source_->loop = true;
    source_->play();
    render(*backend_, 0.05);  // let the voice settle in
    const double base = frequency(render(*backend_, 0.5));
    EXPECT_NEAR(base, 440.0, 2.0);

    source_->pitch = 1.5f;
    frames(1);  // the audio system hands the new pitch to the backend each frame
    render(*backend_, 0.05);
    const double raised = frequency(render(*backend_, 0.5));
    EXPECT_NEAR(raised / base, 1.5, 0.01);
}

TEST_F(OpenAlTest, OneShotPlaysOnceAndStopSilencesASource) {
    source_->playOneShot(tone("click", 600.0, 0.1), 1.0f);
    const std::vector<float> mix = render(*backend_, 0.4);
    EXPECT_GT(rms(mix, 0, kRate / 20), 0.1) << "heard at once";
    EXPECT_LT(rms(mix, kRate / 5), 1e-4) << "and only once";

    source_->clip = tone("hum", 300.0, 1.0);
    source_->loop = true;
    source_->play();
    EXPECT_GT(rms(render(*backend_, 0.2)), 0.1);
    source_->stop();
    render(*backend_, 0.02);
    EXPECT_LT(rms(render(*backend_, 0.3)), 1e-4);
}

TEST_F(OpenAlTest, OverlappingOneShotsOnOneSourceBothSound) {
    const engine::AudioClipRef horn = tone("horn", 500.0, 0.3, 0.2);
    source_->playOneShot(horn, 1.0f);
    const double one = rms(render(*backend_, 0.1));
    render(*backend_, 0.5);
    // Started in the same instant, two copies add up in phase: twice the amplitude.
    source_->playOneShot(horn, 1.0f);
    source_->playOneShot(horn, 1.0f);
    const double two = rms(render(*backend_, 0.1));
    EXPECT_NEAR(two / one, 2.0, 0.1);
}

TEST_F(OpenAlTest, MutedOrQuietSourcesFollowTheirSettings) {
    source_->clip = tone("hum", 440.0, 1.0);
    source_->loop = true;
    source_->play();
    render(*backend_, 0.05);
    const double full = rms(render(*backend_, 0.2));
    source_->volume = 0.5f;
    frames(1);
    render(*backend_, 0.05);
    EXPECT_NEAR(rms(render(*backend_, 0.2)) / full, 0.5, 0.03);
    source_->mute = true;
    frames(1);
    render(*backend_, 0.05);
    EXPECT_LT(rms(render(*backend_, 0.2)), 1e-4);
}

TEST(OpenAlDevice, WithoutAnOutputDeviceTheGameRunsSilent) {
    // Whatever this machine has, opening never fails: with no device there is one log line and silence.
    engine::LogCapture log;
    auto backend = backends::OpenAlAudioBackend::openDevice();
    ASSERT_NE(backend, nullptr);
    if (backend->silent()) {
        EXPECT_TRUE(log.contains("audio: no sound output device; the game runs silent"));
        EXPECT_EQ(log.lines().size(), 1u);
    }
    std::vector<std::int16_t> out(64);
    EXPECT_FALSE(backend->render(out)) << "only loopback devices render on demand";
}

TEST(OpenAlDevice, AMachineWithoutSoundPrintsOnlyTheGamesOwnLine) {
    // ALSA and OpenAL would each print their own errors first; with a sound card nothing is printed.
    testing::internal::CaptureStderr();
    auto backend = backends::OpenAlAudioBackend::openDevice();
    const std::string printed = testing::internal::GetCapturedStderr();
    ASSERT_NE(backend, nullptr);
    EXPECT_EQ(printed, backend->silent() ? "audio: no sound output device; the game runs silent\n" : "");
}

}  // namespace
