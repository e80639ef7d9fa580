#pragma once
// One 64-bit fingerprint of the game's state: every live object's world pose and
// active flag, the scheduler's timers and routines, and the random source. Two
// replays that agree on it agree on everything the game can see; a change of
// arithmetic anywhere in the frame shows in it at once.

#include <cstdint>
#include <string_view>

namespace engine {

class Engine;

// FNV-1a over the bytes it is fed.
class StateHasher {
public:
    void bytes(const void* data, std::size_t size);
    void text(std::string_view s);
    void u64(std::uint64_t v) { bytes(&v, sizeof v); }
    void f32(float v) { bytes(&v, sizeof v); }
    void f64(double v) { bytes(&v, sizeof v); }
    std::uint64_t value() const { return h_; }

private:
    std::uint64_t h_ = 14695981039346656037ull;
};

// Objects with this tag are laid over the game for the viewer (a replay's banner and
// buttons), not part of it: the fingerprint leaves them out.
inline constexpr std::string_view kOverlayTag = "Overlay";

std::uint64_t stateHash(Engine& engine);

}  // namespace engine
