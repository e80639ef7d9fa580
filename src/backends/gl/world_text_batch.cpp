/*
 * Lays out the scene's 3D texts and appends their glyphs as world-space triangles, six vertices
 * per glyph. Both collect overloads empty the batch and pass each active, non-empty text to add,
 * which splits it into lines, places the glyphs in the object's local plane and transforms the
 * corners. The views in lines_ point into the text's string and are good only while add runs.
 */
#include "backends/gl/world_text_batch.hpp"

#include <string_view>

#include "platform/core/game_object.hpp"
#include "platform/core/scene.hpp"
#include "platform/render/render_components.hpp"

namespace backends {

void WorldTextBatch::collect(const engine::Scene& scene) {
    vertices_.clear();
    texts_ = 0;
    for (engine::Component* c : scene.components()) {
        auto* t = dynamic_cast<engine::TextMesh*>(c);
        if (t && t->isActiveAndEnabled() && !t->text.empty()) add(*t);
    }
}

void WorldTextBatch::collect(const std::vector<engine::TextMesh*>& texts) {
    vertices_.clear();
    texts_ = 0;
    for (const engine::TextMesh* t : texts) {
        if (t->isActiveAndEnabled() && !t->text.empty()) add(*t);
    }
}

// Appends without clearing, so a direct call extends the current batch. Skipped texts are not
// counted either.
void WorldTextBatch::add(const engine::TextMesh& text) {
    if (!font_.valid() || text.color.a <= 0.0f || text.characterSize <= 0.0f) return;
    const float size = text.characterSize;
    const float lineHeight = font_.ascent(size) + font_.descent(size) + font_.lineGap(size);
    std::vector<std::string_view>& lines = lines_;
    lines.clear();
    const std::string_view all = text.text;
    // Breaks only at newlines; there is no rect to wrap to. A trailing newline adds an empty line
    // that shifts the centring.
    for (std::size_t start = 0;;) {
        const std::size_t end = all.find('\n', start);
        lines.push_back(all.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    const engine::Mat4 model = text.transform().localToWorld();
    const engine::Color c = text.color;
    // Glyphs come with y down from the baseline; the text's own y is up.
    float baseline = -lineHeight * static_cast<float>(lines.size()) * 0.5f + font_.ascent(size);
    for (std::string_view line : lines) {
        const float width = font_.lineWidth(line, size);
        const float x = text.anchor == engine::TextAnchor::Left    ? 0.0f
                        : text.anchor == engine::TextAnchor::Right ? -width
                                                                   : -width * 0.5f;
        glyphs_.clear();
        font_.layoutLine(line, size, glyphs_);
        for (const GlyphQuad& g : glyphs_) {
            const auto corner = [&](float gx, float gy, float u, float v) {
                // The minus turns y up. With two lines of height 1 and ascent 0.8 the first
                // baseline is -1 + 0.8 = -0.2, so a point 0.8 above it lands at y 1, the top of a
                // block reaching down to -1.
                const engine::Vec4 p = model * engine::Vec4(x + gx, -(baseline + gy), 0.0f, 1.0f);
                return WorldVertex{{p.x, p.y, p.z}, {u, v}, {c.r, c.g, c.b, c.a}};
            };
            const WorldVertex q[4] = {
                corner(g.min.x, g.min.y, g.uvMin.x, g.uvMin.y), corner(g.max.x, g.min.y, g.uvMax.x, g.uvMin.y),
                corner(g.max.x, g.max.y, g.uvMax.x, g.uvMax.y), corner(g.min.x, g.max.y, g.uvMin.x, g.uvMax.y)};
            for (int i : {0, 1, 2, 0, 2, 3}) vertices_.push_back(q[i]);
        }
        baseline += lineHeight;
    }
    ++texts_;
}

}  // namespace backends
