#pragma once
// CRC-32 with the IEEE polynomial (as zip and PNG have it), fed in pieces: the
// checksum of the store's contents and of a replay file.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace engine {

class Crc32 {
public:
    void add(std::span<const std::uint8_t> bytes) {
        for (const std::uint8_t b : bytes) crc_ = kTable[(crc_ ^ b) & 0xffu] ^ (crc_ >> 8);
    }
    void add(std::string_view text) {
        for (const char ch : text) crc_ = kTable[(crc_ ^ static_cast<unsigned char>(ch)) & 0xffu] ^ (crc_ >> 8);
    }
    std::uint32_t value() const { return crc_ ^ 0xFFFFFFFFu; }

private:
    static constexpr std::array<std::uint32_t, 256> kTable = [] {
        std::array<std::uint32_t, 256> table{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[n] = c;
        }
        return table;
    }();
    std::uint32_t crc_ = 0xFFFFFFFFu;
};

inline std::uint32_t crc32(std::span<const std::uint8_t> bytes) {
    Crc32 crc;
    crc.add(bytes);
    return crc.value();
}

}  // namespace engine
