/*
 * Each late update turns this frame's key presses into at most one action on the focused button:
 * show the focus, click, step in reading order or step in a direction. The reachable buttons are
 * gathered afresh from the scene whenever a choice is needed, so no list goes stale between
 * frames. `focused_` and `showing_` are the only state carried over; the focus is checked before
 * the keys act and again before the ring is placed.
 */
#include "platform/ui/button_focus.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <span>

#include "platform/core/game_object.hpp"
#include "platform/core/scene.hpp"
#include "platform/input/input.hpp"
#include "platform/ui/ui_system.hpp"

namespace engine {
namespace {

struct Direction {
    std::array<std::string_view, 3> keys;
    // Unit vector in canvas units, y upwards, so "up" is +1.
    Vec2 way;
};
constexpr std::array<Direction, 4> kDirections{{
    {{"up", "pad up", "pad stick up"}, {0.0f, 1.0f}},
    {{"down", "pad down", "pad stick down"}, {0.0f, -1.0f}},
    {{"left", "pad left", "pad stick left"}, {-1.0f, 0.0f}},
    {{"right", "pad right", "pad stick right"}, {1.0f, 0.0f}},
}};
constexpr std::array<std::string_view, 4> kPressKeys{"return", "keypad enter", "space", "pad a"};

bool anyDown(const Input& input, std::span<const std::string_view> keys) {
    return std::any_of(keys.begin(), keys.end(), [&](std::string_view k) { return input.getKeyDown(k); });
}

Rect rectOf(const Button& b) {
    const auto* rt = b.gameObject().getComponent<RectTransform>();
    return rt ? rt->rect() : Rect{};
}

// Counts the object itself as a match; a null `o`, as from a hit test that found nothing, gives
// false.
bool isSelfOrDescendant(const GameObject* o, const GameObject* ancestor) {
    for (; o; o = o->parent()) {
        if (o == ancestor) return true;
    }
    return false;
}

}  // namespace

// The cheap state checks come before the hit test. The hit may land on a child of the button,
// which still counts as the button.
bool ButtonFocus::reachable(const Button& b) const {
    const GameObject& o = b.gameObject();
    if (!b.enabled() || !b.interactable || !o.activeInHierarchy() || o.removalPending()) return false;
    if (!o.getComponent<RectTransform>()) return false;
    const auto* ui = findService<UiSystem>();
    return ui && isSelfOrDescendant(ui->hitTest(o.scene(), rectOf(b).center()), &o);
}

std::vector<Button*> ButtonFocus::candidates() const {
    std::vector<Button*> out;
    for (const auto& o : gameObject().scene().objects()) {
        for (Button* b : o->getComponents<Button>()) {
            if (reachable(*b)) out.push_back(b);
        }
    }
    return out;
}

// The list is in drawing order, so walking it from the back finds the topmost marked button when
// several panels have one.
Button* ButtonFocus::preferred(const std::vector<Button*>& buttons) const {
    // The topmost button marked as the panel's first; else the first in reading order.
    for (auto it = buttons.rbegin(); it != buttons.rend(); ++it) {
        if ((*it)->defaultFocus) return *it;
    }
    // Callers get here only when the focused button is not in `buttons`, so next() returns the
    // first in reading order instead of moving on from it.
    return buttons.empty() ? nullptr : next(buttons, false);
}

// Splits the offset to each button into a part along `way` and a part across it, and takes the
// lowest score. Going right, a button at (100, 30) scores 100 + 2 * 30 = 160 and loses to one at
// (150, 0) with 150. On a tie the earlier button stays; null means nothing lies that way.
Button* ButtonFocus::step(const std::vector<Button*>& buttons, Vec2 way) const {
    const Button* from = focused_.get();
    if (!from) return nullptr;
    const Vec2 p = rectOf(*from).center();
    Button* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (Button* b : buttons) {
        if (b == from) continue;
        const Vec2 d = rectOf(*b).center() - p;
        const float along = d.x * way.x + d.y * way.y;
        const float across = std::abs(d.x * way.y - d.y * way.x);
        // Within about 60 degrees of the way asked; a button level with this one is not below it.
        if (along <= 1.0f || across > 2.0f * along) continue;
        // Straight on counts more than off to the side, so a row or a column is followed.
        const float score = along + 2.0f * across;
        if (score < bestScore) {
            bestScore = score;
            best = b;
        }
    }
    return best;
}

// Takes the list by value because it sorts it. A focus that is null or not in the list starts at
// the first button, or at the last when going backwards.
Button* ButtonFocus::next(std::vector<Button*> buttons, bool backwards) const {
    // Reading order: rows from the top (within half a small button's height), left to right.
    const auto before = [](const Button* a, const Button* b) {
        const Vec2 pa = rectOf(*a).center(), pb = rectOf(*b).center();
        if (std::abs(pa.y - pb.y) > 24.0f) return pa.y > pb.y;
        return pa.x < pb.x;
    };
    std::stable_sort(buttons.begin(), buttons.end(), before);
    if (buttons.empty()) return nullptr;
    const auto at = std::find(buttons.begin(), buttons.end(), focused_.get());
    if (at == buttons.end()) return backwards ? buttons.back() : buttons.front();
    const std::size_t i = static_cast<std::size_t>(at - buttons.begin());
    const std::size_t n = buttons.size();
    // Wraps at both ends. Adding n before subtracting keeps the unsigned index from going below
    // zero: with 3 buttons, going back from 0 gives (0 + 3 - 1) % 3 = 2.
    return buttons[backwards ? (i + n - 1) % n : (i + 1) % n];
}

void ButtonFocus::focus(Button* button) { focused_ = Ref<Button>(button); }

void ButtonFocus::lateUpdate() {
    const Input* input = findService<Input>();
    if (!input) return;
    for (const PointerInput& e : input->pointerEvents()) {
        // Only the showing stops; `focused_` is kept, so the next key can bring the focus back on
        // the same button.
        if (e.phase == PointerPhase::Down) showing_ = false;
    }

    // A panel that came up since the last frame takes the focus before any key acts on it.
    keepFocusReachable();

    const bool tab = input->getKeyDown("tab");
    const bool press = anyDown(*input, kPressKeys);
    const Direction* moved = nullptr;
    for (const Direction& d : kDirections) {
        // With two directions pressed in one frame, the later one in the table wins.
        if (anyDown(*input, d.keys)) moved = &d;
    }
    if (tab || press || moved) {
        const std::vector<Button*> buttons = candidates();
        Button* current = focused_.get();
        // While the focus is hidden nothing keeps it reachable, so the remembered button may be
        // gone or covered by now.
        const bool valid = current && std::find(buttons.begin(), buttons.end(), current) != buttons.end();
        if (!showing_ || !valid) {
            // The first key only shows where the focus is.
            focus(valid ? current : preferred(buttons));
            // With no button to go to, the focus stays hidden and the next key tries again.
            showing_ = focused_.get() != nullptr;
        } else if (press) {
            // Press comes before Tab, and Tab before the arrows, when several go down together.
            // `current` is not null here, since `valid` held.
            current->click();
        } else if (tab) {
            const bool shift = input->getKey("left shift") || input->getKey("right shift");
            if (Button* b = next(buttons, shift)) focus(b);
        } else if (Button* b = step(buttons, moved->way)) {
            focus(b);
        }
    }
    // A click may have closed or covered the button's panel, so the focus is settled again before
    // the ring is drawn around it.
    keepFocusReachable();
    placeRing();
}

// Does nothing while the focus is hidden, so a panel coming up does not make the ring appear by
// itself.
void ButtonFocus::keepFocusReachable() {
    if (!showing_ || (focused_.get() && reachable(*focused_))) return;
    // The focused button went (a panel changed): the new panel's first button takes it.
    focus(preferred(candidates()));
    showing_ = focused_.get() != nullptr;
}

void ButtonFocus::placeRing() {
    RectTransform* r = ring.get();
    if (!r) return;
    GameObject& o = r->gameObject();
    if (o.activeSelf() != showing_) o.setActive(showing_);
    if (!showing_ || !focused_.get()) return;
    const Rect target = rectOf(*focused_);
    const Rect parent = r->parentRect();
    // With anchors and pivot all at the bottom-left corner, the position is the ring's lower-left
    // offset in its parent and sizeDelta is its full size. A 200 by 60 target at (100, 50), margin
    // 8 and parent at (0, 0), gives position (92, 42) and size 216 by 76.
    r->anchorMin = r->anchorMax = Vec2{0.0f};
    r->pivot = Vec2{0.0f};
    r->anchoredPosition = target.min - Vec2{margin} - parent.min;
    r->sizeDelta = target.size() + Vec2{2.0f * margin};
}

}  // namespace engine
