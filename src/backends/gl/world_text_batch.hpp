#pragma once
// The scene's 3D texts as one list of textured quads in world space. A text
// lies in its object's local x-y plane, read from the object's back (looking
// along its forward axis, as a camera behind it does), one characterSize tall,
// anchored left, centre or right on the object and centred vertically.

#include <string_view>
#include <vector>

#include "backends/gl/ui_font.hpp"

namespace engine {
class Scene;
class TextMesh;
}  // namespace engine

namespace backends {

struct WorldVertex {
    float position[3];
    float uv[2];
    float color[4];
};

class WorldTextBatch {
public:
    explicit WorldTextBatch(const UiFont& font) : font_(font) {}
    void collect(const engine::Scene& scene);
    void collect(const std::vector<engine::TextMesh*>& texts);
    void add(const engine::TextMesh& text);
    const std::vector<WorldVertex>& vertices() const { return vertices_; }
    int textCount() const { return texts_; }

private:
    const UiFont& font_;
    std::vector<WorldVertex> vertices_;
    std::vector<GlyphQuad> glyphs_;
    std::vector<std::string_view> lines_;  // kept between frames: no allocation once warm
    int texts_ = 0;
};

}  // namespace backends
