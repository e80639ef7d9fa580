/*
 * Keeps a pool of particles per effect, steps it on the CPU and turns it into coloured quads.
 * simulate() first ages, moves and drops the particles an effect already has, then spawn() adds
 * the ones its rate calls for. vertices() rebuilds the triangle list from what is alive at that
 * moment, so it belongs after simulate() in a frame. Pools are tied to effects by handle, and the
 * effect's kind and colour are read afresh, not stored in the particles.
 */
#include "backends/gl/particle_effects.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.hpp"
#include "platform/core/scene.hpp"
#include "platform/render/render_components.hpp"

namespace backends {

namespace {

using engine::EffectKind;
using engine::Vec3;

constexpr Vec3 kGravity{0.0f, -9.81f, 0.0f};

struct Look {
    float width, height;  // of a quad, world units
    engine::Color tint;   // times the effect's colour
};

// `t` is the share of the particle's life already spent, from 0 to 1. A flame grows from 0.25 to
// 0.75 wide while its alpha falls from 0.9 to 0.
Look look(EffectKind kind, float t) {
    switch (kind) {
        case EffectKind::Rain: return {0.02f, 0.45f, {0.75f, 0.8f, 0.9f, 0.45f}};
        case EffectKind::Drops: return {0.06f, 0.12f, {0.8f, 0.85f, 1.0f, 0.6f}};
        case EffectKind::Snow: return {0.08f, 0.08f, {1.0f, 1.0f, 1.0f, 0.9f}};
        case EffectKind::NitrousFlame: {
            // White-blue at the nozzle, through blue to a fading orange tip.
            const float s = 0.25f + 0.5f * t;
            return {s, s, {1.0f - 0.2f * t, 0.75f - 0.35f * t, 1.0f - 0.9f * t, 0.9f * (1.0f - t)}};
        }
        case EffectKind::Sparks: return {0.04f, 0.04f, {1.0f, 0.8f - 0.5f * t, 0.3f, 1.0f - t}};
        // Long and thin across the view, fading in and out.
        case EffectKind::SpeedLines: return {2.6f, 0.06f, {1.0f, 1.0f, 1.0f, 0.7f * std::sin(3.14159f * t)}};
    }
    return {0.1f, 0.1f, {1, 1, 1, 1}};
}

}  // namespace

// Walks all components with a cast for each; a caller that already holds the effects can use the
// other overload.
void ParticleEffects::simulate(const engine::Scene& scene, float dt) {
    std::vector<engine::Effect*> effects;
    for (engine::Component* c : scene.components()) {
        if (auto* effect = dynamic_cast<engine::Effect*>(c)) effects.push_back(effect);
    }
    simulate(effects, dt);
}

void ParticleEffects::simulate(const std::vector<engine::Effect*>& effects, float dt) {
    // A long stall counts as 0.1 s at most, so it neither flings particles far nor spawns a huge
    // burst.
    dt = std::clamp(dt, 0.0f, 0.1f);
    for (Emitter& e : emitters_) e.seen = false;
    for (engine::Effect* effect : effects) {
        auto it = std::find_if(emitters_.begin(), emitters_.end(),
                               [&](const Emitter& e) { return e.effect == effect->handle(); });
        const bool playing = effect->isActiveAndEnabled();
        if (it == emitters_.end()) {
            if (!playing) continue;
            emitters_.push_back({effect->handle(), {}, 0.0f, false});
            // push_back may have moved the emitters, so the iterator is taken again before use.
            it = emitters_.end() - 1;
        }
        Emitter& e = *it;
        e.seen = true;
        const bool falls =
            effect->kind == EffectKind::Rain || effect->kind == EffectKind::Drops || effect->kind == EffectKind::Snow;
        const float floor = effect->transform().position().y - effect->area.y * 0.5f;
        for (Particle& p : e.particles) {
            p.age += dt;
            if (effect->kind == EffectKind::Sparks) p.velocity += kGravity * dt;
            // Sideways speed is replaced, not added to, so a flake sways within 0.6 units per
            // second. Its size shifts the phase, which keeps flakes from swaying in step.
            if (effect->kind == EffectKind::Snow) p.velocity.x = std::sin(p.age * 2.0f + p.size * 40.0f) * 0.6f;
            p.position += p.velocity * dt;
            // Reaching the bottom of the area uses up the remaining life, so the erase below
            // removes the particle in this same step.
            if (falls && p.position.y < floor) p.age = p.life;
        }
        std::erase_if(e.particles, [](const Particle& p) { return p.age >= p.life; });
        // A stopped effect lets its particles run out; a playing one keeps its rate.
        if (playing) {
            // The fraction is carried over so that low rates still add up: 100 per second at 0.016
            // s owes 1.6, spawns 1 and keeps 0.6; the next step owes 2.2 and spawns 2.
            e.carry += std::max(0.0f, effect->rate) * dt;
            const int count = static_cast<int>(e.carry);
            e.carry -= static_cast<float>(count);
            spawn(*effect, e, count);
        }
    }
    // Effects that were removed take their particles with them.
    std::erase_if(emitters_, [](const Emitter& e) { return !e.seen; });
}

void ParticleEffects::spawn(const engine::Effect& effect, Emitter& e, int count) {
    const engine::Transform& t = effect.transform();
    const Vec3 origin = t.position();
    const Vec3 half = effect.area * 0.5f;
    // Particles that do not fit under the cap are dropped, not owed: the caller has already taken
    // them off `carry`.
    for (int i = 0; i < count && e.particles.size() < kMaxPerEffect; ++i) {
        Particle p;
        switch (effect.kind) {
            case EffectKind::Rain:
            case EffectKind::Drops:
            case EffectKind::Snow: {
                p.position = origin + Vec3{random(-half.x, half.x), random(-half.y, half.y), random(-half.z, half.z)};
                const float speed = effect.kind == EffectKind::Rain    ? 22.0f
                                    : effect.kind == EffectKind::Drops ? 9.0f
                                                                       : 1.6f;
                p.velocity = {0.0f, -speed * random(0.85f, 1.15f), 0.0f};
                // Long enough for the slowest drop to cross the whole area, so the floor normally
                // ends it first. Rain in an area 22 high lives 3 s and needs at most about 1.2 s.
                p.life = 2.0f * effect.area.y / speed + 1.0f;
                break;
            }
            case EffectKind::NitrousFlame:
                // Out of the back of the exhaust, slightly spread.
                p.position = origin;
                p.velocity = -t.forward() * random(6.0f, 9.0f) + Vec3{random(-0.4f, 0.4f), random(-0.4f, 0.4f), 0.0f};
                p.life = random(0.12f, 0.22f);
                break;
            case EffectKind::Sparks:
                p.position = origin;
                p.velocity = {random(-3.0f, 3.0f), random(1.0f, 5.0f), random(-3.0f, 3.0f)};
                p.life = random(0.3f, 0.7f);
                break;
            case EffectKind::SpeedLines: {
                // In the area's outer ring only: the road ahead in the middle stays clear.
                Vec3 local{random(-half.x, half.x), random(-half.y, half.y), random(-half.z, half.z)};
                // Only x is moved, and it keeps its side. With half sizes 10 and 5, a point at
                // (-2, 1) lies within 4.5 and 3, so its x is redrawn between -4.5 and -10.
                if (std::abs(local.x) < half.x * 0.45f && std::abs(local.y) < half.y * 0.6f) {
                    local.x = std::copysign(random(half.x * 0.45f, half.x), local.x);
                }
                p.position = origin + t.rotation() * local;
                p.velocity = -t.forward() * random(50.0f, 70.0f);
                p.life = random(0.25f, 0.4f);
                break;
            }
        }
        p.size = random(0.8f, 1.2f);
        p.age = 0.0f;
        e.particles.push_back(p);
    }
}

// The returned reference is to a member that the next call clears and refills.
const std::vector<ParticleVertex>& ParticleEffects::vertices() {
    vertices_.clear();
    for (const Emitter& e : emitters_) {
        const auto* effect = dynamic_cast<const engine::Effect*>(engine::Object::resolve(e.effect));
        if (!effect) continue;
        const engine::Color base = effect->color;
        for (const Particle& p : e.particles) {
            const Look l = look(effect->kind, std::clamp(p.age / p.life, 0.0f, 1.0f));
            const float w = l.width * p.size * 0.5f, h = l.height * p.size * 0.5f;
            const float color[4] = {base.r * l.tint.r, base.g * l.tint.g, base.b * l.tint.b, base.a * l.tint.a};
            const float corners[4][2] = {{-w, -h}, {w, -h}, {w, h}, {-w, h}};
            // Two triangles sharing the diagonal from corner 0 to corner 2; all six vertices carry
            // the same centre.
            for (int i : {0, 1, 2, 0, 2, 3}) {
                vertices_.push_back({{p.position.x, p.position.y, p.position.z},
                                     {corners[i][0], corners[i][1]},
                                     {color[0], color[1], color[2], color[3]}});
            }
        }
    }
    return vertices_;
}

std::size_t ParticleEffects::particleCount() const {
    std::size_t n = 0;
    for (const Emitter& e : emitters_) n += e.particles.size();
    return n;
}

}  // namespace backends
