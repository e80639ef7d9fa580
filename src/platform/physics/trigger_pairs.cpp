// Trigger pairs, found without Bullet: a trigger only needs to know whether its box
// overlaps another, so triggers never enter Bullet's world (whose broadphase re-bounded
// and re-paired every moving one every step). The boxes that can be part of a trigger
// pair keep "fat" bounds, grown and stretched along their motion; candidate pairs are
// the pairs whose fat bounds meet, found by a sort-and-sweep when colliders come, go or
// take on a listener, and for one box again when it leaves its fat bounds. Each step the
// candidates whose own bounds meet get the exact box test.

#include <algorithm>
#include <bit>
#include <cmath>

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include "platform/physics/bullet_convert.hpp"
#include "platform/physics/physics_internal.hpp"

namespace engine {

// The separating-axis test over the boxes' 15 axes.
bool boxesOverlap(const btTransform& ta, const btVector3& ha, const btTransform& tb, const btVector3& hb) {
    const btMatrix3x3& ma = ta.getBasis();
    const btMatrix3x3& mb = tb.getBasis();
    const btVector3 a[3] = {ma.getColumn(0), ma.getColumn(1), ma.getColumn(2)};
    const btVector3 b[3] = {mb.getColumn(0), mb.getColumn(1), mb.getColumn(2)};
    const btVector3 d = tb.getOrigin() - ta.getOrigin();
    float r[3][3];
    float absR[3][3];
    float t[3];
    // The small term keeps near-parallel edges from making a cross axis of zero length count.
    constexpr float kParallel = 1e-6f;
    // Each of A's face axes needs only its own row; the answer is the same in any order
    // of the axes, and most pairs that reach here are apart along the road (A's z).
    auto apartOnFaceOfA = [&](int i) {
        for (int j = 0; j < 3; ++j) {
            r[i][j] = a[i].dot(b[j]);
            absR[i][j] = std::fabs(r[i][j]) + kParallel;
        }
        t[i] = d.dot(a[i]);
        const float rb = hb[0] * absR[i][0] + hb[1] * absR[i][1] + hb[2] * absR[i][2];
        return std::fabs(t[i]) >= ha[i] + rb;
    };
    if (apartOnFaceOfA(2) || apartOnFaceOfA(0) || apartOnFaceOfA(1)) return false;
    for (int j = 0; j < 3; ++j) {
        const float ra = ha[0] * absR[0][j] + ha[1] * absR[1][j] + ha[2] * absR[2][j];
        const float tj = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
        if (std::fabs(tj) >= ra + hb[j]) return false;
    }
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3;
        const int i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3;
            const int j2 = (j + 2) % 3;
            const float ra = ha[i1] * absR[i2][j] + ha[i2] * absR[i1][j];
            const float rb = hb[j1] * absR[i][j2] + hb[j2] * absR[i][j1];
            const float tl = t[i2] * r[i1][j] - t[i1] * r[i2][j];
            if (std::fabs(tl) >= ra + rb) return false;
        }
    }
    return true;
}

struct PhysicsWorld::Impl::Sweep {
    // What a box brings to a pair; a pair needs all three between its two sides.
    enum Kind : std::uint8_t { kHeard = 1, kTrigger = 2, kCarried = 4, kPairable = 7 };
    struct Box {
        Vec3 min{0.0f}, max{0.0f};  // its bounds now, a little wider
        Vec3 lastMin{0.0f};         // `min` a step ago: which way it moves
        Vec3 fatMin{0.0f}, fatMax{0.0f};  // the bounds its candidates were found for
        Collider::Internal* collider = nullptr;
        const Rigidbody::Internal* body = nullptr;
        std::uint8_t kind = 0;
        bool swept = false;    // can be part of a pair at all
        bool escaped = false;  // left its fat bounds this step
    };
    struct Active {
        float high;  // where the box ends on the axis
        std::uint32_t box;
    };
    struct Candidate {
        std::uint32_t a, b;
    };
    std::vector<Box> boxes;  // one per collider, in the world's order
    std::vector<std::uint32_t> order;  // swept boxes by their low end on the axis
    std::vector<Active> active;        // boxes the sweep is still inside
    std::vector<Candidate> candidates;  // pairs whose fat bounds meet
    std::vector<std::uint32_t> carried;  // boxes a body carries: they may move every step
    std::vector<std::uint32_t> swept;    // boxes that can be part of a pair
    std::vector<std::uint32_t> heard;    // those of them with a listener: every pair has one
    std::vector<std::uint32_t> escaped;
    std::uint64_t builtFor = ~std::uint64_t{0};  // the world's sweepChanges the lists are for
    std::uint64_t hooksAt = 0;  // GameObject::liveHookGains the kinds are for
};

