/*
 * Synthesises the bank's clips as 16-bit mono PCM from formulas of time. A formula maps seconds to
 * a level, and render() samples it into a clip; tone() and melody() build such formulas for one
 * note or a run of notes. build() fills the bank with these three, and get() keeps the result for
 * all callers. The noise formulas carry state from one sample to the next, so render() must call a
 * formula once per sample and in order for the clips to repeat exactly.
 */
#include "content/sound_bank.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <numbers>
#include <string>

namespace content {
namespace {

constexpr int kRate = 22050;
constexpr double kTau = 2.0 * std::numbers::pi;

// Deterministic noise, so every run sounds (and tests hear) the same.
struct Noise {
    // A xorshift state must not be zero: zero would stay zero and next() would return -1 forever.
    std::uint32_t state = 0x9E3779B9u;
    double next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // Dividing by 2^31 maps the 32-bit state to 0 to 2, and the subtraction centres it on
        // zero.
        return static_cast<double>(state) / 2147483648.0 - 1.0;
    }
};

engine::AudioClipRef render(std::string name, double seconds, const std::function<double(double)>& wave) {
    auto clip = std::make_shared<engine::AudioClip>();
    clip->name = std::move(name);
    clip->sampleRate = kRate;
    clip->channels = 1;
    // The fraction of a sample is cut off; 0.5 seconds gives 11025 samples.
    const auto n = static_cast<std::size_t>(seconds * kRate);
    clip->samples.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        // A formula may pass 1, as when the crash adds 0.9 of noise to 0.4 of tone. Clamping first
        // keeps the result within ±30000, inside the 16-bit range.
        const double v = std::clamp(wave(static_cast<double>(i) / kRate), -1.0, 1.0);
        clip->samples[i] = static_cast<std::int16_t>(v * 30000.0);
    }
    return clip;
}

// Attack-decay envelope: up in `attack` seconds, then down to 0 at `length`.
double envelope(double t, double attack, double length) {
    if (t < attack) return t / attack;
    // With attack 0.02 and length 0.6, t = 0.31 gives 1 - 0.29 / 0.58 = 0.5. The length must be
    // greater than the attack for the slope to make sense.
    return std::max(0.0, 1.0 - (t - attack) / (length - attack));
}

double square(double phase) { return std::sin(phase) >= 0.0 ? 1.0 : -1.0; }

engine::AudioClipRef tone(std::string name, double hz, double seconds, double attack = 0.005) {
    return render(std::move(name), seconds,
                  [=](double t) { return 0.6 * std::sin(kTau * hz * t) * envelope(t, attack, seconds); });
}

// Notes in sequence, each `step` long.
engine::AudioClipRef melody(std::string name, std::initializer_list<double> notes, double step) {
    std::vector<double> hz(notes);
    const double length = step * static_cast<double>(hz.size());
    return render(std::move(name), length, [=](double t) {
        // The limit keeps rounding at the very end from reading past the last note. An empty list
        // gives a length of zero, so no sample ever asks for a note.
        const auto i = std::min(hz.size() - 1, static_cast<std::size_t>(t / step));
        // With a step of 0.12, t = 0.15 falls in note 1 at local time 0.03.
        const double local = t - static_cast<double>(i) * step;
        const double f = hz[i];
        // The sines run on the clip's time, not the note's, so a note can begin at any phase. The
        // envelope is near zero at each change of note and hides the jump.
        return 0.45 * (std::sin(kTau * f * t) + 0.3 * std::sin(kTau * 2 * f * t)) * envelope(local, 0.01, step);
    });
}

