/*
 * Reads the raw samples of the shared sound bank, with no playback. One test wants the clips
 * present, named, longer than 0.02 and peaking above 3000; the other wants the looping ones to
 * wrap smoothly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "content/sound_bank.hpp"

namespace {

TEST(SoundBank, EveryClipIsAudibleAndNamed) {
    const auto& b = content::SoundBank::get();
    const engine::AudioClipRef clips[] = {b.engineLoop, b.horn, b.brake, b.crash, b.closeCall[0], b.closeCall[1],
                                          b.closeCall[2], b.click, b.back, b.levelPick, b.chime, b.lowTime,
                                          b.tick, b.fanfare, b.wall, b.wheelie, b.music, b.siren};
    for (const auto& c : clips) {
        // Ends the test on a null clip, since the checks below dereference it.
        ASSERT_TRUE(c);
        EXPECT_FALSE(c->name.empty());
        EXPECT_GT(c->length(), 0.02) << c->name;
        int peak = 0;
        for (auto s : c->samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
        EXPECT_GT(peak, 3000) << c->name << " is silent";
    }
}

// A seam is heard as a jump larger than any the sound makes on its own.
TEST(SoundBank, LoopsJoinWithoutAJump) {
    const auto& b = content::SoundBank::get();
    for (const auto& c : {b.engineLoop, b.siren, b.music}) {
        int largestStep = 0;
        for (std::size_t i = 1; i < c->samples.size(); ++i) {
            largestStep = std::max(largestStep, std::abs(c->samples[i] - c->samples[i - 1]));
        }
        // A loop plays the last sample and then the first, a step the scan above never sees.
        // Samples 0, 50, 20 give a largest step of 50 and a seam of 20, which passes.
        const int seam = std::abs(c->samples.front() - c->samples.back());
        EXPECT_LE(seam, largestStep) << c->name << " clicks where it loops";
    }
}

}  // namespace
