/*
 * Folds the scene's objects, the scheduler's live entries and the random source's four state words
 * into one running 64-bit value, in that order. Each value changes what the next ones are mixed
 * into, so reordering or adding a fold changes every result.
 */
#include "platform/time/state_hash.hpp"

#include "platform/core/game_object.hpp"
#include "platform/core/scene.hpp"
#include "platform/time/engine.hpp"

namespace engine {

void StateHasher::bytes(const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        h_ ^= p[i];
        h_ *= 1099511628211ull;
    }
}

// The length goes in first, so "ab" then "c" hashes differently from "a" then "bc".
void StateHasher::text(std::string_view s) {
    u64(s.size());
    bytes(s.data(), s.size());
}

std::uint64_t stateHash(Engine& engine) {
    StateHasher h;
    if (engine.hasScene()) {
        const Scene& scene = engine.scene();
        h.text(scene.name());
        std::size_t overlay = 0;
        for (const auto& owned : scene.objects()) overlay += owned->compareTag(kOverlayTag) ? 1 : 0;
        h.u64(scene.objectCount() - overlay);
        for (const auto& owned : scene.objects()) {
            const GameObject& o = *owned;
            if (o.removalPending() || o.compareTag(kOverlayTag)) continue;
            h.text(o.name());
            const Vec3 p = o.transform().position();
            const Quat r = o.transform().rotation();
            // Raw float bits are folded without rounding, so a last-bit difference shows, and 0.0
            // and -0.0 differ.
            for (float v : {p.x, p.y, p.z, r.w, r.x, r.y, r.z}) h.f32(v);
            h.u64(o.activeSelf() ? 1 : 0);
        }
    }
    for (const Scheduler::EntryState& e : engine.scheduler().liveEntries()) {
        h.text(e.owner->gameObject().name());
        h.text(e.owner->className());
        h.text(e.name);
        h.f64(e.due);
        h.f64(e.period);
        h.u64(e.sequence);
        // A single delayed call folds 0, a repeating timer 1, a routine 2.
        h.u64((e.repeating ? 1u : 0u) | (e.isRoutine ? 2u : 0u));
    }
    for (int i = 0; i < 4; ++i) h.u64(engine.random().stateWord(i));
    return h.value();
}

}  // namespace engine
