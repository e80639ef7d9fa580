/*
 * Turns the frame's pointer events into widget callbacks. Each event is mapped from screen pixels
 * to canvas units; a press is hit-tested against the active scene, and the record made then
 * decides who gets the drags, the release and the click that follow. The hit test and the button
 * search share one walk of the object tree in drawing order, so the last match at the highest sort
 * order is the topmost. Records are kept by pointer id from press to release and dropped when a
 * scene unloads.
 */
#include "platform/ui/ui_system.hpp"

#include <algorithm>

#include "platform/core/game_object.hpp"
#include "platform/core/scene.hpp"
#include "platform/ui/ui_components.hpp"

namespace engine {
namespace {

// No value means unclipped, so the other rect passes through as it is. Rects that do not meet give
// a min beyond the max, which contains() rejects for every point: x ranges 0 to 10 and 20 to 30
// give min 20, max 10.
std::optional<Rect> intersect(const std::optional<Rect>& a, const std::optional<Rect>& b) {
    if (!a) return b;
    if (!b) return a;
    return Rect{glm::max(a->min, b->min), glm::min(a->max, b->max)};
}

// Visits the drawn UI in drawing order (parents before children, earlier
// siblings before later ones) with the sort order of the nearest canvas above
// and the clip of the scroll views above. Inactive subtrees and disabled
// canvases are skipped whole.
template <class Visit>
void walkTree(GameObject& o, int sortOrder, std::optional<Rect> clip, Visit& visit) {
    if (!o.activeSelf() || o.removalPending()) return;
    if (const Canvas* c = o.getComponent<Canvas>()) {
        if (!c->enabled()) return;
        // A nested canvas replaces the inherited order instead of adding to it: order 0 inside a
        // canvas of order 5 sorts at 0.
        sortOrder = c->sortOrder;
    }
    // Visited before its own window joins the clip, so a scroll view is limited only by the views
    // above it.
    visit(o, sortOrder, clip);
    if (const ScrollRect* s = o.getComponent<ScrollRect>(); s && s->enabled()) {
        // Content scrolled out of the window can be neither seen nor pressed.
        clip = intersect(clip, s->viewRect());
    }
    for (GameObject* child : o.children()) walkTree(*child, sortOrder, clip, visit);
}

template <class Visit>
void walkUi(const Scene& scene, Visit visit) {
    for (const auto& o : scene.objects()) {
        // The list also holds child objects; starting from roots only keeps them from being
        // visited twice and without their parents' clip.
        if (!o->parent()) walkTree(*o, 0, std::nullopt, visit);
    }
}

// Takes part in hit tests: a raycast graphic, or a control that needs no graphic.
bool pointerTarget(const GameObject& o) {
    for (const auto& c : o.components()) {
        if (!c->enabled()) continue;
        if (const auto* g = dynamic_cast<const Graphic*>(c.get())) {
            // A graphic with the flag off does not end the search, since a button on the same
            // object still makes it a target.
            if (g->raycastTarget) return true;
        } else if (dynamic_cast<const Button*>(c.get()) || dynamic_cast<const Slider*>(c.get()) ||
                   dynamic_cast<const ScrollRect*>(c.get())) {
            return true;
        }
    }
    return false;
}

// Button is not among these, so a drag that starts on a button inside a scroll view climbs on to
// the view.
bool takesDrags(const GameObject& o) {
    for (const auto& c : o.components()) {
        if (!c->enabled()) continue;
        const Component* p = c.get();
        if (dynamic_cast<const ScrollRect*>(p) || dynamic_cast<const Slider*>(p) ||
            dynamic_cast<const DragHandler*>(p)) {
            return true;
        }
    }
    return false;
}

GameObject* dragHandlerFrom(GameObject* hit) {
    for (GameObject* o = hit; o; o = o->parent()) {
        if (takesDrags(*o)) return o;
    }
    return nullptr;
}

// An object counts as its own descendant, and a null o gives false, so a release over nothing is
// no click.
bool isSelfOrDescendant(const GameObject* o, const GameObject* ancestor) {
    for (; o; o = o->parent()) {
        if (o == ancestor) return true;
    }
    return false;
}

// Every enabled component of an active object gets the event; the list is a
// snapshot, and a receiver that turns the object off stops the rest.
void send(GameObject& o, void (Component::*hook)(const PointerEvent&), const PointerEvent& e) {
    if (!o.activeInHierarchy()) return;
    for (Component* c : o.getComponents<Component>()) {
        if (c->isActiveAndEnabled()) (c->*hook)(e);
    }
}

// Asked again before later sends, because an earlier callback may have hidden or removed the
// object.
bool usable(const GameObject* o) { return o && !o->removalPending() && o->activeInHierarchy(); }

}  // namespace

float UiSystem::scale() const {
    if (screen_.x <= 0.0f || screen_.y <= 0.0f) return 1.0f;
    // The smaller ratio keeps the whole reference visible: 2400×1080 gives min(1.875, 1.5) = 1.5.
    return std::min(screen_.x / kReferenceResolution.x, screen_.y / kReferenceResolution.y);
}

Vec2 UiSystem::offset() const {
    if (screen_.x <= 0.0f || screen_.y <= 0.0f) return Vec2{0.0f};
    // Half of what the scaled reference leaves free: at 2400×1080 it covers 1920×1080, so the
    // offset is (240, 0).
    return (screen_ - kReferenceResolution * scale()) * 0.5f;
}

Rect UiSystem::canvasArea() const {
    const Vec2 visible = screen_.x > 0.0f && screen_.y > 0.0f ? screen_ / scale() : kReferenceResolution;
    // The extra is split evenly, so min can be negative: 2400×1080 shows 1600 units, from x = -160
    // to 1440.
    const Vec2 min = (kReferenceResolution - visible) * 0.5f;
    return {min, min + visible};
}

Vec2 UiSystem::toCanvas(Vec2 screenPixels) const {
    const Vec2 local = (screenPixels - offset()) / scale();
    // Screen y runs down and canvas y runs up, hence the flip. At 2400×1080, pixel (240, 0)
    // becomes (0, 720); toScreen undoes the steps in reverse order.
    return {local.x, kReferenceResolution.y - local.y};
}

Vec2 UiSystem::toScreen(Vec2 canvasUnits) const {
    const Vec2 local{canvasUnits.x, kReferenceResolution.y - canvasUnits.y};
    return local * scale() + offset();
}

Scene* UiSystem::activeScene() const { return engine_ ? engine_->scenes().active() : nullptr; }

GameObject* UiSystem::hitTest(Vec2 canvasPoint) const {
    const Scene* scene = activeScene();
    return scene ? hitTest(*scene, canvasPoint) : nullptr;
}

GameObject* UiSystem::hitTest(const Scene& scene, Vec2 canvasPoint) const {
    GameObject* best = nullptr;
    int bestOrder = 0;
    walkUi(scene, [&](GameObject& o, int sortOrder, const std::optional<Rect>& clip) {
        // Only a lower order is turned away; an equal one goes on and may replace the best.
        if (best && sortOrder < bestOrder) return;
        if (clip && !clip->contains(canvasPoint)) return;
        const RectTransform* rt = o.getComponent<RectTransform>();
        if (!rt || !pointerTarget(o) || !rt->rect().contains(canvasPoint)) return;
        // Later in drawing order is on top at the same sort order.
        best = &o;
        bestOrder = sortOrder;
    });
    return best;
}

Button* UiSystem::findButton(std::string_view command) const {
    const Scene* scene = activeScene();
    return scene ? findButton(*scene, command) : nullptr;
}

Button* UiSystem::findButton(const Scene& scene, std::string_view command) const {
    Button* best = nullptr;
    int bestOrder = 0;
    walkUi(scene, [&](GameObject& o, int sortOrder, const std::optional<Rect>&) {
        // Same topmost rule as hitTest, but the clip is ignored, so a button scrolled out of its
        // window is still found.
        if (best && sortOrder < bestOrder) return;
        for (Button* b : o.getComponents<Button>()) {
            if (b->enabled() && b->command == command) {
                best = b;
                bestOrder = sortOrder;
            }
        }
    });
    return best;
}

// The result points into presses_, so adding or erasing a record invalidates it. Code that erases
// must copy the record first.
UiSystem::Press* UiSystem::press(int pointerId) {
    auto it = std::find_if(presses_.begin(), presses_.end(), [&](const Press& p) { return p.pointerId == pointerId; });
    return it == presses_.end() ? nullptr : &*it;
}

void UiSystem::dispatch(const PointerInput& event) {
    Scene* scene = activeScene();
    if (!scene) return;
    const Vec2 p = toCanvas(event.position);
    switch (event.phase) {
        case PointerPhase::Down:
            pointerDown(*scene, event.pointerId, p);
            break;
        case PointerPhase::Move:
            pointerMove(event.pointerId, p);
            break;
        case PointerPhase::Up:
            pointerUp(*scene, event.pointerId, p);
            break;
    }
}

void UiSystem::pointerDown(Scene& scene, int pointerId, Vec2 p) {
    // A second down without an up (a lost release) ends the first press, without a click.
    if (Press* old = press(pointerId)) {
        const Press previous = *old;
        std::erase_if(presses_, [&](const Press& q) { return q.pointerId == pointerId; });
        // The new press says nothing about where the old one ended, so its last known position is
        // used with no movement.
        const PointerEvent e{pointerId, previous.lastPosition, previous.pressPosition, Vec2{0.0f}};
        if (previous.dragging && usable(previous.dragTarget.get())) {
            send(*previous.dragTarget, &Component::onEndDrag, e);
        }
        if (usable(previous.target.get())) send(*previous.target, &Component::onPointerUp, e);
    }
    GameObject* hit = hitTest(scene, p);
    // Recorded even when nothing was hit, and before the callback runs. The drag target is fixed
    // here and does not change as the pointer moves over other widgets.
    presses_.push_back({pointerId, Ref<GameObject>(hit), Ref<GameObject>(dragHandlerFrom(hit)), p, p, false});
    if (hit) send(*hit, &Component::onPointerDown, PointerEvent{pointerId, p, p, Vec2{0.0f}});
}

void UiSystem::pointerMove(int pointerId, Vec2 p) {
    Press* pr = press(pointerId);
    if (!pr) return;  // hovering: nothing listens to it
    // Built before lastPosition is overwritten, or the delta would come out as zero.
    const PointerEvent e{pointerId, p, pr->pressPosition, p - pr->lastPosition};
    pr->lastPosition = p;
    GameObject* dragTarget = pr->dragTarget.get();
    if (!usable(dragTarget)) return;
    if (!pr->dragging) {
        // Measured from the press point, so small steps add up: three moves of 3 units in one
        // direction reach 9 and start the drag.
        if (glm::length(p - pr->pressPosition) < kDragThreshold) return;
        // Set before the callbacks run, because pr may no longer be valid once they have. The move
        // that crosses the threshold sends both onBeginDrag and onDrag.
        pr->dragging = true;
        send(*dragTarget, &Component::onBeginDrag, e);
    }
    send(*dragTarget, &Component::onDrag, e);
}

void UiSystem::pointerUp(Scene& scene, int pointerId, Vec2 p) {
    Press* pr = press(pointerId);
    if (!pr) return;  // a release without a press is harmless
    const Press done = *pr;
    // Erased before any callback, so the receivers already see this pointer as released.
    std::erase_if(presses_, [&](const Press& q) { return q.pointerId == pointerId; });

    const PointerEvent e{pointerId, p, done.pressPosition, p - done.lastPosition};
    if (done.dragging && usable(done.dragTarget.get())) send(*done.dragTarget, &Component::onEndDrag, e);
    GameObject* target = done.target.get();
    if (!usable(target)) return;
    send(*target, &Component::onPointerUp, e);
    // A press that turned into a drag (scrolling a list of buttons) is not a click.
    if (done.dragging || !usable(target)) return;
    // The release point is tested afresh: letting go over a child of the pressed object is a
    // click, letting go over its parent is not.
    if (isSelfOrDescendant(hitTest(scene, p), target)) send(*target, &Component::onPointerClick, e);
}

void UiSystem::input(Engine& engine) {
    engine_ = &engine;
    const Input* in = engine.services().find<Input>();
    if (!in) return;
    const std::vector<PointerInput>& events = in->pointerEvents();
    for (std::size_t i = 0; i < events.size(); ++i) dispatch(events[i]);
}

void UiSystem::sceneLoaded(Engine& engine, Scene&) { engine_ = &engine; }

// Held pointers are forgotten without an onPointerUp or onEndDrag; their later moves and releases
// find no record and are ignored.
void UiSystem::sceneUnloaded(Engine&, Scene&) { presses_.clear(); }

}  // namespace engine
