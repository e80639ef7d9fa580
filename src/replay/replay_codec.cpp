/*
 * Packs a ride into a compact byte file and unpacks it again. ReplayWriter is driven by begin,
 * then frame and pose calls, then finish; coded frames go into out_ while the track's bits gather
 * apart in track_, and finish joins the two. decodeReplay settles length and checksum first and
 * then reads the same fields in the same order. Both sides carry the same running state (last
 * step, ticks, tilt, sensor step, two last poses), and what is stored is mostly the change from
 * it, so a change to one side's rules has to be made to the other's too. The rest stamps,
 * re-encodes, interpolates poses and turns bytes into link-ready text.
 */
#include "replay/replay_codec.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include "platform/core/crc32.hpp"
#include "platform/input/input.hpp"
#include "platform/portable/portable.hpp"

namespace replay {
namespace {

constexpr std::array<std::uint8_t, 4> kMagic{'L', 'S', 'R', 'P'};
// Magic, version, length, and at the end the checksum.
constexpr std::size_t kPreamble = 4 + 2 + 4;
constexpr std::size_t kChecksum = 4;

// The flags byte of a frame (a byte with the top bit set is a run instead).
constexpr std::uint8_t kRunBit = 0x80;
// Stands alone as a whole byte. The reader refuses this bit beside other bits of a flags byte,
// while in a run byte it is simply part of the count.
constexpr std::uint8_t kEndOfFrames = 0x40;
// Layout of a flags byte: bits 0-1 hold the step's code, bits 2-4 the tilt's, bit 5 says presses
// follow. So 0x24 reads as the same step, a lean to the left, and presses after it.
constexpr std::uint8_t kDtMask = 0x03;
enum DtCode : std::uint8_t { DtSame = 0, DtTickUp = 1, DtTickDown = 2, DtExact = 3 };
constexpr int kTiltShift = 2;
constexpr std::uint8_t kTiltMask = 0x07 << kTiltShift;
// The values are stored in files. The three leans must stay consecutive around TiltLetGo, because
// the writer adds a target of -1, 0 or 1 to it and the reader subtracts it again. Codes 6 and 7
// are refused when read.
enum TiltCode : std::uint8_t { TiltSame = 0, TiltLeanLeft = 1, TiltLetGo = 2, TiltLeanRight = 3, TiltSensor = 4, TiltExact = 5 };
constexpr std::uint8_t kEventsBit = 0x20;
// The seven bits under kRunBit hold the count less one, so 0x80 is one frame and 0xFF is 128.
constexpr std::uint32_t kMaxRun = 128;
// Presses in one frame: far beyond ten fingers and a keyboard.
constexpr std::uint32_t kMaxEventsPerFrame = 64;
// Bounds the count of names as well as the name index of a press, which therefore fits the 16 bits
// it is kept in.
constexpr std::size_t kMaxNames = 4096;
constexpr std::size_t kMaxText = 256;
constexpr std::size_t kMaxSettings = 256;
// The writer clamps its rate to this and the reader refuses more.
constexpr std::uint64_t kMaxTrackRate = 100;
// A day of riding at ten samples a second: a file cannot make the reader hold more.
constexpr std::uint64_t kMaxTrackSamples = 1'000'000;
// The grid's reach: a float holds every step of it exactly, so a track reads and
// writes back to the same bits (2^20 units: an hour of riding flat out).
constexpr std::int64_t kMaxTrackSteps = std::int64_t{1} << 24;
// Each sample costs at least a bit per value.
constexpr int kTrackValues = 5;

using engine::crc32;

// Little-endian writes into a byte vector.
struct Out {
    std::vector<std::uint8_t>& b;
    void u8(std::uint8_t v) { b.push_back(v); }
    void fixed(std::uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    // Seven bits a byte, lowest group first, with the top bit set while more follow: 300 becomes
    // 0xAC 0x02.
    void varint(std::uint64_t v) {
        while (v >= 0x80) {
            b.push_back(static_cast<std::uint8_t>(v | 0x80));
            v >>= 7;
        }
        b.push_back(static_cast<std::uint8_t>(v));
    }
    // Folds the sign into the lowest bit so small changes either way stay short: 0, -1, 1, -2
    // become 0, 1, 2, 3.
    void zigzag(std::int64_t v) { varint((static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63)); }
    // Stores the bit pattern, so the reader gets back the identical float, signed zero included.
    void f32(float v) { fixed(engine::portable::bitCast<std::uint32_t>(v), 4); }
    void f64(double v) { fixed(engine::portable::bitCast<std::uint64_t>(v), 8); }
    void text(std::string_view s) {
        varint(s.size());
        b.insert(b.end(), s.begin(), s.end());
    }
};

// Bounds-checked reads; the first fault sticks and every later read gives 0.
struct In {
    std::span<const std::uint8_t> b;
    std::size_t at = 0;
    bool bad = false;
    bool has(std::size_t n) {
        // A subtraction, so that a huge n cannot wrap a sum. It relies on at never passing
        // b.size(), which holds because at moves on only after this check has passed.
        if (bad || b.size() - at < n) bad = true;
        return !bad;
    }
    std::uint8_t u8() { return has(1) ? b[at++] : 0; }
    std::uint64_t fixed(int bytes) {
        if (!has(static_cast<std::size_t>(bytes))) return 0;
        std::uint64_t v = 0;
        for (int i = 0; i < bytes; ++i) v |= static_cast<std::uint64_t>(b[at++]) << (8 * i);
        return v;
    }
    // Takes up to ten bytes (shifts 0 to 63); if the tenth still says more follow, that is a
    // fault.
    std::uint64_t varint() {
        std::uint64_t v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            const std::uint8_t byte = u8();
            if (bad) return 0;
            v |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
            if (!(byte & 0x80)) return v;
        }
        bad = true;
        return 0;
    }
    // Undoes Out::zigzag: 3 gives 1 ^ -1, which is -2.
    std::int64_t zigzag() {
        const std::uint64_t v = varint();
        return static_cast<std::int64_t>(v >> 1) ^ -static_cast<std::int64_t>(v & 1);
    }
    float f32() { return engine::portable::bitCast<float>(static_cast<std::uint32_t>(fixed(4))); }
    double f64() { return engine::portable::bitCast<double>(fixed(8)); }
    std::string text(std::size_t limit = kMaxText) {
        const std::uint64_t n = varint();
        // Setting bad here makes the has call below fail, so a length over the limit is turned
        // down before a string is built from it.
        if (n > limit) bad = true;
        if (!has(static_cast<std::size_t>(n))) return {};
        std::string s(reinterpret_cast<const char*>(b.data() + at), static_cast<std::size_t>(n));
        at += static_cast<std::size_t>(n);
        return s;
    }
};

// The order of these calls is the format: fields carry no tags, so readHeader has to take them
// back in exactly this order and with the same widths.
void writeHeader(Out& o, const ReplayHeader& h) {
    o.text(h.gameVersion);
    o.fixed(h.seed, 8);
    // No count is stored. Both sides loop over the header's own array, so changing its size
    // changes the format.
    for (std::uint64_t w : h.randomState) o.fixed(w, 8);
    o.varint(h.schedulerSequence);
    o.f64(h.clock.time);
    o.f64(h.clock.unscaledTime);
    o.f64(h.clock.fixedAccumulator);
    o.varint(h.clock.fixedSteps);
    o.varint(h.clock.frameCount);
    for (float v : {h.clock.timeScale, h.clock.deltaTime, h.clock.unscaledDeltaTime, h.clock.smoothDeltaTime}) o.f32(v);
    o.text(h.way);
    o.text(h.road);
    o.text(h.location);
    o.zigzag(h.level);
    o.zigzag(h.bike);
    o.f64(h.tickRate);
    o.f32(h.startTilt);
    o.f32(h.tiltCalibration);
    o.f32(h.tiltSensitivity);
    o.varint(h.settings.size());
    for (const Setting& s : h.settings) {
        o.text(s.key);
        o.u8(s.isText ? 1 : 0);
        if (s.isText) {
            o.text(s.text);
        } else {
            o.zigzag(s.number);
        }
    }
}

// Fields are read without a check after each, since a fault sticks and later reads give 0; the
// last line settles it. On false h may be partly filled, and decodeReplay then drops the whole
// replay.
bool readHeader(In& in, ReplayHeader& h) {
    h.gameVersion = in.text();
    h.seed = in.fixed(8);
    for (std::uint64_t& w : h.randomState) w = in.fixed(8);
    h.schedulerSequence = in.varint();
    h.clock.time = in.f64();
    h.clock.unscaledTime = in.f64();
    h.clock.fixedAccumulator = in.f64();
    h.clock.fixedSteps = in.varint();
    h.clock.frameCount = in.varint();
    h.clock.timeScale = in.f32();
    h.clock.deltaTime = in.f32();
    h.clock.unscaledDeltaTime = in.f32();
    h.clock.smoothDeltaTime = in.f32();
    h.way = in.text();
    h.road = in.text();
    h.location = in.text();
    h.level = static_cast<std::int32_t>(in.zigzag());
    h.bike = static_cast<std::int32_t>(in.zigzag());
    h.tickRate = in.f64();
    h.startTilt = in.f32();
    h.tiltCalibration = in.f32();
    h.tiltSensitivity = in.f32();
    const std::uint64_t count = in.varint();
    if (count > kMaxSettings) return false;
    // Stopping on bad keeps a cut-off file from adding empty settings up to the claimed count.
    for (std::uint64_t i = 0; i < count && !in.bad; ++i) {
        Setting s;
        s.key = in.text();
        const std::uint8_t type = in.u8();
        if (type > 1) return false;
        s.isText = type == 1;
        if (s.isText) {
            s.text = in.text();
        } else {
            s.number = in.zigzag();
        }
        h.settings.push_back(std::move(s));
    }
    // A replay is played with these clocks: nothing that is not a number of seconds.
    const bool clocksSane = std::isfinite(h.clock.time) && std::isfinite(h.clock.unscaledTime) &&
                            std::isfinite(h.clock.fixedAccumulator) && h.clock.time >= 0.0 &&
                            std::isfinite(h.clock.timeScale) && h.clock.timeScale >= 0.0f;
    // The tick rate has to be above zero because steps are rebuilt by dividing by it, and the tilt
    // numbers finite because later tilts are computed from them.
    return !in.bad && clocksSane && std::isfinite(h.tickRate) && h.tickRate > 0.0 &&
           std::isfinite(h.startTilt) && std::isfinite(h.tiltCalibration) && std::isfinite(h.tiltSensitivity);
}

// The track's bits, least significant first; reading past the end sticks as a fault.
struct BitIn {
    std::span<const std::uint8_t> b;
    std::size_t at = 0;  // in bits
    bool bad = false;
    // Bit `at` sits in byte at / 8 at place at % 8, so bit 11 is place 3 of byte 1. The first bit
    // read becomes the lowest of the result.
    std::uint64_t read(int n) {
        std::uint64_t v = 0;
        for (int k = 0; k < n; ++k, ++at) {
            if (at >= b.size() * 8) {
                bad = true;
                return 0;
            }
            v |= static_cast<std::uint64_t>((b[at >> 3] >> (at & 7)) & 1) << k;
        }
        return v;
    }
    // The writer's code, read back; a longer code than the writer would use is a fault.
    std::int64_t residual() {
        std::uint64_t u = 0;
        if (read(1) == 0) {
            u = 0;
        } else if (read(1) == 0) {
            // u is 1 or 2 here, which the last line turns into a change of -1 or +1.
            u = 1 + read(1);
        } else if (read(1) == 0) {
            // u runs from 3 to 18, that is changes of -2, 2, -3, 3 and so on to -9, 9.
            u = 3 + read(4);
        } else {
            // Six bits hold 0 to 63, so adding one gives lengths of 1 to 64.
            const int length = static_cast<int>(read(6)) + 1;
            u = read(length);
            // Gives each change a single spelling. A u up to 18 has a shorter code, and a clear
            // top bit means the length was too large: 19 needs five bits, so 19 sent in six is
            // refused.
            if (u <= 18 || (u >> (length - 1)) != 1) bad = true;
        }
        return static_cast<std::int64_t>(u >> 1) ^ -static_cast<std::int64_t>(u & 1);
    }
    // Every byte used, and what is left of the last one is the writer's ones.
    bool endsClean() {
        // Rounds the bits read up to whole bytes: after 13 bits the track must be two bytes long,
        // and bits 13 to 15 must then be ones.
        if (bad || (at + 7) / 8 != b.size()) return false;
        while (at % 8 != 0) {
            if (read(1) != 1) return false;
        }
        return !bad;
    }
};

// Reads the count, rate and byte length, then decodes the samples from just that stretch of bytes
// and moves `in` past it. It mirrors ReplayWriter::pose: each value is a foretold grid step plus a
// stored correction. On false the track may be partly filled.
bool readTrack(In& in, PoseTrack& track) {
    const std::uint64_t count = in.varint();
    const std::uint64_t rate = in.varint();
    const std::uint64_t length = in.varint();
    // The length is held against the whole input before it is narrowed to size_t; has then checks
    // it against what is left.
    if (in.bad || rate == 0 || rate > kMaxTrackRate || length > in.b.size() || !in.has(static_cast<std::size_t>(length))) {
        return false;
    }
    // Comes before the reserve, so a short file cannot ask for much memory: 10 bytes are 80 bits
    // and hold at most 16 samples.
    if (count > kMaxTrackSamples || count > length * 8 / kTrackValues) return false;
    BitIn bits{in.b.subspan(in.at, static_cast<std::size_t>(length))};
    in.at += static_cast<std::size_t>(length);
    track.rate = static_cast<int>(rate);
    track.samples.reserve(static_cast<std::size_t>(count));
    std::array<std::int64_t, kTrackValues> last{}, beforeLast{};
    for (std::uint64_t n = 0; n < count; ++n) {
        std::array<std::int64_t, kTrackValues> q{};
        for (std::size_t i = 0; i < q.size(); ++i) {
            // The first sample is foretold as 0, the second as the one before, later ones by
            // carrying on in a straight line: after 100 and 110 comes 120, so a stored 2 gives
            // 122.
            const std::int64_t foretold = n == 0 ? 0 : n == 1 ? last[i] : 2 * last[i] - beforeLast[i];
            const std::int64_t r = bits.residual();
            // No step on the grid is farther than this from what two others foretell.
            if (bits.bad || r < -4 * kMaxTrackSteps || r > 4 * kMaxTrackSteps) return false;
            q[i] = foretold + r;
            // Keeps the next foretold value within three times kMaxTrackSteps, on which the limit
            // of four times for a correction rests.
            if (std::abs(q[i]) > kMaxTrackSteps) return false;
        }
        const auto position = [&](std::size_t i) { return static_cast<float>(q[i]) / kTrackPositionSteps; };
        const auto angle = [&](std::size_t i) { return static_cast<float>(q[i]) / kTrackAngleSteps; };
        track.samples.push_back({position(0), position(1), position(2), angle(3), angle(4)});
        beforeLast = last;
        last = q;
    }
    return bits.endsClean();
}

// The step as whole ticks, or -1 when it is not one.
std::int64_t ticksOf(double dt, double tickRate) {
    // Example: at 960 ticks a second a step of 1/60 s gives 16, and 16 / 960 is the same double
    // again, so it counts as 16 ticks.
    const double n = std::round(dt * tickRate);
    // Written as a negation so that NaN fails too. The upper bound is the one decodeReplay puts on
    // a stored tick count.
    if (!(n >= 1.0 && n < 1e9)) return -1;
    // The reader rebuilds the step by this very division, so a step that differs in even one bit
    // must not pass as ticks.
    return static_cast<double>(n) / tickRate == dt ? static_cast<std::int64_t>(n) : -1;
}

// Compares bits rather than values: 0.0 and -0.0 count as different and a NaN equals itself, so
// "same" means the reader's copy is exact.
bool sameBits(float a, float b) { return engine::portable::bitCast<std::uint32_t>(a) == engine::portable::bitCast<std::uint32_t>(b); }
bool sameBits(double a, double b) { return engine::portable::bitCast<std::uint64_t>(a) == engine::portable::bitCast<std::uint64_t>(b); }


// Only the direction of a lean is stored, and the reader computes the tilt here again. A change in
// what nextVirtualTilt returns therefore changes the tilts that existing files decode to.
float leanTilt(float tilt, int target, double dt) {
    return engine::Input::nextVirtualTilt(tilt, static_cast<float>(target), std::max(0.0f, static_cast<float>(dt)));
}

// The sensor step whose tilt is exactly `tilt`, when there is one.
bool sensorSteps(float tilt, float calibration, float sensitivity, std::int32_t& steps) {
    // The formula divides by the sensitivity, so with zero there is no reading to work back to.
    if (sensitivity == 0.0f) return false;
    const float scaled = std::round((tilt / sensitivity + calibration) * kSensorSteps);
    // The same reach as the reader allows, and it keeps the cast below in range.
    if (!std::isfinite(scaled) || std::abs(scaled) > 1e6f) return false;
    steps = static_cast<std::int32_t>(scaled);
    // The rounded step is only a guess; it counts when sensorTilt gives exactly this tilt back.
    // Otherwise the caller stores the full float.
    return sameBits(sensorTilt(steps, calibration, sensitivity), tilt);
}

}  // namespace

// The writer tests its guesses with this and the reader rebuilds tilts with it, so even a
// reordering of the arithmetic that changes the last bit alters decoded rides.
float sensorTilt(std::int32_t steps, float calibration, float sensitivity) {
    const float raw = static_cast<float>(steps) / kSensorSteps;
    const float x = (raw - calibration) * sensitivity;
    return std::clamp(x, -engine::Input::kMaxTilt, engine::Input::kMaxTilt);
}

// Resets all running state, so a writer can be used again, and a ride still being recorded is
// dropped. The reserve is needed each time because finish gives the buffer away.
void ReplayWriter::begin(const ReplayHeader& header, int trackRate) {
    out_.clear();
    out_.reserve(kReservedBytes);
    track_.clear();
    track_.reserve(kReservedTrackBytes);
    trackSamples_ = 0;
    trackRate_ = std::clamp(trackRate, 1, static_cast<int>(kMaxTrackRate));
    trackEnded_ = false;
    bitBuffer_ = 0;
    bitCount_ = 0;
    last_ = {};
    beforeLast_ = {};
    Out o{out_};
    o.b.insert(o.b.end(), kMagic.begin(), kMagic.end());
    o.fixed(kFormatVersion, 2);
    o.fixed(0, 4);  // the length, once known
    writeHeader(o, header);
    recording_ = true;
    frames_ = 0;
    run_ = 0;
    tickRate_ = header.tickRate;
    calibration_ = header.tiltCalibration;
    sensitivity_ = header.tiltSensitivity;
    // These starting values match the ones decodeReplay sets before its loop. With the tilt taken
    // from the header, a first frame at startTilt needs no bytes for it.
    dt_ = -1.0;
    ticks_ = -1;
    tilt_ = header.startTilt;
    sensor_ = 0;
}

// Must run before other bytes follow the frames, or the run would land behind them. A run of 300
// goes out as 0xFF, 0xFF, 0xAB: 128, 128 and 44.
void ReplayWriter::flushRun() {
    while (run_ > 0) {
        const std::uint32_t n = std::min(run_, kMaxRun);
        out_.push_back(static_cast<std::uint8_t>(kRunBit | (n - 1)));
        run_ -= n;
    }
}

// A frame like the one before only raises run_. Any other one flushes the run and writes a flags
// byte, then the step, the tilt and the presses, in the order the reader takes them.
void ReplayWriter::frame(double dt, float tilt, std::span<const ReplayEvent> events) {
    if (!recording_) return;
    ++frames_;
    // Keeps the first 64 presses of a frame; the reader refuses a larger count.
    events = events.first(std::min<std::size_t>(events.size(), kMaxEventsPerFrame));
    // frames_ already counts this frame, so the first one is always written out: a run repeats the
    // frame before it and cannot open the list.
    if (sameBits(dt, dt_) && sameBits(tilt, tilt_) && events.empty() && frames_ > 1) {
        ++run_;
        return;
    }
    flushRun();
    Out o{out_};
    const std::size_t flagsAt = out_.size();
    // Holds the place of the flags, which are known only once the fields behind them are written.
    // An index is kept, not a pointer, because growing the buffer may move it.
    o.u8(0);
    std::uint8_t flags = 0;

    const std::int64_t ticks = ticksOf(dt, tickRate_);
    if (sameBits(dt, dt_) && frames_ > 1) {
        flags |= DtSame;
    } else if (ticks > 0 && ticks_ > 0 && ticks == ticks_ + 1) {
        // Going from 16 to 17 ticks costs nothing beyond the flags. Both steps must be whole
        // ticks, since the reader has no count to add to after a raw step.
        flags |= DtTickUp;
    } else if (ticks > 0 && ticks_ > 0 && ticks == ticks_ - 1) {
        flags |= DtTickDown;
    } else {
        flags |= DtExact;
        // A tick count of 0 cannot occur, so it marks that the step follows as a full double.
        o.varint(ticks > 0 ? static_cast<std::uint64_t>(ticks) : 0);
        if (ticks <= 0) o.f64(dt);
    }
    dt_ = dt;
    ticks_ = ticks;

    std::uint8_t tiltCode = TiltExact;
    std::int32_t steps = 0;
    if (sameBits(tilt, tilt_)) {
        tiltCode = TiltSame;
    } else {
        // Starts from the previous frame's tilt but uses this frame's step, just as the reader has
        // already updated its step when it gets to the tilt. If two targets give the same bits,
        // either decodes correctly and the first is taken.
        for (int target = -1; target <= 1; ++target) {
            if (sameBits(leanTilt(tilt_, target, dt), tilt)) {
                tiltCode = static_cast<std::uint8_t>(TiltLetGo + target);
                break;
            }
        }
        // Tried only after the leans, which need no bytes besides the flags.
        if (tiltCode == TiltExact && sensorSteps(tilt, calibration_, sensitivity_, steps)) tiltCode = TiltSensor;
    }
    flags |= static_cast<std::uint8_t>(tiltCode << kTiltShift);
    if (tiltCode == TiltSensor) {
        // The difference is to the last step stored this way, perhaps many frames back; frames
        // coded otherwise leave sensor_ alone on both sides.
        o.zigzag(static_cast<std::int64_t>(steps) - sensor_);
        sensor_ = steps;
    } else if (tiltCode == TiltExact) {
        o.f32(tilt);
    }
    tilt_ = tilt;

    if (!events.empty()) {
        flags |= kEventsBit;
        o.varint(events.size());
        for (const ReplayEvent& e : events) {
            // The kind takes the low two bits and the pointer the six above, which hold 0 to 63:
            // pointer 3 with kind 1 is 13.
            o.u8(static_cast<std::uint8_t>(static_cast<std::uint8_t>(e.kind) | (e.pointer << 2)));
            o.varint(e.name);
        }
    }
    out_[flagsAt] = flags;
}

void ReplayWriter::bits(std::uint64_t value, int count) {
    // Least significant bit first; whole bytes leave the buffer as they fill.
    for (int done = 0; done < count;) {
        // At most seven bits wait in the buffer, so with 32 more it holds 39 at the most and
        // nothing falls off the top. It also keeps the mask's shift below 64.
        const int n = std::min(count - done, 32);
        bitBuffer_ |= ((value >> done) & ((std::uint64_t{1} << n) - 1)) << bitCount_;
        bitCount_ += n;
        done += n;
        while (bitCount_ >= 8) {
            track_.push_back(static_cast<std::uint8_t>(bitBuffer_));
            bitBuffer_ >>= 8;
            bitCount_ -= 8;
        }
    }
}

// 0: none; 10x: one step either way; 110xxxx: up to 18 (zigzagged); 111, six bits of
// length less one, then the bits.
void ReplayWriter::residual(std::int64_t r) {
    const std::uint64_t u = (static_cast<std::uint64_t>(r) << 1) ^ static_cast<std::uint64_t>(r >> 63);
    if (u == 0) {
        bits(0, 1);
    } else if (u <= 2) {
        // The prefixes look reversed because the lowest bit goes out first: 0b01 is sent as 1 then
        // 0. A change of -3 has u = 5 and goes out as 0b011 | (2 << 3) in seven bits.
        bits(0b01 | ((u - 1) << 2), 3);
    } else if (u <= 18) {
        bits(0b011 | ((u - 3) << 3), 7);
    } else {
        // Finds the fewest bits that hold u, so its top bit is set, as the reader insists. A
        // change of -10 has u = 19, which takes five bits, 14 with the prefix and length.
        int length = 1;
        while (length < 64 && (u >> length) != 0) ++length;
        bits(0b111 | (static_cast<std::uint64_t>(length - 1) << 3), 9);
        bits(u, length);
    }
}

// Puts all five values on the grid before writing any, so a value that ends the track leaves no
// half sample among the bits.
void ReplayWriter::pose(const PoseSample& sample) {
    if (!recording_ || trackEnded_) return;
    if (trackSamples_ >= kMaxTrackSamples) {
        trackEnded_ = true;
        return;
    }
    const float values[kTrackValues] = {sample.x, sample.y, sample.z, sample.yaw, sample.lean};
    std::array<std::int64_t, kTrackValues> q{};
    for (int i = 0; i < kTrackValues; ++i) {
        const float steps = i < 3 ? kTrackPositionSteps : kTrackAngleSteps;
        const double v = std::round(static_cast<double>(values[i]) * steps);
        // The negated comparison also catches NaN.
        if (!(std::abs(v) <= static_cast<double>(kMaxTrackSteps))) {
            // Ending is final rather than skipping one sample: a sample's time is its index over
            // the rate, so a gap would shift all later ones.
            trackEnded_ = true;
            return;
        }
        q[static_cast<std::size_t>(i)] = static_cast<std::int64_t>(v);
    }
    for (std::size_t i = 0; i < q.size(); ++i) {
        const std::int64_t foretold = trackSamples_ == 0   ? 0
                                      : trackSamples_ == 1 ? last_[i]
                                                           : 2 * last_[i] - beforeLast_[i];
        // Has to foretell exactly as readTrack does, from grid steps rather than the floats, so no
        // rounding builds up.
        residual(q[i] - foretold);
    }
    beforeLast_ = last_;
    last_ = q;
    ++trackSamples_;
}

std::vector<std::uint8_t> ReplayWriter::finish(std::span<const std::string> names, const ReplayResult& result) {
    // Frames still waiting in run_ belong before the end mark.
    flushRun();
    Out o{out_};
    o.u8(kEndOfFrames);
    // The reader compares this with the frames it counted itself.
    o.varint(frames_);
    // Padded with ones: a count that claims one sample more than the bits hold then runs out.
    if (bitCount_ > 0) track_.push_back(static_cast<std::uint8_t>(bitBuffer_ | (0xFFu << bitCount_)));
    bitBuffer_ = 0;
    bitCount_ = 0;
    o.varint(trackSamples_);
    o.varint(static_cast<std::uint64_t>(trackRate_));
    o.varint(track_.size());
    out_.insert(out_.end(), track_.begin(), track_.end());
    track_.clear();
    o.varint(names.size());
    for (const std::string& n : names) o.text(n);
    o.zigzag(result.score);
    o.fixed(result.hash, 8);
    o.u8(result.finished ? 1 : 0);
    // Counts the checksum that is not there yet. The length has to be in place before crc32 runs,
    // because the checksum covers it.
    const auto length = static_cast<std::uint32_t>(out_.size() + kChecksum);
    // Offset 6 is behind the four bytes of magic and the two of the version, where begin left
    // zeros.
    for (int i = 0; i < 4; ++i) out_[6 + i] = static_cast<std::uint8_t>(length >> (8 * i));
    o.fixed(crc32(out_), 4);
    recording_ = false;
    return std::exchange(out_, {});
}

DecodeResult decodeReplay(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kMagic.size() || !std::equal(kMagic.begin(), kMagic.end(), bytes.begin())) {
        return ReplayError{"not a lanesplit replay"};
    }
    if (bytes.size() < kPreamble + kChecksum) return ReplayError{"the replay is cut short"};
    if (bytes.size() > kMaxReplayBytes) return ReplayError{"the replay is larger than any ride makes"};
    In in{bytes};
    in.at = kMagic.size();
    const auto version = static_cast<std::uint16_t>(in.fixed(2));
    const auto length = static_cast<std::uint32_t>(in.fixed(4));
    // Asked before the length and checksum, so that a file from a newer format is named as such
    // and not called damaged.
    if (version > kFormatVersion) {
        return ReplayError{"the replay was made by a newer lanesplit (format " + std::to_string(version) +
                           "; this one reads format " + std::to_string(kFormatVersion) + ")"};
    }
    // A stored length beyond the bytes at hand means the end is missing; any other mismatch is
    // reported as damage below.
    if (length > bytes.size()) return ReplayError{"the replay is cut short"};
    const auto body = bytes.first(bytes.size() - kChecksum);
    In tail{bytes};
    tail.at = bytes.size() - kChecksum;
    if (version == 0 || length != bytes.size() || crc32(body) != static_cast<std::uint32_t>(tail.fixed(4))) {
        return ReplayError{"the replay is damaged"};
    }

