#pragma once
// Turns the scene's canvases into one list of textured, coloured triangles in
// pixels: images (plain, rounded or circular, with fill amount), button states
// and texts. Canvases draw by sort order, each tree parent first; what lies
// inside a scroll view is clipped to its window.

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "backends/gl/ui_font.hpp"
#include "platform/core/math.hpp"

#include "platform/ui/ui_components.hpp"

namespace engine {
class Scene;
class GameObject;
}  // namespace engine

namespace backends {

using engine::Vec2;

struct UiVertex {
    float position[2];  // pixels, origin top-left
    float uv[2];
    float color[4];
};

class UiPainter {
public:
    explicit UiPainter(const UiFont& font) : font_(font) {}

    // Canvas units (y up from the bottom-left) to framebuffer pixels (y down).
    using ToPixels = std::function<Vec2(Vec2)>;
    // Paints the active top-level canvases of `canvases` (the scene's, as the
    // renderer's lists keep them), in sort order.
    void paint(const std::vector<const engine::Canvas*>& canvases, const ToPixels& toPixels);
    // The same over every canvas of `scene`, listed now.
    void paint(const engine::Scene& scene, const ToPixels& toPixels);

    const std::vector<UiVertex>& vertices() const { return vertices_; }
    int textCount() const { return texts_; }

private:
    void paintTree(const engine::GameObject& object, std::optional<engine::Rect> clip);
    void paintImage(const engine::GameObject& object, const engine::Image& image, const engine::Rect& rect);
    void paintText(const engine::Text& text, const engine::Rect& rect);
    void paintRounded(const engine::Rect& rect, engine::Color color);  // from outline_
    void triangle(Vec2 a, Vec2 b, Vec2 c, engine::Color color);                  // canvas units
    void quad(Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax, engine::Color color);  // pixels
    // Outline of a shape (canvas units) for fans around its centre.
    void shapeOutline(const engine::Image& image, const engine::Rect& rect, std::vector<Vec2>& out) const;

    const UiFont& font_;
    ToPixels toPixels_;
    // Inside a scroll view: the pixels kept (min x, min y, max x, max y); what lies
    // outside is cut off the triangles here.
    bool clipping_ = false;
    float clip_[4] = {};
    std::vector<UiVertex> vertices_;
    std::vector<GlyphQuad> glyphs_;
    // Scratch lists kept between frames so painting allocates nothing once warm.
    std::vector<const engine::Canvas*> canvases_;
    std::vector<std::string_view> lines_;
    std::vector<Vec2> outline_;
    std::vector<Vec2> polygon_, clipped_;
    int texts_ = 0;
};

}  // namespace backends
