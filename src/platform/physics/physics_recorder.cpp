/*
 * Records a running physics world as frames of steps and rays. Each step describes Bullet's
 * objects and then the triggers, and note compares every description with what is known under the
 * same address, writing only additions, removals and moves. Object descriptions are stored once in
 * the recording, and steps refer to them by index. The constructor opens the first frame and
 * frameEnded the next, so a step or ray always has a frame to go into.
 */
#include "platform/physics/physics_recorder.hpp"

#include <utility>

#include "platform/physics/bullet_convert.hpp"
#include "platform/physics/bullet_objects.hpp"

namespace engine {
namespace {

void boxesOf(const btCollisionShape& shape, PhysicsRecording::Object& o) {
    o.boxes.clear();
    auto box = [](const btCollisionShape& s, const btTransform& at) {
        PhysicsRecording::Box b;
        b.position = toVec(at.getOrigin());
        b.rotation = toQuat(at.getRotation());
        if (s.getShapeType() == BOX_SHAPE_PROXYTYPE) {
            // Bullet keeps a box's extents less its collision margin; this form adds the margin
            // back, giving the full box.
            b.halfExtents = toVec(static_cast<const btBoxShape&>(s).getHalfExtentsWithMargin());
        }
        return b;
    };
    // A plain shape becomes one box at the identity pose, a compound one box per child in child
    // order.
    o.compound = shape.isCompound();
    if (!o.compound) {
        o.boxes.push_back(box(shape, btTransform::getIdentity()));
        return;
    }
    const auto& compound = static_cast<const btCompoundShape&>(shape);
    for (int i = 0; i < compound.getNumChildShapes(); ++i) {
        o.boxes.push_back(box(*compound.getChildShape(i), compound.getChildTransform(i)));
    }
}

// Decides whether a known object can keep its index. Friction, damping, inertia and the sleeping
// state are not compared, so a change in those alone leaves the description from when the object
// was added.
bool sameObject(const PhysicsRecording::Object& a, const PhysicsRecording::Object& b) {
    if (a.boxes.size() != b.boxes.size() || a.flags != b.flags || a.group != b.group || a.mask != b.mask ||
        a.mass != b.mass || a.compound != b.compound || a.carrier != b.carrier) {
        return false;
    }
    for (std::size_t i = 0; i < a.boxes.size(); ++i) {
        if (a.boxes[i].position != b.boxes[i].position || a.boxes[i].rotation != b.boxes[i].rotation ||
            a.boxes[i].halfExtents != b.boxes[i].halfExtents) {
            return false;
        }
    }
    return true;
}

}  // namespace

PhysicsRecorder::PhysicsRecorder(PhysicsRecording& out) : out_(out) { out_.frames.emplace_back(); }

std::uint32_t PhysicsRecorder::carrierIndex(const Rigidbody::Internal* b) {
    // Numbers start at 1 in the order bodies are first met; a body met again keeps its number,
    // since try_emplace leaves an existing entry alone.
    return carriers_.try_emplace(b, static_cast<std::uint32_t>(carriers_.size() + 1)).first->second;
}

PhysicsRecording::Object PhysicsRecorder::describe(const btCollisionObject& o) {
    PhysicsRecording::Object d;
    boxesOf(*o.getCollisionShape(), d);
    d.flags = o.getCollisionFlags();
    // An object without a broadphase proxy has no filter, so both values become 0.
    const btBroadphaseProxy* proxy = o.getBroadphaseHandle();
    d.group = proxy ? proxy->m_collisionFilterGroup : 0;
    d.mask = proxy ? proxy->m_collisionFilterMask : 0;
    d.sleeping = o.getActivationState() == ISLAND_SLEEPING;
    d.alwaysAwake = o.getActivationState() == DISABLE_DEACTIVATION;
    if (const Rigidbody::Internal* b = carrierOf(&o)) d.carrier = carrierIndex(b);
    d.friction = static_cast<float>(o.getFriction());
    d.restitution = static_cast<float>(o.getRestitution());
    if (const btRigidBody* rb = btRigidBody::upcast(&o)) {
        d.rigid = true;
        // Bullet stores the inverse: 0.5 gives a mass of 2. An inverse of 0 means an immovable
        // body and is recorded as mass 0, which also avoids the division.
        d.mass = rb->getInvMass() > 0 ? static_cast<float>(1.0 / rb->getInvMass()) : 0.0f;
        d.inertia = toVec(rb->getLocalInertia());
        d.linearFactor = toVec(rb->getLinearFactor());
        d.angularFactor = toVec(rb->getAngularFactor());
        d.linearDamping = static_cast<float>(rb->getLinearDamping());
        d.angularDamping = static_cast<float>(rb->getAngularDamping());
    }
    return d;
}

// A trigger as the Bullet object it would be: a box without contact response, asleep
// when static, moving and awake when a body carries it.
PhysicsRecording::Object PhysicsRecorder::describe(const Collider::Internal& c) {
    PhysicsRecording::Object d;
    // Only the extents are filled in; the trigger's place reaches note separately, as its pose.
    PhysicsRecording::Box box;
    box.halfExtents = c.halfExtents;
    d.boxes.push_back(box);
    d.flags = btCollisionObject::CF_NO_CONTACT_RESPONSE |
              (c.body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT);
    d.group = c.body ? kMovingGroup : kStaticGroup;
    d.mask = c.body ? kMovingMask : kStaticMask;
    d.sleeping = !c.body;
    d.alwaysAwake = c.body != nullptr;
    if (c.body) d.carrier = carrierIndex(c.body);
    return d;
}

void PhysicsRecorder::note(PhysicsRecording::Step& s, const void* key, PhysicsRecording::Object d,
                           const btTransform& pose, const btVector3& v, const btVector3& w) {
    auto it = known_.find(key);
    bool fresh = it == known_.end();
    // A description cannot change once recorded, so a changed object is retired and added anew.
    // With 7 objects recorded, a change to object 3 writes removed 3, added 7 and a move for 7.
    if (!fresh && !sameObject(out_.objects[it->second.index], d)) {
        s.removed.push_back(it->second.index);
        known_.erase(it);
        fresh = true;
    }
    if (fresh) {
        const auto index = static_cast<std::uint32_t>(out_.objects.size());
        out_.objects.push_back(std::move(d));
        s.added.push_back(index);
        // A new object also falls through to the move below, which gives its starting pose and
        // velocities.
        it = known_.emplace(key, Known{index, steps_, pose, v, w}).first;
    } else if (it->second.pose == pose && it->second.velocity == v && it->second.angularVelocity == w) {
        // Nothing is written for an object at rest, but it must still be marked as seen, or step
        // would report it removed.
        it->second.seenAt = steps_;
        return;
    }
    Known& k = it->second;
    k.seenAt = steps_;
    k.pose = pose;
    k.velocity = v;
    k.angularVelocity = w;
    s.moves.push_back({k.index, toVec(k.pose.getOrigin()), toQuat(k.pose.getRotation()), toVec(v), toVec(w)});
}

void PhysicsRecorder::step(const btDiscreteDynamicsWorld& world,
                           const std::vector<std::unique_ptr<Collider::Internal>>& registered, double stepSeconds) {
    // Advanced before any note call, so marks left by earlier steps no longer match.
    ++steps_;
    PhysicsRecording::Step& s = out_.frames.back().steps.emplace_back();
    s.dt = static_cast<float>(stepSeconds);
    // Overwritten at each step, so the recording ends up with the gravity of the last one.
    out_.gravity = toVec(world.getGravity());
    const btCollisionObjectArray& all = world.getCollisionObjectArray();
    for (int i = 0; i < all.size(); ++i) {
        const btCollisionObject& o = *all[i];
        const btRigidBody* rb = btRigidBody::upcast(&o);
        const btVector3 v = rb ? rb->getLinearVelocity() : btVector3(0, 0, 0);
        const btVector3 w = rb ? rb->getAngularVelocity() : btVector3(0, 0, 0);
        note(s, &o, describe(o), o.getWorldTransform(), v, w);
    }
    const btVector3 still(0, 0, 0);
    for (const auto& c : registered) {
        // Triggers are not among Bullet's objects, so they come from the registered colliders,
        // keyed by their own record and with zero velocities even when a body carries them.
        if (c->collider.isTrigger()) note(s, c.get(), describe(*c), toBt(c->last), still, still);
    }
    // Whatever neither loop above marked has left the world: it is recorded as removed and
    // forgotten, so the same address can later stand for a new object.
    for (auto it = known_.begin(); it != known_.end();) {
        if (it->second.seenAt == steps_) {
            ++it;
            continue;
        }
        s.removed.push_back(it->second.index);
        it = known_.erase(it);
    }
}

void PhysicsRecorder::ray(const btVector3& from, const btVector3& to) {
    // The step count places the ray among the frame's steps: 0 is before the first, 2 is after the
    // second.
    out_.frames.back().rays.push_back({toVec(from), toVec(to), static_cast<int>(out_.frames.back().steps.size())});
}

void PhysicsRecorder::frameEnded() { out_.frames.emplace_back(); }

}  // namespace engine
