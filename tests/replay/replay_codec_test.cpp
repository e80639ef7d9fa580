/*
 * Checks that a recorded ride survives encoding and decoding bit for bit, that broken input is
 * refused with a fixed message, and that the result stays small enough to share. The tests drive a
 * ReplayWriter in one order: begin with a header, then frames and poses, then finish with the name
 * list and result. Most of them start from sampleRide, which returns the encoded bytes together
 * with the exact values fed in, so decoded data is compared with the input and not with a second
 * encoding. Faults are made by editing finished bytes and reading the decoder's message.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <algorithm>
#include <string>
#include <variant>
#include <vector>

#include "platform/input/input.hpp"
#include "replay/replay_codec.hpp"

namespace {

using replay::decodeReplay;
using replay::EventKind;
using replay::Replay;
using replay::ReplayError;
using replay::ReplayEvent;
using replay::ReplayHeader;
using replay::ReplayWriter;

// The top bit is set in the seed and in the last random word, so a reader that drops high bits or
// widens a signed value shows up in the round trip.
ReplayHeader sampleHeader() {
    ReplayHeader h;
    h.gameVersion = "0.1.0";
    h.seed = 0xfeedfacecafebeefull;
    h.randomState = {1, 2, 3, 0xffffffffffffffffull};
    h.schedulerSequence = 4711;
    // Values such as 3.51234 and 1/60 have no exact binary form, so the equality checks on the
    // clock pass only if nothing is rounded on the way.
    h.clock = {3.51234, 3.6, 0.0133, 175, 211, 1.0f, 1.0f / 60.0f, 1.0f / 60.0f, 0.0166f};
    h.way = "endless";
    h.road = "twoway";
    h.location = "autum";
    h.level = 0;
    h.bike = 3;
    h.startTilt = 0.0f;
    h.tiltCalibration = 0.125f;
    h.tiltSensitivity = 1.5f;
    // The three entries cover a plain number, a text with its flag set, and a negative number,
    // which would break if the sign were lost.
    h.settings = {{"ride.single", false, 1, {}}, {"store.mode", true, 0, "autum"}, {"neg", false, -7, {}}};
    return h;
}

// Steps of every kind: the same, a tick either way, not a tick at all, and the
// tilts of a held key, a phone's sensor and a stick, with presses between.
struct Sample {
    std::vector<std::uint8_t> bytes;
    // One entry per frame, in the order given to the writer; the round trip indexes dts and tilts
    // with the same frame number.
    std::vector<double> dts;
    std::vector<float> tilts;
    std::vector<replay::PoseSample> poses;
};

// The bike as a ride moves it: speeding up, steering both ways, a wheelie now and then.
replay::PoseSample bikeAt(int sample) {
    // The argument is a sample index, not a time: dividing by the track rate turns it into
    // seconds.
    const float t = static_cast<float>(sample) / replay::kTrackRate;
    const float steer = std::sin(t * 1.3f);
    // The fields are x, y, z, yaw and lean. The lean is on for samples 40 to 79 out of each 120,
    // so 100 samples contain one full wheelie with its start and end.
    return {12.0f * steer, 0.0f, 80.0f * t + 6.0f * t * t, -9.0f * std::cos(t * 1.3f), (sample / 40) % 3 == 1 ? -19.0f : 0.0f};
}

// Plays 600 frames and 100 poses into a writer and keeps a copy of each input beside the bytes.
// Nothing here is random, so two calls give the same ride.
Sample sampleRide() {
    Sample s;
    ReplayWriter w;
    const ReplayHeader h = sampleHeader();
    w.begin(h);
    float virtualTilt = 0.0f;
    for (int i = 0; i < 600; ++i) {
        double dt = (i % 3 == 0 ? 17.0 : 16.0) / replay::kTickRate;
        // Frames 401 to 449 and 451 to 599 share one step and one tilt; the odd step at 450 splits
        // what would otherwise be a single run of equal frames.
        if (i > 400) dt = 1.0 / 60.0;
        if (i == 450) dt = 0.0123456789;
        float tilt = 0.0f;
        if (i < 100) {
            // The key's tilt is built from the previous tilt and this frame's step, held toward 1
            // for 50 frames and released for 50. The step must therefore be settled before this
            // line.
            virtualTilt = engine::Input::nextVirtualTilt(virtualTilt, i < 50 ? 1.0f : 0.0f, static_cast<float>(dt));
            tilt = virtualTilt;
        } else if (i < 200) {
            // Raw sensor readings run from -50 to 49 and go through the calibration and
            // sensitivity stored in the header, so these tilts depend on the header's values.
            tilt = replay::sensorTilt(i - 150, h.tiltCalibration, h.tiltSensitivity);
        } else if (i < 300) {
            // These tilts come from neither the key nor the sensor helper, so they must survive as
            // plain floats.
            tilt = 0.1f * std::sin(static_cast<float>(i));
        } else {
            tilt = -0.75f;
        }
        std::vector<ReplayEvent> events;
        // The last number of an event is an index into the name list passed to finish: 0 is
        // "throttle", 1 is "space", 2 is "chnageCamera". Reordering that list changes what the
        // presses mean.
        if (i == 10) events = {{EventKind::PointerDown, 0, 0}, {EventKind::KeyDown, 0, 1}};
        if (i == 400) events = {{EventKind::PointerUp, 0, 0}, {EventKind::KeyUp, 0, 1}, {EventKind::PointerDown, 15, 2}};
        w.frame(dt, tilt, events);
        s.dts.push_back(dt);
        s.tilts.push_back(tilt);
    }
    for (int i = 0; i < 100; ++i) {
        s.poses.push_back(bikeAt(i));
        w.pose(s.poses.back());
    }
    const std::vector<std::string> names = {"throttle", "space", "chnageCamera"};
    s.bytes = w.finish(names, {.score = 1234, .hash = 0x0123456789abcdefull, .finished = true});
    return s;
}

// An empty string means the bytes decoded as a replay, so callers can use it both to compare
// messages and to test for any refusal.
std::string messageOf(const std::vector<std::uint8_t>& bytes) {
    const auto r = decodeReplay(bytes);
    const auto* e = std::get_if<ReplayError>(&r);
    return e ? e->message : "";
}

TEST(ReplayCodec, ARideReadsBackFrameForFrameAndWritesBackToTheSameBytes) {
    const Sample s = sampleRide();
    auto decoded = decodeReplay(s.bytes);
    ASSERT_TRUE(std::holds_alternative<Replay>(decoded)) << messageOf(s.bytes);
    const Replay& r = std::get<Replay>(decoded);
    const ReplayHeader h = sampleHeader();
    EXPECT_EQ(r.header.gameVersion, h.gameVersion);
    EXPECT_EQ(r.header.seed, h.seed);
    EXPECT_EQ(r.header.randomState, h.randomState);
    EXPECT_EQ(r.header.schedulerSequence, h.schedulerSequence);
    EXPECT_EQ(r.header.clock.time, h.clock.time);
    EXPECT_EQ(r.header.clock.fixedSteps, h.clock.fixedSteps);
    EXPECT_EQ(r.header.clock.smoothDeltaTime, h.clock.smoothDeltaTime);
    EXPECT_EQ(r.header.location, "autum");
    EXPECT_EQ(r.header.road, "twoway");
    EXPECT_EQ(r.header.bike, 3);
    EXPECT_EQ(r.header.settings, h.settings);
    EXPECT_EQ(r.result.score, 1234);
    EXPECT_EQ(r.result.hash, 0x0123456789abcdefull);
    EXPECT_TRUE(r.result.finished);
    // This is the number of frames ridden, not of stored runs; the loop below expands the runs
    // again through their repeat count.
    ASSERT_EQ(r.frameCount, s.dts.size());

    // Every frame's step and tilt to the bit, and the presses on the frames they came in.
    std::size_t i = 0;
    std::vector<std::pair<std::size_t, ReplayEvent>> seen;
    for (const replay::ReplayFrame& f : r.frames) {
        // A run's events belong to its first frame, so they are noted with the frame number before
        // the repeat loop moves it on.
        for (std::uint32_t k = 0; k < f.eventCount; ++k) seen.push_back({i, r.events[f.firstEvent + k]});
        for (std::uint32_t k = 0; k < f.repeat; ++k, ++i) {
            // Comparing bytes is stricter than ==, which would let 0.0 pass for -0.0.
            ASSERT_EQ(std::memcmp(&f.dt, &s.dts[i], sizeof(double)), 0) << "frame " << i;
            ASSERT_EQ(std::memcmp(&f.tilt, &s.tilts[i], sizeof(float)), 0) << "frame " << i;
        }
    }
    // Two events from frame 10 and three from frame 400 make five, so index 2 is the first one of
    // frame 400.
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[0].first, 10u);
    EXPECT_EQ(seen[2].first, 400u);
    EXPECT_EQ(seen[4].second, (ReplayEvent{EventKind::PointerDown, 15, 2}));
    EXPECT_EQ(r.names[seen[4].second.name], "chnageCamera");

    // The track: every sample on its grid, within half a step of the pose it kept.
    EXPECT_EQ(r.version, replay::kFormatVersion);
    EXPECT_EQ(r.track.rate, replay::kTrackRate);
    ASSERT_EQ(r.track.samples.size(), s.poses.size());
    for (std::size_t k = 0; k < s.poses.size(); ++k) {
        const replay::PoseSample& a = r.track.samples[k];
        const replay::PoseSample& b = s.poses[k];
        // Rounding to the nearest grid point errs by at most half a step, and a step is one
        // divided by the steps per unit.
        const float dp = 0.5f / replay::kTrackPositionSteps, da = 0.5f / replay::kTrackAngleSteps;
        ASSERT_TRUE(std::abs(a.x - b.x) <= dp && std::abs(a.y - b.y) <= dp && std::abs(a.z - b.z) <= dp &&
                    std::abs(a.yaw - b.yaw) <= da && std::abs(a.lean - b.lean) <= da)
            << "sample " << k;
    }

    // Encoding the decoded replay again also covers the header fields not compared above, such as
    // the level and the tilt settings.
    EXPECT_EQ(replay::encodeReplay(r), s.bytes);
}

// Each fault is one message, and a replay that reads at all reads whole.
TEST(ReplayCodec, ABadFileGivesOneClearMessage) {
    const Sample s = sampleRide();
    std::vector<std::uint8_t> newer = s.bytes;
    // The version byte follows the four magic bytes. The checksum is not renewed here, yet the
    // expected message is the one about the version, so the version has to be judged before the
    // checksum.
    newer[4] = static_cast<std::uint8_t>(replay::kFormatVersion + 1);
    std::vector<std::uint8_t> flipped = s.bytes;
    flipped[flipped.size() / 2] ^= 0x10;
    std::vector<std::uint8_t> longer = s.bytes;
    // Too many bytes count as damage, while too few count as a cut; the two directions have
    // different messages.
    longer.push_back(0);
    const std::string zip = "PK\x03\x04 not a ride at all, a zip file";
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        std::string message;
    } cases[] = {
        {"empty", {}, "not a lanesplit replay"},
        {"foreign", {zip.begin(), zip.end()}, "not a lanesplit replay"},
        {"magic only", {'L', 'S', 'R', 'P'}, "the replay is cut short"},
        {"cut in half", {s.bytes.begin(), s.bytes.begin() + static_cast<long>(s.bytes.size() / 2)}, "the replay is cut short"},
        {"last byte gone", {s.bytes.begin(), s.bytes.end() - 1}, "the replay is cut short"},
        {"a byte flipped", flipped, "the replay is damaged"},
        {"a byte more", longer, "the replay is damaged"},
        {"newer", newer,
         "the replay was made by a newer lanesplit (format " + std::to_string(replay::kFormatVersion + 1) +
             "; this one reads format " + std::to_string(replay::kFormatVersion) + ")"},
    };
    for (const Case& c : cases) EXPECT_EQ(messageOf(c.bytes), c.message) << c.what;
}

TEST(ReplayCodec, NoCutOrFlippedByteReadsAsAReplay) {
    const Sample s = sampleRide();
    // Stops before the full size, since a cut to the full length would be the valid file. The
    // message is left open because it depends on where the fault falls.
    for (std::size_t n = 0; n < s.bytes.size(); ++n) {
        const std::vector<std::uint8_t> cut(s.bytes.begin(), s.bytes.begin() + static_cast<long>(n));
        ASSERT_FALSE(messageOf(cut).empty()) << "cut to " << n;
        std::vector<std::uint8_t> flipped = s.bytes;
        flipped[n] ^= 0x01;
        ASSERT_FALSE(messageOf(flipped).empty()) << "byte " << n;
    }
}

// A track that does not hold together is refused even when its length and checksum
// are made right: more samples than its bits, its bits cut, no rate or a wild one.
TEST(ReplayCodec, ADamagedOrCutTrackIsRefusedLikeTheRest) {
    const ReplayHeader h = sampleHeader();
    // Both rides share header, frames and result, so their bodies first differ where the track
    // begins.
    const auto ride = [&h](int poses) {
        ReplayWriter w;
        w.begin(h);
        for (int i = 0; i < 30; ++i) w.frame(1.0 / 60.0, 0.0f, {});
        for (int i = 0; i < poses; ++i) w.pose(bikeAt(i));
        return w.finish(std::vector<std::string>{}, {.score = 7, .hash = 1, .finished = true});
    };
    const std::vector<std::uint8_t> bare = ride(0);
    const std::vector<std::uint8_t> good = ride(20);
    ASSERT_TRUE(std::holds_alternative<Replay>(decodeReplay(bare)));
    ASSERT_TRUE(std::holds_alternative<Replay>(decodeReplay(good)));
    // Past the file's length, where the two part is the track's sample count; its rate
    // and byte length follow.
    constexpr long kPreamble = 10;
    // The search skips the preamble, but the result is counted from the start of the file, so it
    // can index the whole byte vector.
    const auto at = static_cast<std::size_t>(
        std::mismatch(bare.begin() + kPreamble, bare.end(), good.begin() + kPreamble).first - bare.begin());
    ASSERT_EQ(good[at], 20);
    ASSERT_EQ(good[at + 1], replay::kTrackRate);
    const std::size_t length = good[at + 2];
    // The edits below treat the length as a single byte with the track's bits starting at at + 3;
    // a longer length would shift those offsets.
    ASSERT_LT(length, 128u);
    const auto stamped = [](std::vector<std::uint8_t> b) {
        replay::stampReplay(b);
        return b;
    };
    std::vector<std::uint8_t> oneMore = good, noRate = good, tooFast = good, cut = good, flipped = good;
    oneMore[at] = 21;
    noRate[at + 1] = 0;
    tooFast[at + 1] = 101;
    cut[at + 2] = static_cast<std::uint8_t>(length - 1);
    // The stored length was lowered by one first, so it agrees with the bytes that remain and only
    // the missing bits can give the fault away.
    cut.erase(cut.begin() + static_cast<long>(at + 3 + length - 1));
    flipped[at + 3 + length / 2] ^= 0x20;
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"a sample more than its bits", stamped(oneMore)},
        {"no rate", stamped(noRate)},
        {"a rate past a hundred a second", stamped(tooFast)},
        {"its last byte cut", stamped(cut)},
        {"a bit flipped, unstamped", flipped},
    };
    for (const Case& c : cases) EXPECT_EQ(messageOf(c.bytes), "the replay is damaged") << c.what;
}

TEST(ReplayCodec, APoseBetweenSamplesIsMixedAndTheTrackEndsAtItsLastOrAtAPoseOffTheGrid) {
    replay::PoseTrack track;
    // The default rate puts the two samples 0.1 s apart, so 0.05 s lies halfway: x is 1, z is 5
    // and lean is -9.5. The yaw goes 20 degrees from 170 to -170, through 180; a plain average
    // would give 0.
    track.samples = {{0.0f, 0.0f, 0.0f, 170.0f, 0.0f}, {2.0f, 0.0f, 10.0f, -170.0f, -19.0f}};
    const auto mid = replay::poseAt(track, 0.05);
    ASSERT_TRUE(mid);
    EXPECT_FLOAT_EQ(mid->x, 1.0f);
    EXPECT_FLOAT_EQ(mid->z, 5.0f);
    // The sign is dropped because 180 and -180 are the same heading.
    EXPECT_FLOAT_EQ(std::abs(mid->yaw), 180.0f) << "a turn takes the short way round";
    EXPECT_FLOAT_EQ(mid->lean, -9.5f);
    EXPECT_EQ(replay::poseAt(track, 0.1)->z, 10.0f);
    EXPECT_FALSE(replay::poseAt(track, 0.1001));
    EXPECT_FALSE(replay::poseAt(track, -0.01));
    EXPECT_FALSE(replay::poseAt({}, 0.0));

    ReplayWriter w;
    w.begin(sampleHeader());
    w.frame(1.0 / 60.0, 0.0f, {});
    w.pose(bikeAt(0));
    w.pose(bikeAt(1));
    w.pose({0.0f, 0.0f, std::nanf(""), 0.0f, 0.0f});
    // This pose is valid but comes after the NaN one. Samples carry no time of their own, only
    // their place in the row, so keeping it would move it to an earlier moment.
    w.pose(bikeAt(3));
    w.pose({0.0f, 0.0f, 2e6f, 0.0f, 0.0f});
    const auto r = decodeReplay(w.finish(std::vector<std::string>{}, {}));
    ASSERT_TRUE(std::holds_alternative<Replay>(r));
    EXPECT_EQ(std::get<Replay>(r).track.samples.size(), 2u) << "a pose off the grid ends the track";
}

// Five minutes at 60 frames a second, ridden as a script and as a keyboard in a window.
TEST(ReplayCodec, AFiveMinuteRideFitsIn32KB) {
    constexpr int kFrames = 5 * 60 * 60;
    const ReplayHeader h = sampleHeader();

    // The script's way: a fixed step, a tilt set now and then, the throttle held throughout.
    ReplayWriter script;
    script.begin(h);
    for (int i = 0; i < kFrames; ++i) {
        std::vector<ReplayEvent> events;
        if (i == 0) events = {{EventKind::PointerDown, 0, 0}};
        const float tilt = (i / 300) % 2 == 0 ? 0.3f : -0.25f;
        script.frame(1.0 / 60.0, tilt, events);
        if (i % 6 == 0) script.pose(bikeAt(i / 6));
    }
    const std::size_t scriptBytes = script.finish(std::vector<std::string>{"throttle"}, {}).size();

    // A keyboard: real frame times in ticks (the window's rounding, 60 Hz with a jitter),
    // a steering key every second or so for a third of a second, gas and horn taps.
    // Its track follows a bike at the fastest bike's top speed, steered by the keys, with
    // the grid's rounding in every sample.
    ReplayWriter keys;
    keys.begin(h);
    double untimed = 0.0, rideTime = 0.0, x = 0.0;
    float tilt = 0.0f;
    unsigned noise = 12345;
    for (int i = 0; i < kFrames; ++i) {
        noise = noise * 1103515245u + 12345u;
        // The noise term runs from -1000 to 999 microseconds, about a millisecond either way. The
        // fixed starting value makes the measured size repeatable.
        untimed += 1.0 / 60.0 + (static_cast<double>((noise >> 16) % 2000) - 1000.0) * 1e-6;
        const double ticks = std::max(1.0, std::floor(untimed * replay::kTickRate));
        const double dt = ticks / replay::kTickRate;
        // The part lost to rounding down stays in untimed and joins the next frame, so the ride
        // does not drift away from real time.
        untimed -= dt;
        const int phase = i % 70;
        const float target = phase < 20 ? ((i / 70) % 2 == 0 ? 1.0f : -1.0f) : 0.0f;
        tilt = engine::Input::nextVirtualTilt(tilt, target, static_cast<float>(dt));
        std::vector<ReplayEvent> events;
        if (phase == 0) events = {{EventKind::KeyDown, 0, 1}};
        if (phase == 20) events = {{EventKind::KeyUp, 0, 1}};
        // Assigning does not lose a steering event: those fall on frame numbers divisible by 10,
        // while these taps end in 5 or 9.
        if (i % 180 == 5) events = {{EventKind::PointerDown, 1, 2}, {EventKind::KeyDown, 0, 3}};
        if (i % 180 == 9) events = {{EventKind::PointerUp, 1, 2}, {EventKind::KeyUp, 0, 3}};
        keys.frame(dt, tilt, events);
        // Sampled as the recorder does, between the frames either side of the moment.
        const double before = x;
        rideTime += dt;
        x += tilt * 35.0 * dt;
        const double due = static_cast<double>(keys.trackSamples()) / replay::kTrackRate;
        if (due <= rideTime) {
            // The fraction of this frame that had passed when the sample was due. With a step of
            // 0.016, a ride time of 0.108 and a sample due at 0.1, it is 0.5, so x is taken
            // halfway.
            const double f = 1.0 - (rideTime - due) / dt;
            keys.pose({static_cast<float>(before + (x - before) * f), 0.0f, static_cast<float>(264.0 * due),
                       -6.0f * tilt, (i / 600) % 4 == 1 ? -19.0f : 0.0f});
        }
    }
    const std::size_t keyboardBytes = keys.finish(std::vector<std::string>{"throttle", "right", "horn", "space"}, {}).size();

    std::printf("five minutes with the track: script %zu bytes, keyboard %zu bytes\n", scriptBytes, keyboardBytes);
    EXPECT_LE(scriptBytes, 32u * 1024u);
    EXPECT_LE(keyboardBytes, 32u * 1024u);
}

TEST(ReplayCodec, LinksCarryTheBytesInUrlSafeBase64) {
    const Sample s = sampleRide();
    const std::string link = replay::toBase64Url(s.bytes);
    EXPECT_EQ(link.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"), std::string::npos);
    std::vector<std::uint8_t> back;
    ASSERT_TRUE(replay::fromBase64Url(link, back));
    EXPECT_EQ(back, s.bytes);
    // Lengths 0 to 4 cover every remainder modulo 3: one spare byte takes two characters and two
    // take three, with no padding.
    for (std::size_t n = 0; n < 5; ++n) {
        const std::vector<std::uint8_t> few(s.bytes.begin(), s.bytes.begin() + static_cast<long>(n));
        ASSERT_TRUE(replay::fromBase64Url(replay::toBase64Url(few), back));
        EXPECT_EQ(back, few);
    }
    // Besides characters outside the alphabet, "a" holds too few bits for a byte, and "AB" leaves
    // non-zero bits after its one byte, so it is not the text an encoder would write.
    for (const char* bad : {"ab+c", "ab/c", "abc=", "a", "ab c", "AB"}) {
        EXPECT_FALSE(replay::fromBase64Url(bad, back)) << bad;
    }
}

}  // namespace
