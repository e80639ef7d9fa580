/*
 * Walks the object tree below each root canvas and appends the images and texts it finds to one
 * flat list, three vertices per triangle and no index list. paint resets the output and picks the
 * roots, then paintTree recurses and hands each object's rect to paintImage and paintText. Images
 * are built in canvas units and converted in triangle, while texts are laid out directly in pixels
 * and go through quad. Both cut against clipping_ and clip_, which paintTree must set before it
 * draws an object.
 */
#include "backends/gl/ui_painter.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string_view>

#include "platform/core/game_object.hpp"
#include "platform/core/scene.hpp"
#include "platform/ui/ui_components.hpp"

namespace backends {

namespace {

// Alpha multiplies too: an image at 0.5 with a tint at 0.5 ends at 0.25.
engine::Color multiply(engine::Color a, engine::Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Starts at the parent, so an object's own canvas does not count. A canvas below another one is
// reached by the outer canvas's tree walk; taking it as a root as well would draw it twice. Its
// own sortOrder therefore has no effect.
bool hasCanvasAbove(const engine::GameObject& o) {
    for (const engine::GameObject* p = o.parent(); p; p = p->parent()) {
        if (p->getComponent<engine::Canvas>()) return true;
    }
    return false;
}

constexpr int kCircleSegments = 48;
// Steps, not points: six steps need seven outline points per corner, 28 for the whole rounded
// rectangle.
constexpr int kCornerSegments = 6;
// Steps of a full turn; a partial radial fill uses its share of them.
constexpr int kRadialSegments = 64;

}  // namespace

void UiPainter::paint(const engine::Scene& scene, const ToPixels& toPixels) {
    std::vector<const engine::Canvas*> all;
    for (engine::Component* c : scene.components()) {
        if (auto* canvas = dynamic_cast<const engine::Canvas*>(c)) all.push_back(canvas);
    }
    paint(all, toPixels);
}

// The pointers in the list must not be null. The mapping is copied into toPixels_ because the
// drawing helpers read it from there.
void UiPainter::paint(const std::vector<const engine::Canvas*>& all, const ToPixels& toPixels) {
    vertices_.clear();
    texts_ = 0;
    toPixels_ = toPixels;
    std::vector<const engine::Canvas*>& canvases = canvases_;
    canvases.clear();
    for (const engine::Canvas* canvas : all) {
        if (canvas->isActiveAndEnabled() && !hasCanvasAbove(canvas->gameObject())) canvases.push_back(canvas);
    }
    // The sort is stable so that canvases with equal sortOrder keep the order of the input list,
    // and overlapping ones do not swap places between frames.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const engine::Canvas* a, const engine::Canvas* b) { return a->sortOrder < b->sortOrder; });
    for (const engine::Canvas* canvas : canvases) paintTree(canvas->gameObject(), std::nullopt);
}

// The clip is in canvas units and passed by value, so a scroll view narrows it for its own
// descendants and not for its siblings. An inactive object takes its whole subtree with it.
void UiPainter::paintTree(const engine::GameObject& object, std::optional<engine::Rect> clip) {
    if (!object.activeSelf() || object.removalPending()) return;
    // Set again for each object, since the subtree of an earlier sibling may have left its own
    // window in these members.
    clipping_ = clip.has_value();
    if (clip) {
        // Canvas y runs up and pixel y runs down, so the window's top left corner is min x with
        // max y.
        const Vec2 a = toPixels_({clip->min.x, clip->max.y});
        const Vec2 b = toPixels_({clip->max.x, clip->min.y});
        clip_[0] = std::min(a.x, b.x);
        clip_[1] = std::min(a.y, b.y);
        clip_[2] = std::max(a.x, b.x);
        clip_[3] = std::max(a.y, b.y);
    }
    // An object without a RectTransform draws nothing itself, but its children are still visited.
    // The image goes before the text so that a label lies over its background.
    if (const auto* rt = object.getComponent<engine::RectTransform>()) {
        const engine::Rect rect = rt->rect();
        const auto* image = object.getComponent<engine::Image>();
        if (image && image->enabled()) paintImage(object, *image, rect);
        const auto* text = object.getComponent<engine::Text>();
        if (text && text->enabled()) paintText(*text, rect);
    }
    // Content scrolled out of a scroll view's window is not drawn.
    if (const auto* scroll = object.getComponent<engine::ScrollRect>(); scroll && scroll->enabled()) {
        // Applied after the object's own image and text, so the window cuts only the children.
        // Nested windows intersect: x from 0 to 100 and x from 50 to 150 leave 50 to 100.
        if (const std::optional<engine::Rect> view = scroll->viewRect()) {
            clip = clip ? engine::Rect{glm::max(clip->min, view->min), glm::min(clip->max, view->max)} : *view;
        }
    }
    for (const engine::GameObject* child : object.children()) paintTree(*child, clip);
}

void UiPainter::paintImage(const engine::GameObject& object, const engine::Image& image, const engine::Rect& full) {
    engine::Color color = image.color;
    if (const auto* button = object.getComponent<engine::Button>(); button && button->enabled()) {
        // Not being interactable wins over being pressed. A button whose component is disabled
        // leaves the image's own colour as it is.
        const engine::Color state = !button->interactable ? button->disabledColor
                                    : button->pressed()   ? button->pressedColor
                                                          : button->normalColor;
        color = multiply(color, state);
    }
    // Tested after the tint, so a state colour with zero alpha hides the image too.
    if (color.a <= 0.0f) return;
    const float fill = image.fillAmount();
    if (image.fillMethod != engine::FillMethod::None && fill <= 0.0f) return;

    engine::Rect rect = full;
    // Fills grow from the left or from the bottom: a rect from x 100 to 300 at fill 0.25 ends at x
    // 150. Round shapes are fitted into the shortened rect rather than cut off by it.
    if (image.fillMethod == engine::FillMethod::Horizontal) rect.max.x = rect.min.x + full.size().x * fill;
    if (image.fillMethod == engine::FillMethod::Vertical) rect.max.y = rect.min.y + full.size().y * fill;

    const Vec2 centre = full.center();
    // A full radial fill falls through to the ordinary shapes below, as there is no wedge to leave
    // out.
    if (image.fillMethod == engine::FillMethod::Radial && fill < 1.0f) {
        // Clockwise from twelve o'clock, out to the shape's edge.
        const Vec2 half = full.size() * 0.5f;
        const bool round = image.sprite == "circle";
        // Keeps each step at 360 / 64 = 5.625 degrees or less: fill 0.25 takes 16 steps, and a
        // sliver of 0.01 still gets one.
        const int steps = std::max(1, static_cast<int>(std::ceil(kRadialSegments * fill)));
        Vec2 previous{};
        for (int i = 0; i <= steps; ++i) {
            const float a = 2.0f * std::numbers::pi_v<float> * fill * static_cast<float>(i) / static_cast<float>(steps);
            // Sine for x and cosine for y make angle zero point up and growing angles turn
            // clockwise; a quarter turn gives (1, 0).
            const Vec2 dir{std::sin(a), std::cos(a)};
            float t = 1.0f;
            if (!round) {
                // Distance along dir to the sides of a square reaching 1 each way; the nearer side
                // wins. At 45 degrees both are 1 / 0.707 = 1.414, which lands on the corner (1,
                // 1). The huge value stands for a side that a parallel ray never meets.
                const float tx = std::abs(dir.x) > 1e-6f ? 1.0f / std::abs(dir.x) : 1e9f;
                const float ty = std::abs(dir.y) > 1e-6f ? 1.0f / std::abs(dir.y) : 1e9f;
                t = std::min(tx, ty);
            }
            // Scaling by half comes last and stretches the unit circle or square to the rect, so a
            // wide rect gives an ellipse.
            const Vec2 p = centre + dir * t * half;
            // The first point only seeds previous; a triangle needs two edge points.
            if (i > 0) triangle(centre, previous, p, color);
            previous = p;
        }
        return;
    }

    // Any other sprite name is drawn as a plain rectangle, two triangles sharing the diagonal from
    // min to max.
    if (image.sprite != "circle" && image.sprite != "rounded") {
        triangle(rect.min, {rect.max.x, rect.min.y}, rect.max, color);
        triangle(rect.min, rect.max, {rect.min.x, rect.max.y}, color);
        return;
    }
    // Must run before paintRounded, which reads its points from outline_.
    shapeOutline(image, rect, outline_);
    if (image.sprite == "rounded") {
        paintRounded(rect, color);
        return;
    }
    const Vec2 mid = rect.center();
    // The modulo joins the last point back to the first and closes the circle.
    for (std::size_t i = 0; i < outline_.size(); ++i) {
        triangle(mid, outline_[i], outline_[(i + 1) % outline_.size()], color);
    }
}

// A rounded rectangle as a fan at each corner and five quads between the corners'
// centres: a software rasteriser fills those big quads block by block, where a fan
// from the middle would be many long slivers. Every piece shares the outline's own
// points, so the shape's pixels are the same.
void UiPainter::paintRounded(const engine::Rect& rect, engine::Color color) {
    // Corner c owns the points from c * 7 to c * 7 + 6, so corner 2 has 14 to 20.
    constexpr std::size_t arc = kCornerSegments + 1;  // outline points per corner
    // The radius and the order of the centres must match shapeOutline, or the fans and strips
    // would no longer meet the outline's points.
    const float r = 0.25f * std::min(rect.size().x, rect.size().y);
    const Vec2 centre[4] = {{rect.max.x - r, rect.max.y - r},
                            {rect.min.x + r, rect.max.y - r},
                            {rect.min.x + r, rect.min.y + r},
                            {rect.max.x - r, rect.min.y + r}};
    const auto first = [this](std::size_t c) { return outline_[c * arc]; };
    const auto last = [this](std::size_t c) { return outline_[c * arc + arc - 1]; };
    // Splits along the line from a to c, so the four points have to be given in order around the
    // quad.
    const auto quadOf = [&](Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
        triangle(a, b, c, color);
        triangle(a, c, d, color);
    };
    for (std::size_t c = 0; c < 4; ++c) {
        // Stops at the corner's last point; the gap to the next corner belongs to the strips
        // below.
        for (std::size_t i = c * arc; i + 1 < (c + 1) * arc; ++i) triangle(centre[c], outline_[i], outline_[i + 1], color);
    }
    quadOf(centre[0], last(0), first(1), centre[1]);   // top
    quadOf(centre[1], last(1), first(2), centre[2]);   // left
    quadOf(centre[2], last(2), first(3), centre[3]);   // bottom
    quadOf(centre[3], last(3), first(0), centre[0]);   // right
    quadOf(centre[0], centre[1], centre[2], centre[3]);  // middle
}

// Points run counterclockwise from the right in canvas units. Any sprite other than "circle" gets
// the rounded outline, so callers sort out plain rectangles first.
void UiPainter::shapeOutline(const engine::Image& image, const engine::Rect& rect, std::vector<Vec2>& out) const {
    out.clear();
    const Vec2 half = rect.size() * 0.5f;
    const Vec2 mid = rect.center();
    const float tau = 2.0f * std::numbers::pi_v<float>;
    if (image.sprite == "circle") {
        // Stops short of the full turn, because the fan closes the loop and a repeated first point
        // would add an empty triangle.
        for (int i = 0; i < kCircleSegments; ++i) {
            const float a = tau * static_cast<float>(i) / kCircleSegments;
            out.push_back(mid + Vec2{std::cos(a), std::sin(a)} * half);
        }
        return;
    }
    // A quarter of the shorter side: a 200 by 40 rect gets a radius of 10.
    const float r = 0.25f * std::min(rect.size().x, rect.size().y);
    const Vec2 corners[4] = {{rect.max.x - r, rect.max.y - r},
                             {rect.min.x + r, rect.max.y - r},
                             {rect.min.x + r, rect.min.y + r},
                             {rect.max.x - r, rect.min.y + r}};
    for (int c = 0; c < 4; ++c) {
        // Both ends of the arc are included, so the straight sides run from one corner's last
        // point to the next one's first. Corner 1 at step 3 lies at 90 * 1.5 = 135 degrees.
        for (int i = 0; i <= kCornerSegments; ++i) {
            const float a = tau * 0.25f * (static_cast<float>(c) + static_cast<float>(i) / kCornerSegments);
            out.push_back(corners[c] + Vec2{std::cos(a), std::sin(a)} * r);
        }
    }
}

void UiPainter::paintText(const engine::Text& text, const engine::Rect& rect) {
    const std::string& s = text.text();
    if (s.empty() || text.color.a <= 0.0f || !font_.valid()) return;
    const Vec2 topLeft = toPixels_({rect.min.x, rect.max.y});
    const Vec2 bottomRight = toPixels_({rect.max.x, rect.min.y});
    // Taking the difference of two mapped points cancels the mapping's offset and leaves its
    // scale. At 1.5 pixels per unit a font size of 20 becomes 30 pixels.
    const float pxPerUnit = std::abs(toPixels_({0.0f, 1.0f}).y - toPixels_({0.0f, 0.0f}).y);
    const float height = text.fontSize * pxPerUnit;
    if (height < 1.0f) return;
    const float lineHeight = font_.ascent(height) + font_.descent(height) + font_.lineGap(height);

    // Lines break at newlines and, where a line is wider than the rect, between words.
    const float maxWidth = bottomRight.x - topLeft.x;
    // The views point into the text's own string, so they are good only during this call.
    std::vector<std::string_view>& lines = lines_;
    lines.clear();
    const std::string_view all = s;
    // A newline at the very end yields one more empty line, which counts towards the height of the
    // block.
    for (std::size_t start = 0;;) {
        const std::size_t end = all.find('\n', start);
        std::string_view line = all.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        // Each pass removes at least the space it broke at, so the loop ends. If "one two" fits
        // but "one two three" does not, cut is 7 and "three" is measured next.
        while (font_.lineWidth(line, height) > maxWidth) {
            // The longest run of whole words that fits; a single word too long for the rect stays whole.
            std::size_t cut = std::string_view::npos;
            for (std::size_t space = line.find(' '); space != std::string_view::npos;
                 space = line.find(' ', space + 1)) {
                if (font_.lineWidth(line.substr(0, space), height) > maxWidth) break;
                cut = space;
            }
            // Not even the first word fits, so it gets a line of its own; with no space left the
            // rest stays in one piece and overflows.
            if (cut == std::string_view::npos) cut = line.find(' ');
            if (cut == std::string_view::npos) break;
            lines.push_back(line.substr(0, cut));
            line.remove_prefix(cut + 1);
        }
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    const float block = lineHeight * static_cast<float>(lines.size());
    // Centres the block vertically: two lines of 20 in a rect of 100 start 30 below its top. A
    // block taller than the rect sticks out equally above and below.
    float baseline = topLeft.y + (bottomRight.y - topLeft.y - block) * 0.5f + font_.ascent(height);
    // Bold is a second copy of each glyph moved right, by 2 pixels at height 48 and never by less
    // than one.
    const float boldOffset = text.bold ? std::max(1.0f, height / 24.0f) : 0.0f;
    for (std::string_view line : lines) {
        const float width = font_.lineWidth(line, height);
        float x = topLeft.x;
        if (text.align == engine::TextAlign::Center) x = (topLeft.x + bottomRight.x - width) * 0.5f;
        if (text.align == engine::TextAlign::Right) x = bottomRight.x - width;
        // Only the pen is rounded to whole pixels; baseline keeps its fraction, so rounding errors
        // do not add up over many lines.
        const Vec2 pen{std::round(x), std::round(baseline)};
        glyphs_.clear();
        font_.layoutLine(line, height, glyphs_);
        for (const GlyphQuad& g : glyphs_) {
            quad(pen + g.min, pen + g.max, g.uvMin, g.uvMax, text.color);
            if (boldOffset > 0.0f) {
                const Vec2 shift{boldOffset, 0.0f};
                quad(pen + g.min + shift, pen + g.max + shift, g.uvMin, g.uvMax, text.color);
            }
        }
        baseline += lineHeight;
    }
    // Counts texts that were laid out, even if clipping then removed their glyphs.
    ++texts_;
}

void UiPainter::triangle(Vec2 a, Vec2 b, Vec2 c, engine::Color color) {
    // All three corners share one texture coordinate, so cutting a triangle only has to work out
    // new positions.
    const Vec2 uv = font_.solidUv();
    const auto vertex = [&](Vec2 px) {
        return UiVertex{{px.x, px.y}, {uv.x, uv.y}, {color.r, color.g, color.b, color.a}};
    };
    const Vec2 corners[3] = {toPixels_(a), toPixels_(b), toPixels_(c)};
    const auto inside = [this](Vec2 p) {
        return p.x >= clip_[0] && p.y >= clip_[1] && p.x <= clip_[2] && p.y <= clip_[3];
    };
    if (!clipping_ || std::all_of(std::begin(corners), std::end(corners), inside)) {
        for (Vec2 p : corners) vertices_.push_back(vertex(p));
        return;
    }
    // Cut to the scroll window on the CPU, one edge at a time, so the fragment shader needs no test.
    polygon_.assign(std::begin(corners), std::end(corners));
    // Follows the layout of clip_: edges 0 and 1 are the lower limits of x and y, edges 2 and 3
    // the upper ones.
    for (int edge = 0; edge < 4 && !polygon_.empty(); ++edge) {
        const int axis = edge % 2;
        const float limit = clip_[edge];
        const bool keepAbove = edge < 2;
        const auto in = [&](Vec2 p) { return keepAbove ? p[axis] >= limit : p[axis] <= limit; };
        clipped_.clear();
        for (std::size_t i = 0; i < polygon_.size(); ++i) {
            const Vec2 p = polygon_[i];
            const Vec2 q = polygon_[(i + 1) % polygon_.size()];
            if (in(p)) clipped_.push_back(p);
            // Adds the point where the side crosses the limit: from x 0 to 40 with the limit at 10
            // it lies a quarter along. The divisor cannot be zero, since p and q are on different
            // sides.
            if (in(p) != in(q)) clipped_.push_back(glm::mix(p, q, (limit - p[axis]) / (q[axis] - p[axis])));
        }
        polygon_.swap(clipped_);
    }
    // A triangle cut by straight edges stays convex, so a fan from its first point covers it.
    // Fewer than three points add nothing.
    for (std::size_t i = 1; i + 1 < polygon_.size(); ++i) {
        for (Vec2 p : {polygon_[0], polygon_[i], polygon_[i + 1]}) vertices_.push_back(vertex(p));
    }
}

void UiPainter::quad(Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax, engine::Color color) {
    if (clipping_) {
        // Axis-aligned: cut the rectangle and its texture coordinates alike.
        const Vec2 lo{std::max(min.x, clip_[0]), std::max(min.y, clip_[1])};
        const Vec2 hi{std::min(max.x, clip_[2]), std::min(max.y, clip_[3])};
        if (!(lo.x < hi.x && lo.y < hi.y)) return;
        const Vec2 span = max - min;
        const auto uvAt = [&](Vec2 p) {
            const Vec2 t{span.x != 0.0f ? (p.x - min.x) / span.x : 0.0f,
                         span.y != 0.0f ? (p.y - min.y) / span.y : 0.0f};
            return uvMin + (uvMax - uvMin) * t;
        };
        // Both must be worked out before min, max and the texture coordinates are overwritten,
        // because uvAt reads them by reference. A quad from x 10 to 30 cut at 15 starts a quarter
        // into its texture span.
        const Vec2 uvLo = uvAt(lo), uvHi = uvAt(hi);
        min = lo;
        max = hi;
        uvMin = uvLo;
        uvMax = uvHi;
    }
    const float c[4] = {color.r, color.g, color.b, color.a};
    const auto vertex = [&](Vec2 p, Vec2 uv) { return UiVertex{{p.x, p.y}, {uv.x, uv.y}, {c[0], c[1], c[2], c[3]}}; };
    const UiVertex v[4] = {vertex(min, uvMin), vertex({max.x, min.y}, {uvMax.x, uvMin.y}), vertex(max, uvMax),
                           vertex({min.x, max.y}, {uvMin.x, uvMax.y})};
    for (int i : {0, 1, 2, 0, 2, 3}) vertices_.push_back(v[i]);
}

}  // namespace backends
