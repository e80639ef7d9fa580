/*
 * Bakes the built-in font into a coverage atlas once, in the constructor, then answers layout and
 * width queries from the stored glyph boxes. Both queries decode the text with nextCodepoint(),
 * look each character up with glyph() and move a pen along by its advance. If baking fails, the
 * glyph table stays empty, valid() is false, no quads come out and widths are 0, while the solid
 * block remains usable.
 */
#include "backends/gl/ui_font.hpp"

#include <cstddef>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

#include "platform/log/log.hpp"

namespace backends {

extern const std::uint8_t kDejaVuSans[];
extern const std::size_t kDejaVuSansSize;

namespace {
constexpr char32_t kFirst = 0x20;
constexpr char32_t kLast = 0xFF;
// The arrows ← ↑ → ↓ (the keys named in the ride's first hint).
constexpr char32_t kFirstArrow = 0x2190;
constexpr char32_t kLastArrow = 0x2193;
// 224 entries, control codes included, so a code point maps to its slot by subtraction alone; the
// arrows follow at 224 to 227.
constexpr std::size_t kLatinCount = kLast - kFirst + 1;
constexpr int kSolidBlock = 4;  // pixels of solid coverage kept at the atlas origin
}  // namespace

UiFont::UiFont() : atlas_(static_cast<std::size_t>(kAtlasSize) * kAtlasSize, 0) {
    // Written before the font is read, so untextured shapes have their solid texels even when the
    // font fails.
    for (int y = 0; y < kSolidBlock; ++y) {
        for (int x = 0; x < kSolidBlock; ++x) atlas_[static_cast<std::size_t>(y) * kAtlasSize + x] = 255;
    }
    stbtt_fontinfo info;
    if (!stbtt_InitFont(&info, kDejaVuSans, stbtt_GetFontOffsetForIndex(kDejaVuSans, 0))) {
        engine::logError("ui font", "the built-in font could not be read; texts are not drawn");
        return;
    }
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    // The scale at which ascent plus descent is one pixel, so the stored metrics are fractions to
    // multiply by any pixel height. The font's descent is negative below the baseline, hence the
    // sign change.
    const float unitScale = stbtt_ScaleForPixelHeight(&info, 1.0f);
    ascent_ = static_cast<float>(ascent) * unitScale;
    descent_ = static_cast<float>(-descent) * unitScale;
    lineGap_ = static_cast<float>(gap) * unitScale;

    stbtt_pack_context pack;
    // Packing starts below the solid block so it stays untouched.
    if (!stbtt_PackBegin(&pack, atlas_.data() + static_cast<std::size_t>(kSolidBlock + 1) * kAtlasSize, kAtlasSize,
                         kAtlasSize - kSolidBlock - 1, kAtlasSize, 1, nullptr)) {
        engine::logError("ui font", "could not start packing the atlas");
        return;
    }
    stbtt_PackSetOversampling(&pack, 2, 2);
    std::vector<stbtt_packedchar> packed(kLatinCount + (kLastArrow - kFirstArrow + 1));
    stbtt_pack_range ranges[2] = {};
    ranges[0].font_size = kBakeHeight;
    ranges[0].first_unicode_codepoint_in_range = static_cast<int>(kFirst);
    ranges[0].num_chars = static_cast<int>(kLatinCount);
    ranges[0].chardata_for_range = packed.data();
    ranges[1].font_size = kBakeHeight;
    ranges[1].first_unicode_codepoint_in_range = static_cast<int>(kFirstArrow);
    ranges[1].num_chars = static_cast<int>(kLastArrow - kFirstArrow + 1);
    ranges[1].chardata_for_range = packed.data() + kLatinCount;
    const int ok = stbtt_PackFontRanges(&pack, kDejaVuSans, 0, ranges, 2);
    stbtt_PackEnd(&pack);
    if (!ok) {
        engine::logError("ui font", "the atlas is too small for the glyphs");
        return;
    }
    latin_.reserve(packed.size());
    // The packer was given a pointer 5 rows into the atlas and counts from there, so 5 is added
    // back: its row 10 is atlas row 15.
    const auto rowOffset = static_cast<std::uint16_t>(kSolidBlock + 1);
    for (const stbtt_packedchar& p : packed) {
        latin_.push_back({p.x0, static_cast<std::uint16_t>(p.y0 + rowOffset), p.x1,
                          static_cast<std::uint16_t>(p.y1 + rowOffset), p.xoff, p.yoff, p.xoff2, p.yoff2, p.xadvance});
    }
    valid_ = true;
}

// Null only when baking failed. Characters outside both ranges, U+FFFD among them, show as a
// question mark. 'A' (0x41) is slot 33.
const UiFont::Glyph* UiFont::glyph(char32_t c) const {
    if (latin_.empty()) return nullptr;
    if (c >= kFirstArrow && c <= kLastArrow) return &latin_[kLatinCount + (c - kFirstArrow)];
    if (c < kFirst || c > kLast) c = U'?';
    return &latin_[c - kFirst];
}

// Appends to `out` without clearing it. Offsets were baked at 48 pixels, so text 24 high scales
// them by 0.5.
float UiFont::layoutLine(std::string_view utf8, float pixelHeight, std::vector<GlyphQuad>& out) const {
    const float scale = pixelHeight / kBakeHeight;
    const float inv = 1.0f / static_cast<float>(kAtlasSize);
    float pen = 0.0f;
    for (std::size_t i = 0; i < utf8.size();) {
        const Glyph* g = glyph(nextCodepoint(utf8, i));
        if (!g) break;
        // A glyph with an empty box adds no quad, but the pen still moves on.
        if (g->x1 > g->x0) {
            out.push_back({{pen + g->xoff * scale, g->yoff * scale},
                           {pen + g->xoff2 * scale, g->yoff2 * scale},
                           {static_cast<float>(g->x0) * inv, static_cast<float>(g->y0) * inv},
                           {static_cast<float>(g->x1) * inv, static_cast<float>(g->y1) * inv}});
        }
        pen += g->advance * scale;
    }
    return pen;
}

// Must add up the same advances as layoutLine(), or text aligned by this width would be drawn off
// its place.
float UiFont::lineWidth(std::string_view utf8, float pixelHeight) const {
    const float scale = pixelHeight / kBakeHeight;
    float pen = 0.0f;
    for (std::size_t i = 0; i < utf8.size();) {
        if (const Glyph* g = glyph(nextCodepoint(utf8, i))) pen += g->advance * scale;
    }
    return pen;
}

// Needs `i` inside the string. It moves forward by at least one byte on every path, which is what
// ends the callers' loops. The bytes E2 86 90 build up as 0x2, 0x86, 0x2190.
char32_t nextCodepoint(std::string_view s, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b0 = byte(i);
    int length = 1;
    char32_t c = b0;
    if (b0 >= 0xF0 && b0 < 0xF8) {
        length = 4;
        c = b0 & 0x07u;
    } else if (b0 >= 0xE0) {
        // Lead bytes from 0xF8 up also arrive here; length 1 turns them into U+FFFD below.
        length = b0 < 0xF0 ? 3 : 1;
        c = b0 & 0x0Fu;
    } else if (b0 >= 0xC2) {
        length = 2;
        c = b0 & 0x1Fu;
    } else if (b0 >= 0x80) {
        ++i;
        return U'\uFFFD';
    }
    if (length == 1) {
        ++i;
        return b0 < 0x80 ? c : U'\uFFFD';
    }
    // A sequence cut off by the end of the string uses up what is left and gives one U+FFFD.
    if (i + static_cast<std::size_t>(length) > s.size()) {
        i = s.size();
        return U'\uFFFD';
    }
    for (int k = 1; k < length; ++k) {
        const unsigned char b = byte(i + static_cast<std::size_t>(k));
        if ((b & 0xC0u) != 0x80u) {
            // Stops at the offending byte without consuming it, so C3 41 gives U+FFFD and then
            // 'A'.
            i += static_cast<std::size_t>(k);
            return U'\uFFFD';
        }
        c = (c << 6) | (b & 0x3Fu);
    }
    i += static_cast<std::size_t>(length);
    return c;
}

}  // namespace backends
