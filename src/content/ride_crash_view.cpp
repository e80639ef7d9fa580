#include "content/ride_crash_view.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "bike/rider_fall.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/transform.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/render/render_components.hpp"
#include "platform/time/time.hpp"

namespace content {
namespace {

constexpr float kDegrees = 57.29578f;
// A vehicle whose box is this close to the bike's when the view comes on is the one it hit.
constexpr float kTouching = 3.0f;

void addBounds(const engine::GameObject& o, bool& any, engine::Vec3& low, engine::Vec3& high) {
    if (!o.activeInHierarchy()) return;
    if (const auto* r = o.getComponent<engine::MeshRenderer>(); r && r->mesh) {
        const engine::Bounds b = r->worldBounds();
        low = any ? glm::min(low, b.min()) : b.min();
        high = any ? glm::max(high, b.max()) : b.max();
        any = true;
    }
    for (const engine::GameObject* c : o.children()) addBounds(*c, any, low, high);
}

// The drawn extent of an object and everything under it; empty when nothing of it is drawn.
bool treeBounds(const engine::GameObject* o, engine::Vec3& low, engine::Vec3& high) {
    bool any = false;
    if (o) addBounds(*o, any, low, high);
    return any;
}

float gap(const engine::Bounds& a, const engine::Bounds& b) {
    const engine::Vec3 d = glm::max(glm::abs(a.center - b.center) - a.extents - b.extents, engine::Vec3{0.0f});
    return glm::length(d);
}

void tint(engine::GameObject& o, engine::Color color) {
    if (auto* r = o.getComponent<engine::MeshRenderer>()) r->color = color;
    for (engine::GameObject* c : o.children()) tint(*c, color);
}

void copyLook(engine::Scene& scene, const engine::GameObject& from, engine::GameObject& into) {
    if (!from.activeInHierarchy()) return;
    if (const auto* r = from.getComponent<engine::MeshRenderer>(); r && r->mesh) {
        engine::GameObject& piece = scene.createObject("piece", &into);
        piece.transform().setPosition(from.transform().position());
        piece.transform().setRotation(from.transform().rotation());
        piece.addComponent<engine::MeshRenderer>().mesh = r->mesh;
    }
    for (const engine::GameObject* c : from.children()) copyLook(scene, *c, into);
}

}  // namespace

engine::GameObject* CrashView::hitVehicle() const { return standIn_.get(); }

void CrashView::onEnable() {
    engine::GameObject* bike = gameObject().scene().findWithTag("Player");
    subject_ = engine::Ref<engine::GameObject>(bike);
    since_ = 0.0;
    if (!bike) return;
    bikeForward_ = bike->transform().forward();
    bikeForward_.y = 0.0f;
    bikeForward_ = glm::length(bikeForward_) > 1e-3f ? glm::normalize(bikeForward_) : engine::kForward;
    findHitVehicle(*bike);
    transform().setPosition(bike->transform().position());
    pivotStart_ = transform().position();
    transform().setRotation(engine::identityRotation());
    if (auto* body = gameObject().getComponent<engine::Rigidbody>()) body->setVelocity(engine::Vec3{0.0f});

    engine::Vec3 at = bike->transform().position() + bikeForward_ * 2.0f + engine::Vec3{0.0f, 0.8f, 0.0f};
    if (const engine::GameObject* v = vehicle_.get()) {
        if (const auto* box = v->getComponent<engine::BoxCollider>()) {
            const engine::Bounds b = box->bounds();
            at = glm::clamp(bike->transform().position() + engine::Vec3{0.0f, 0.8f, 0.0f}, b.min(), b.max());
        }
    }
    burst(at);
    frame();
}

void CrashView::findHitVehicle(engine::GameObject& bike) {
    vehicle_ = {};
    const auto* hull = bike.getComponent<engine::BoxCollider>();
    if (!hull) return;
    const engine::Bounds own = hull->bounds();
    float nearest = kTouching;
    for (engine::GameObject* v : gameObject().scene().findAllWithTag("trafficCar")) {
        const auto* box = v->getComponent<engine::BoxCollider>();
        if (!box || box->isTrigger()) continue;
        const float d = gap(own, box->bounds());
        if (d < nearest) {
            nearest = d;
            vehicle_ = engine::Ref<engine::GameObject>(v);
        }
    }
    engine::GameObject* hit = vehicle_.get();
    if (!hit) return;
    // The vehicle takes itself away a moment after the hit; the view keeps a still copy of its look.
    if (engine::GameObject* old = standIn_.get()) destroy(*old);
    engine::GameObject& copy = gameObject().scene().createObject("crashwreck");
    // It lies exactly over the stopped vehicle until that goes, so nothing shows of the swap.
    copyLook(gameObject().scene(), *hit, copy);
    standIn_ = engine::Ref<engine::GameObject>(&copy);
}

void CrashView::lateUpdate() {
    const float dt = time().deltaTime();
    since_ += dt;
    markHit();
    moveDebris(dt);
    if (engine::GameObject* s = sparks.get(); s && s->activeSelf() && since_ > sparkTime) s->setActive(false);
    frame();
}

void CrashView::markHit() {
    // Four flashes in the first second, then the vehicle's own colours.
    const bool lit = since_ < flashTime && std::fmod(since_, 0.25) < 0.125;
    for (engine::GameObject* o : {vehicle_.get(), standIn_.get()}) {
        if (o) tint(*o, lit ? flash : engine::Color::white());
    }
}

void CrashView::burst(engine::Vec3 at) {
    if (engine::GameObject* s = sparks.get()) {
        s->transform().setPosition(at);
        s->setActive(true);
    }
    debrisVelocity_.assign(debris.size(), engine::Vec3{0.0f});
    const float n = static_cast<float>(std::max<std::size_t>(debris.size(), 1));
    for (std::size_t i = 0; i < debris.size(); ++i) {
        engine::GameObject* piece = debris[i].get();
        if (!piece) continue;
        // Spread evenly round the point, fanned forward with the bike's way.
        const float a = 6.2831853f * static_cast<float>(i) / n;
        const engine::Vec3 side{bikeForward_.z, 0.0f, -bikeForward_.x};
        debrisVelocity_[i] = side * (7.0f * std::cos(a)) + bikeForward_ * (4.0f + 5.0f * std::sin(a) * std::sin(a)) +
                             engine::Vec3{0.0f, 5.0f + 2.0f * static_cast<float>(i % 3), 0.0f};
        piece->transform().setPosition(at);
        piece->setActive(true);
    }
}

void CrashView::moveDebris(float dt) {
    if (dt <= 0.0f) return;
    for (std::size_t i = 0; i < debris.size() && i < debrisVelocity_.size(); ++i) {
        engine::GameObject* piece = debris[i].get();
        if (!piece || !piece->activeSelf()) continue;
        engine::Vec3& v = debrisVelocity_[i];
        engine::Vec3 p = piece->transform().position() + v * dt;
        v.y -= 25.0f * dt;
        if (p.y < 0.1f) {
            p.y = 0.1f;
            v = engine::Vec3{v.x * 0.6f, v.y < -3.0f ? -v.y * 0.3f : 0.0f, v.z * 0.6f};
        } else {
            piece->transform().rotate({400.0f * dt, 250.0f * dt, 0.0f}, engine::Space::Self);
        }
        piece->transform().setPosition(p);
    }
}

// Stands back along a bearing that swings from behind the crash towards its
// side as the pivot is thrown, far enough for the pair's bounding sphere to fit.
void CrashView::frame() {
    engine::GameObject* l = lens.get();
    if (!l) return;
    engine::Vec3 low{0.0f};
    engine::Vec3 high{0.0f};
    engine::GameObject* bike = subject_.get();
    const bool bikeShown = bike && bike->activeInHierarchy();
    bool any = bikeShown && treeBounds(bike, low, high);
    const auto include = [&](const engine::GameObject* o) {
        engine::Vec3 oLow{0.0f};
        engine::Vec3 oHigh{0.0f};
        if (!treeBounds(o, oLow, oHigh)) return;
        low = any ? glm::min(low, oLow) : oLow;
        high = any ? glm::max(high, oHigh) : oHigh;
        any = true;
    };
    if (!bikeShown) {
        // Once the bike is put away the view keeps looking where it lay.
    } else if (engine::GameObject* hit = hitVehicle()) {
        include(hit);
        // The thrown rider too, while the bike is still there to say which rider it is.
        if (const auto* fall = bikeShown ? bike->getComponent<game::RiderFall>() : nullptr) {
            include(fall->fallenFigure());
        }
        if (any) {
            focus_ = (low + high) * 0.5f;
            radius_ = glm::length(high - low) * 0.5f;
        }
    } else {
        // Nothing hit is known: between the bike and whatever is just ahead of it.
        focus_ = bike->transform().position() + aimOffset;
        radius_ = any ? glm::length(high - low) * 0.5f + glm::length(aimOffset) : 3.0f;
    }
    const auto* camera = l->getComponent<engine::Camera>();
    const float halfFov = 0.5f * (camera ? camera->fieldOfView : 36.0f) / kDegrees;
    // Behind the result panel the stopped ride is seen wider, roadside and all.
    const float fit = std::max(minDistance, margin * radius_ / std::sin(halfFov));
    const float distance = bikeShown ? fit : fit * restPullBack;
    const float travel = glm::dot(transform().position() - pivotStart_, bikeForward_);
    const float progress = std::clamp(travel / throwLength, 0.0f, 1.0f);
    const float bearing = (startBearing - sweep * progress) / kDegrees;
    const float rise = elevation / kDegrees;
    const engine::Vec3 side{bikeForward_.z, 0.0f, -bikeForward_.x};
    const engine::Vec3 flat = bikeForward_ * std::cos(bearing) + side * std::sin(bearing);
    const engine::Vec3 eye = focus_ + (flat * std::cos(rise) + engine::Vec3{0.0f, std::sin(rise), 0.0f}) * distance;
    l->transform().setPosition(eye);

    const engine::Vec3 d = focus_ - eye;
    const float length = glm::length(d);
    if (length < 1e-3f) return;
    const float yaw = std::atan2(d.x, d.z) * kDegrees;
    const float pitch = std::asin(std::clamp(-d.y / length, -1.0f, 1.0f)) * kDegrees;
    l->transform().setRotation(engine::fromEuler(pitch, yaw, 0.0f));
}

}  // namespace content