void PhysicsWorld::Impl::SweepDeleter::operator()(Sweep* s) const { delete s; }

namespace {

// Bounds a little wider than the box, so that what the exact test calls overlapping
// (it leans that way by a hair for near-parallel edges) is always among the candidates.
constexpr float kBoundsMargin = 0.05f;
// Candidates are found for bounds grown this much, and stretched this many steps of
// motion ahead, so a moving box is looked at again only every few steps.
constexpr float kFatMargin = 2.0f;
constexpr float kStepsAhead = 60.0f;
constexpr float kFurthestAhead = 30.0f;  // a box put somewhere else is not stretched all the way

// The world placement of a collider's box as the step sees it.
btTransform placementOf(const Collider::Internal& c) {
    if (c.collider.isTrigger()) return toBt(c.last);
    if (c.standalone) return c.standalone->getWorldTransform();
    const Rigidbody::Internal& b = *c.body;
    if (!b.usesCompound) return b.body->getWorldTransform();
    return b.body->getWorldTransform() * b.shape->getChildTransform(c.childIndex);
}

void boundsAt(const btMatrix3x3& m, const btVector3& origin, Vec3 half, Vec3& min, Vec3& max) {
    const btVector3 h = toBt(half);
    const Vec3 reach = Vec3{m[0].absolute().dot(h), m[1].absolute().dot(h), m[2].absolute().dot(h)} + kBoundsMargin;
    const Vec3 at = toVec(origin);
    min = at - reach;
    max = at + reach;
}

void boundsAt(const btTransform& pose, Vec3 half, Vec3& min, Vec3& max) {
    boundsAt(pose.getBasis(), pose.getOrigin(), half, min, max);
}

void updateBounds(PhysicsWorld::Impl::Sweep::Box& box, Collider::Internal& c) {
    if (c.body && !c.collider.isTrigger()) {
        const Rigidbody::Internal& b = *c.body;
        const btTransform& w = b.body->getWorldTransform();
        if (!b.usesCompound) {
            boundsAt(w, c.halfExtents, box.min, box.max);
            return;
        }
        // Bounds need no exact placement: the child's turn and place, straight from the body's.
        const btTransform& child = b.shape->getChildTransform(c.childIndex);
        boundsAt(w.getBasis() * child.getBasis(), w(child.getOrigin()), c.halfExtents, box.min, box.max);
        return;
    }
    // Triggers and static solids keep theirs from step to step: most never move.
    if (c.boundsStale) {
        boundsAt(toBt(c.last), c.halfExtents, c.boundsMin, c.boundsMax);
        c.boundsStale = false;
    }
    box.min = c.boundsMin;
    box.max = c.boundsMax;
}

void fatten(PhysicsWorld::Impl::Sweep::Box& box) {
    const Vec3 ahead = glm::clamp((box.min - box.lastMin) * kStepsAhead, -kFurthestAhead, kFurthestAhead);
    box.fatMin = box.min + glm::min(ahead, Vec3{0.0f}) - kFatMargin;
    box.fatMax = box.max + glm::max(ahead, Vec3{0.0f}) + kFatMargin;
}

bool inside(Vec3 min, Vec3 max, Vec3 outerMin, Vec3 outerMax) {
    return min.x >= outerMin.x && min.y >= outerMin.y && min.z >= outerMin.z && max.x <= outerMax.x &&
           max.y <= outerMax.y && max.z <= outerMax.z;
}

bool meet(Vec3 minA, Vec3 maxA, Vec3 minB, Vec3 maxB) {
    return minA.x <= maxB.x && minB.x <= maxA.x && minA.y <= maxB.y && minB.y <= maxA.y && minA.z <= maxB.z &&
           minB.z <= maxA.z;
}

// The two can make a pair, judged by what they are, not where.
bool pairable(const PhysicsWorld::Impl::Sweep::Box& x, const PhysicsWorld::Impl::Sweep::Box& y) {
    if ((x.kind | y.kind) != PhysicsWorld::Impl::Sweep::kPairable) return false;
    return !x.body || x.body != y.body;  // a body's own boxes never pair
}

// Every pair of swept boxes whose fat bounds meet: sorted along the axis the boxes spread
// most along, then swept.
void findCandidates(PhysicsWorld::Impl::Sweep& s) {
    using Sweep = PhysicsWorld::Impl::Sweep;
    s.candidates.clear();
    s.order.assign(s.swept.begin(), s.swept.end());
    Vec3 lowest{BT_LARGE_FLOAT};
    Vec3 highest{-BT_LARGE_FLOAT};
    for (const std::uint32_t i : s.order) {
        lowest = glm::min(lowest, s.boxes[i].fatMin);
        highest = glm::max(highest, s.boxes[i].fatMax);
    }
    const Vec3 spread = highest - lowest;
    const int axis = spread.x > spread.y ? (spread.x > spread.z ? 0 : 2) : (spread.y > spread.z ? 1 : 2);
    std::sort(s.order.begin(), s.order.end(),
              [&](std::uint32_t x, std::uint32_t y) { return s.boxes[x].fatMin[axis] < s.boxes[y].fatMin[axis]; });
    s.active.clear();
    for (const std::uint32_t i : s.order) {
        const Sweep::Box& box = s.boxes[i];
        const float from = box.fatMin[axis];
        std::size_t kept = 0;
        for (const Sweep::Active& a : s.active) {
            if (a.high < from) continue;  // the sweep has left it behind
            s.active[kept++] = a;
            const Sweep::Box& other = s.boxes[a.box];
            if (pairable(other, box) && meet(other.fatMin, other.fatMax, box.fatMin, box.fatMax)) {
                s.candidates.push_back({a.box, i});
            }
        }
        s.active.resize(kept);
        s.active.push_back({box.fatMax[axis], i});
    }
}

template <class T>
void roomFor(std::vector<T>& v, std::size_t n) {
    if (v.capacity() < n) v.reserve(std::bit_ceil(2 * n));
}

// Notes a box that left its fat bounds.
void checkEscape(PhysicsWorld::Impl::Sweep& s, std::uint32_t i) {
    auto& box = s.boxes[i];
    if (box.escaped || !box.swept || inside(box.min, box.max, box.fatMin, box.fatMax)) return;
    box.escaped = true;
    s.escaped.push_back(i);
}

// The boxes that left their fat bounds get new ones and their candidates are found again.
void refindEscaped(PhysicsWorld::Impl::Sweep& s) {
    for (const std::uint32_t e : s.escaped) fatten(s.boxes[e]);
    std::erase_if(s.candidates, [&](const PhysicsWorld::Impl::Sweep::Candidate& c) {
        return s.boxes[c.a].escaped || s.boxes[c.b].escaped;
    });
    for (const std::uint32_t e : s.escaped) {
        const auto& box = s.boxes[e];
        // A box nobody listens to pairs only with one somebody does.
        for (const std::uint32_t j : (box.kind & PhysicsWorld::Impl::Sweep::kHeard) ? s.swept : s.heard) {
            const auto& other = s.boxes[j];
            // A pair of two escaped boxes is found by the first of them.
            if (j == e || (other.escaped && j < e)) continue;
            if (pairable(box, other) && meet(box.fatMin, box.fatMax, other.fatMin, other.fatMax)) {
                s.candidates.push_back({e, j});
            }
        }
    }
    for (const std::uint32_t e : s.escaped) s.boxes[e].escaped = false;
}

}  // namespace

