#pragma once
// The UI font: DejaVu Sans (built into the binary) baked once into an 8-bit
// coverage atlas with stb_truetype, and laid out into glyph quads.

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/math.hpp"

namespace backends {

using engine::Vec2;

struct GlyphQuad {
    Vec2 min{0.0f}, max{0.0f};      // pixels, y down, relative to the pen's start on the baseline
    Vec2 uvMin{0.0f}, uvMax{0.0f};  // atlas coordinates 0 … 1
};

class UiFont {
public:
    static constexpr int kAtlasSize = 1024;
    static constexpr float kBakeHeight = 48.0f;  // pixel height the atlas is baked at

    UiFont();
    bool valid() const { return valid_; }

    // Coverage, kAtlasSize² bytes, row 0 at the top. A solid white block sits at the top-left corner.
    const std::vector<std::uint8_t>& atlas() const { return atlas_; }
    // An atlas point inside the solid block, for untextured shapes.
    Vec2 solidUv() const { return {1.5f / kAtlasSize, 1.5f / kAtlasSize}; }

    // Quads of one line of UTF-8 text at `pixelHeight`; returns the advance width.
    float layoutLine(std::string_view utf8, float pixelHeight, std::vector<GlyphQuad>& out) const;
    float lineWidth(std::string_view utf8, float pixelHeight) const;
    // Distance from the baseline up to the top of capitals and down to descenders, at `pixelHeight`.
    float ascent(float pixelHeight) const { return ascent_ * pixelHeight; }
    float descent(float pixelHeight) const { return descent_ * pixelHeight; }
    float lineGap(float pixelHeight) const { return lineGap_ * pixelHeight; }

private:
    struct Glyph {
        std::uint16_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        float xoff = 0, yoff = 0, xoff2 = 0, yoff2 = 0, advance = 0;
    };
    const Glyph* glyph(char32_t codepoint) const;

    std::vector<std::uint8_t> atlas_;
    std::vector<Glyph> latin_;                               // U+0020 … U+00FF, then the arrows U+2190 … U+2193
    float ascent_ = 0.8f, descent_ = 0.2f, lineGap_ = 0.0f;  // fractions of the pixel height
    bool valid_ = false;
};

// Next code point of a UTF-8 string (U+FFFD for a malformed sequence); advances `i`.
char32_t nextCodepoint(std::string_view s, std::size_t& i);

}  // namespace backends