    const ReplayError damaged{"the replay is damaged"};
    Replay r;
    // From here the reader ends before the checksum, so no field can run into it. Its position
    // stays just behind the preamble.
    in.b = body;
    if (!readHeader(in, r.header)) return damaged;

    double dt = -1.0;
    std::int64_t ticks = -1;
    float tilt = r.header.startTilt;
    std::int64_t sensor = 0;
    for (;;) {
        const std::uint8_t flags = in.u8();
        // Checked before the flags are used: a read past the end gives 0, which is also a valid
        // frame with nothing changed.
        if (in.bad) return damaged;
        if (flags == kEndOfFrames) break;
        if (flags & kRunBit) {
            if (r.frames.empty()) return damaged;
            const std::uint32_t n = (flags & ~kRunBit) + 1u;
            ReplayFrame& last = r.frames.back();
            // repeat counts the frame itself. Repeats carry no presses, so after a frame with some
            // the run gets an entry of its own: a press and then five alike become two entries,
            // the second with repeat 5.
            if (last.eventCount == 0) {
                last.repeat += n;
            } else {
                r.frames.push_back({dt, tilt, static_cast<std::uint32_t>(r.events.size()), 0, n});
            }
            r.frameCount += n;
            continue;
        }
        if (flags & kEndOfFrames) return damaged;
        switch (flags & kDtMask) {
            case DtSame:
                if (r.frames.empty()) return damaged;
                break;
            case DtTickUp:
            case DtTickDown:
                if (ticks <= 0) return damaged;
                // The step is computed afresh from the whole count and not nudged by a tick's
                // length, so it matches the recorded bits however long the ride.
                ticks += (flags & kDtMask) == DtTickUp ? 1 : -1;
                if (ticks <= 0) return damaged;
                dt = static_cast<double>(ticks) / r.header.tickRate;
                break;
            default: {
                const std::uint64_t n = in.varint();
                if (n >= 1000000000u) return damaged;
                ticks = n > 0 ? static_cast<std::int64_t>(n) : -1;
                dt = n > 0 ? static_cast<double>(n) / r.header.tickRate : in.f64();
                if (!std::isfinite(dt) || dt < 0.0) return damaged;
            }
        }
        switch ((flags & kTiltMask) >> kTiltShift) {
            case TiltSame: break;
            case TiltLeanLeft:
            case TiltLetGo:
            case TiltLeanRight: tilt = leanTilt(tilt, ((flags & kTiltMask) >> kTiltShift) - TiltLetGo, dt); break;
            case TiltSensor:
                sensor += in.zigzag();
                if (std::abs(sensor) > 1000000) return damaged;
                tilt = sensorTilt(static_cast<std::int32_t>(sensor), r.header.tiltCalibration, r.header.tiltSensitivity);
                break;
            case TiltExact:
                tilt = in.f32();
                if (!std::isfinite(tilt)) return damaged;
                break;
            default: return damaged;
        }
        // Takes the index of the frame's first press before the presses are added.
        ReplayFrame f{dt, tilt, static_cast<std::uint32_t>(r.events.size()), 0, 1};
        if (flags & kEventsBit) {
            const std::uint64_t n = in.varint();
            // Zero is refused because the writer leaves the events bit clear for a frame without
            // presses.
            if (n == 0 || n > kMaxEventsPerFrame) return damaged;
            for (std::uint64_t i = 0; i < n; ++i) {
                const std::uint8_t kind = in.u8();
                const std::uint64_t name = in.varint();
                // The names come later in the file, so this checks only the general limit; the
                // loop at the end checks against the names really there.
                if ((kind & 3) >= kEventKinds || name >= kMaxNames) return damaged;
                r.events.push_back({static_cast<EventKind>(kind & 3), static_cast<std::uint8_t>(kind >> 2),
                                    static_cast<std::uint16_t>(name)});
            }
            f.eventCount = static_cast<std::uint32_t>(n);
        }
        if (in.bad) return damaged;
        r.frames.push_back(f);
        ++r.frameCount;
    }
    if (in.varint() != r.frameCount) return damaged;
    r.version = version;
    // Files of an earlier format have no track here, and the next bytes are already the names.
    if (version >= kTrackVersion && !readTrack(in, r.track)) return damaged;
    const std::uint64_t names = in.varint();
    if (names > kMaxNames) return damaged;
    for (std::uint64_t i = 0; i < names && !in.bad; ++i) r.names.push_back(in.text());
    r.result.score = in.zigzag();
    r.result.hash = in.fixed(8);
    const std::uint8_t finished = in.u8();
    // Bytes left over before the checksum count as damage too.
    if (in.bad || finished > 1 || in.at != body.size()) return damaged;
    r.result.finished = finished == 1;
    for (const ReplayEvent& e : r.events) {
        if (e.name >= r.names.size()) return damaged;
    }
    return r;
}

