#pragma once
// The seedable random source: same seed, same sequence, on every platform.

#include <cstdint>

namespace engine {

class Random {
public:
    explicit Random(std::uint64_t seed = 1) { reseed(seed); }
    void reseed(std::uint64_t seed);

    // A whole number from a to b inclusive, each value equally likely (a > b swaps them).
    int range(int a, int b);
    // A float in [a, b).
    float rangeFloat(float a, float b);
    // A float in [0, 1).
    float value();

    std::uint64_t next();
    // The generator's whole state word by word (for replay fingerprints).
    std::uint64_t stateWord(int i) const { return state_[i & 3]; }
    // Puts the generator back to a state read with stateWord (a replay starts there).
    void setStateWord(int i, std::uint64_t word) { state_[i & 3] = word; }

private:
    std::uint64_t state_[4]{};
};

}  // namespace engine