void PhysicsWorld::Impl::rebuildSweep() {
    Sweep& s = *sweep;
    boundsChanged.clear();  // may name colliders gone since: every box is looked at anew
    // Lists that only grow, by doubling, so a steady ride (a collider switched on and off,
    // a listener added) soon allocates nothing.
    const std::size_t n = colliders.size();
    roomFor(s.boxes, n);
    roomFor(s.order, n);
    roomFor(s.active, n);
    roomFor(s.carried, n);
    roomFor(s.swept, n);
    roomFor(s.heard, n);
    roomFor(s.escaped, n);
    roomFor(boundsChanged, n);
    roomFor(s.candidates, 8 * n);
    const bool kept = s.builtFor != ~std::uint64_t{0} && s.boxes.size() == colliders.size();
    if (!kept) s.boxes.assign(colliders.size(), Sweep::Box{});
    s.carried.clear();
    std::uint8_t kinds = 0;  // of every box, together
    bool carriedTrigger = false;
    bool carriedHeardTrigger = false;
    for (std::uint32_t i = 0; i < colliders.size(); ++i) {
        Collider::Internal& c = *colliders[i];
        Sweep::Box& box = s.boxes[i];
        const bool seen = kept && box.collider == &c;
        box.kind = static_cast<std::uint8_t>((heardBy(c, kTriggerHooks) ? Sweep::kHeard : 0) |
                                             (c.collider.isTrigger() ? Sweep::kTrigger : 0) |
                                             (c.body ? Sweep::kCarried : 0));
        box.collider = &c;
        box.body = c.body;
        box.escaped = false;
        kinds |= box.kind;
        carriedTrigger = carriedTrigger || (box.kind & (Sweep::kTrigger | Sweep::kCarried)) == 6;
        carriedHeardTrigger = carriedHeardTrigger || box.kind == Sweep::kPairable;
        const Vec3 before = box.min;
        updateBounds(box, c);
        box.lastMin = seen ? before : box.min;
        if (c.body && c.attached) s.carried.push_back(i);
    }
    s.swept.clear();
    s.heard.clear();
    for (std::uint32_t i = 0; i < s.boxes.size(); ++i) {
        Sweep::Box& box = s.boxes[i];
        // A static solid brings neither a trigger nor a body, so it needs a body's trigger
        // that it or the trigger's side listens for (in most scenes none: walls sit out).
        // A collider its body left without a new place yet is in no pair (it is on its way out).
        box.swept = box.collider->attached &&
                    ((box.kind & (Sweep::kTrigger | Sweep::kCarried)) != 0 ||
                     (box.kind == Sweep::kHeard ? carriedTrigger : carriedHeardTrigger));
        if (!box.swept) continue;
        fatten(box);
        s.swept.push_back(i);
        if (box.kind & Sweep::kHeard) s.heard.push_back(i);
    }
    if (kinds == Sweep::kPairable) {
        findCandidates(s);
    } else {
        // No pair can have all it needs until something comes or takes on a listener.
        s.candidates.clear();
        s.carried.clear();
    }
    s.builtFor = sweepChanges;
    s.hooksAt = GameObject::liveHookGains();
}

