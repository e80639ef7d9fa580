/*
 * Expands one seed into four state words and steps them once per next(), from which whole numbers
 * and floats are both derived. Every draw advances the same sequence, so adding or reordering
 * calls changes all later results.
 */
#include "platform/random/random.hpp"

#include <utility>

namespace engine {
namespace {

std::uint64_t splitmix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

}  // namespace

void Random::reseed(std::uint64_t seed) {
    // Each call advances the local seed, so the four words come from different inputs and even
    // seed 0 cannot leave the all-zero state, from which next() would return only zeros.
    for (auto& s : state_) s = splitmix(seed);
}

// xoshiro256**
std::uint64_t Random::next() {
    const std::uint64_t result = rotl(state_[1] * 5, 7) * 9;
    const std::uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = rotl(state_[3], 45);
    return result;
}

int Random::range(int a, int b) {
    if (a > b) std::swap(a, b);
    // Widened before subtracting so b - a cannot overflow: INT_MIN to INT_MAX gives a span of
    // 2^32.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a) + 1;
    // Rejection keeps every value equally likely.
    const std::uint64_t limit = UINT64_MAX - (UINT64_MAX % span);
    std::uint64_t r = next();
    while (r >= limit) r = next();
    return static_cast<int>(static_cast<std::int64_t>(a) + static_cast<std::int64_t>(r % span));
}

float Random::value() { return static_cast<float>(next() >> 40) * (1.0f / 16777216.0f); }

float Random::rangeFloat(float a, float b) { return a + (b - a) * value(); }

}  // namespace engine