// The length is set first because the checksum covers it. Input too short for a preamble and
// checksum is left as it is.
void stampReplay(std::vector<std::uint8_t>& bytes) {
    if (bytes.size() < kPreamble + kChecksum) return;
    const auto length = static_cast<std::uint32_t>(bytes.size());
    for (int i = 0; i < 4; ++i) bytes[6 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(length >> (8 * i));
    const std::uint32_t crc = crc32(std::span<const std::uint8_t>(bytes).first(bytes.size() - kChecksum));
    for (int i = 0; i < 4; ++i) bytes[bytes.size() - kChecksum + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(crc >> (8 * i));
}

// Plays the decoded frames and samples through a fresh writer, so runs and codes are worked out
// anew from the values.
std::vector<std::uint8_t> encodeReplay(const Replay& replay) {
    ReplayWriter w;
    w.begin(replay.header, replay.track.rate);
    const std::span<const ReplayEvent> events(replay.events);
    for (const ReplayFrame& f : replay.frames) {
        w.frame(f.dt, f.tilt, events.subspan(f.firstEvent, f.eventCount));
        // Only the first of the repeats carries presses; the others match it in step and tilt and
        // fold into a run again.
        for (std::uint32_t i = 1; i < f.repeat; ++i) w.frame(f.dt, f.tilt, {});
    }
    for (const PoseSample& p : replay.track.samples) w.pose(p);
    return w.finish(replay.names, replay.result);
}

std::optional<PoseSample> poseAt(const PoseTrack& track, double rideTime) {
    const std::vector<PoseSample>& s = track.samples;
    // The negated comparison turns away NaN as well as negative times.
    if (s.empty() || track.rate <= 0 || !(rideTime >= 0.0)) return std::nullopt;
    // A place among the samples: at ten a second, 0.25 s is 2.5, halfway between samples 2 and 3.
    const double at = rideTime * track.rate;
    const auto last = static_cast<double>(s.size() - 1);
    if (at > last) return std::nullopt;
    const auto i = static_cast<std::size_t>(std::floor(at));
    // Reached when the time falls exactly on the last sample, which has no neighbour to mix with.
    if (i + 1 >= s.size()) return s.back();
    return mixPoses(s[i], s[i + 1], static_cast<float>(at - static_cast<double>(i)));
}

PoseSample mixPoses(const PoseSample& a, const PoseSample& b, float f) {
    const auto mix = [f](float x, float y) { return x + (y - x) * f; };
    // remainder brings the difference into -180 to 180: from 350 to 10 it is 20, so halfway is
    // 360. The result is not wrapped back into one turn.
    const auto turn = [f](float x, float y) { return x + std::remainder(y - x, 360.0f) * f; };
    return PoseSample{mix(a.x, b.x), mix(a.y, b.y), mix(a.z, b.z), turn(a.yaw, b.yaw), turn(a.lean, b.lean)};
}

namespace {
constexpr std::string_view kBase64Url = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
}

std::string toBase64Url(std::span<const std::uint8_t> bytes) {
    std::string out;
    out.reserve((bytes.size() * 4 + 2) / 3);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
        std::uint32_t v = static_cast<std::uint32_t>(bytes[i]) << 16;
        if (n > 1) v |= static_cast<std::uint32_t>(bytes[i + 1]) << 8;
        if (n > 2) v |= bytes[i + 2];
        // n bytes give n + 1 characters, highest six bits first. A lone 0xFF gives 63 and 48,
        // written "_w".
        for (std::size_t k = 0; k <= n; ++k) out += kBase64Url[(v >> (18 - 6 * k)) & 63];
    }
    return out;
}

// Leftover bits must be zero so that each byte string has one text: "_w" gives 0xFF, while "_x"
// leaves 0001 and is refused. On false, bytes may hold what was decoded so far.
bool fromBase64Url(std::string_view text, std::vector<std::uint8_t>& bytes) {
    bytes.clear();
    // One character over a multiple of four carries six bits, too few for a byte. The size limit
    // is applied before decoding starts.
    if (text.size() % 4 == 1 || text.size() > kMaxReplayBytes / 3 * 4 + 4) return false;
    std::uint32_t v = 0;
    int bits = 0;
    for (char c : text) {
        const std::size_t d = kBase64Url.find(c);
        if (d == std::string_view::npos) return false;
        // Older bits drift off the top of v without harm, since only the lowest `bits` of them are
        // still waiting.
        v = (v << 6) | static_cast<std::uint32_t>(d);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes.push_back(static_cast<std::uint8_t>(v >> bits));
        }
    }
    // The bits left over must be the zero padding of the last group.
    return (v & ((1u << bits) - 1)) == 0;
}

}  // namespace replay