void PhysicsWorld::Impl::findTriggerPairs() {
    triggerPairs.clear();
    if (!sweep) sweep.reset(new Sweep);
    Sweep& s = *sweep;
    if (s.builtFor == sweepChanges && s.boxes.size() == colliders.size() && s.hooksAt == GameObject::liveHookGains()) {
        // Nothing came, went or took on a listener: only what moved is looked at.
        s.escaped.clear();
        for (const std::uint32_t i : s.carried) {
            Sweep::Box& box = s.boxes[i];
            box.lastMin = box.min;
            updateBounds(box, *colliders[i]);
            checkEscape(s, i);
        }
        for (Collider::Internal* c : boundsChanged) {
            Sweep::Box& box = s.boxes[c->slot];
            updateBounds(box, *c);
            box.lastMin = box.min;  // put somewhere else, not moving along
            checkEscape(s, static_cast<std::uint32_t>(c->slot));
        }
        boundsChanged.clear();
        if (!s.escaped.empty()) refindEscaped(s);
    } else {
        rebuildSweep();
    }

    for (const Sweep::Candidate& pair : s.candidates) {
        const Sweep::Box& x = s.boxes[pair.a];
        const Sweep::Box& y = s.boxes[pair.b];
        if (!meet(x.min, x.max, y.min, y.max)) continue;
        const Collider::Internal* a = x.collider;
        const Collider::Internal* b = y.collider;
        if (a->serial > b->serial) std::swap(a, b);
        const btTransform ta = placementOf(*a);
        const btTransform tb = placementOf(*b);
        if (!boxesOverlap(ta, toBt(a->halfExtents), tb, toBt(b->halfExtents))) continue;
        const Vec3 point = (toVec(ta.getOrigin()) + toVec(tb.getOrigin())) * 0.5f;
        triggerPairs.push_back(
            {a->serial, b->serial, Ref<Collider>(a->collider), Ref<Collider>(b->collider), point, -1.0f, true});
    }
}

}  // namespace engine