SoundBank build() {
    SoundBank b;
    // A whole number of cycles of every partial in one second: the loop has no seam.
    b.engineLoop = render("engine", 1.0, [](double t) {
        const double f = 55.0;
        // pulse runs from 0 to 1 fifteen times a second, which moves the square wave between 0.6
        // and 1.0 of its level.
        const double pulse = 0.5 + 0.5 * std::sin(kTau * 15.0 * t);
        return 0.35 * square(kTau * f * t) * (0.6 + 0.4 * pulse) + 0.25 * std::sin(kTau * 2 * f * t);
    });
    b.horn = render("horn", 0.6, [](double t) {
        return 0.4 * (square(kTau * 392.0 * t) + square(kTau * 494.0 * t)) * envelope(t, 0.02, 0.6);
    });
    // The generator is captured by value: it starts from the same seed in each clip that uses it,
    // and mutable lets it advance between samples.
    b.brake = render("brake", 0.5, [n = Noise{}](double t) mutable {
        return 0.5 * (0.6 * std::sin(kTau * 2400.0 * t) + 0.4 * n.next()) * envelope(t, 0.01, 0.5);
    });
    b.crash = render("crash", 1.2, [n = Noise{}](double t) mutable {
        return (0.9 * n.next() * std::exp(-3.0 * t)) + 0.4 * std::sin(kTau * 60.0 * t) * std::exp(-4.0 * t);
    });
    b.closeCall[0] = render("closecall1", 0.4, [](double t) {
        // The pitch heard is the slope of the phase 600t + 1200t², which is 600 + 2400t: it climbs
        // from 600 Hz to 1560 Hz at 0.4 seconds.
        return 0.5 * std::sin(kTau * (600.0 + 1200.0 * t) * t) * envelope(t, 0.01, 0.4);
    });
    b.closeCall[1] = melody("closecall2", {660.0, 880.0}, 0.12);
    b.closeCall[2] = melody("closecall3", {660.0, 880.0, 1320.0}, 0.1);
    b.click = tone("click", 1800.0, 0.04, 0.001);
    b.back = tone("back", 700.0, 0.08, 0.002);
    b.levelPick = melody("levelpick", {523.0, 784.0}, 0.08);
    b.chime = melody("chime", {784.0, 988.0, 1175.0, 1568.0}, 0.12);
    b.lowTime = melody("lowtime", {880.0, 660.0, 880.0, 660.0}, 0.15);
    b.tick = tone("tick", 1200.0, 0.05, 0.001);
    b.fanfare = melody("fanfare", {523.0, 659.0, 784.0, 1047.0, 784.0, 1047.0}, 0.14);
    b.wall = render("wall", 0.3, [n = Noise{}](double t) mutable {
        return 0.7 * n.next() * std::exp(-12.0 * t) + 0.3 * std::sin(kTau * 90.0 * t) * std::exp(-10.0 * t);
    });
    b.wheelie = render("wheelie", 0.7, [](double t) {
        // As in the first close call, the slope counts: 80 + 320t, so the pitch rises from 80 Hz
        // to 304 Hz.
        const double f = 80.0 + 160.0 * t;
        return 0.5 * square(kTau * f * t) * envelope(t, 0.05, 0.7);
    });
    b.music = render("music", 4.0, [](double t) {
        constexpr double bass[] = {110.0, 110.0, 146.83, 130.81};
        constexpr double lead[] = {440.0, 523.25, 587.33, 523.25, 659.25, 587.33, 523.25, 493.88};
        // Each note starts at phase 0 and fades at its edges, so nothing clicks.
        const double beat = std::fmod(t, 0.5);
        const double bar = std::fmod(t, 1.0);
        // Bass notes last one second and lead notes half a second. At t = 2.6 the bass is entry 2
        // (146.83) and the lead entry 5 (587.33).
        const double b0 = bass[static_cast<int>(t) % 4];
        const double l0 = lead[static_cast<int>(t * 2.0) % 8];
        // Ramps the bass over 20 ms at both ends of its note: 0.01 seconds in, the factor is 0.5.
        const double bassFade = std::min({1.0, bar / 0.02, (1.0 - bar) / 0.02});
        return 0.25 * std::sin(kTau * b0 * bar) * bassFade + 0.15 * std::sin(kTau * l0 * beat) * envelope(beat, 0.01, 0.5);
    });
    b.siren = render("siren", 2.0, [](double t) {
        // Whole cycles in each half (700 and 950 per second), so the loop is seamless.
        const double phase = t < 1.0 ? 700.0 * t : 700.0 + 950.0 * (t - 1.0);
        // phase counts cycles. Both halves give 700 at t = 1, so the pitch changes without a jump
        // in the wave.
        return 0.3 * std::sin(kTau * phase);
    });
    return b;
}

}  // namespace

const SoundBank& SoundBank::get() {
    // Built on the first call; the language runs this initialisation once even if several threads
    // arrive together.
    static const SoundBank bank = build();
    return bank;
}

}  // namespace content
