#include "platform/core/object.hpp"

#include <cassert>
#include <vector>

namespace engine {
namespace {

struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
};

// Single-threaded by design: every object lives on the game-loop thread.
struct Registry {
    std::vector<Slot> slots{Slot{}};  // slot 0 is never used
    std::vector<std::uint32_t> freeSlots;
    std::size_t live = 0;
};

Registry& registry() {
    static Registry r;
    return r;
}

}  // namespace

Object::Object() {
    Registry& r = registry();
    std::uint32_t index = 0;
    if (!r.freeSlots.empty()) {
        index = r.freeSlots.back();
        r.freeSlots.pop_back();
    } else {
        index = static_cast<std::uint32_t>(r.slots.size());
        r.slots.push_back({});
    }
    r.slots[index].object = this;
    handle_ = {index, r.slots[index].generation};
    ++r.live;
}

Object::~Object() {
    Registry& r = registry();
    Slot& s = r.slots[handle_.index];
    assert(s.object == this);
    s.object = nullptr;
    ++s.generation;
    if (s.generation == 0) s.generation = 1;
    r.freeSlots.push_back(handle_.index);
    --r.live;
}

Object* Object::resolve(Handle h) {
    const Registry& r = registry();
    if (h.generation == 0 || h.index >= r.slots.size()) return nullptr;
    const Slot& s = r.slots[h.index];
    return s.generation == h.generation ? s.object : nullptr;
}

std::size_t Object::liveCount() { return registry().live; }

}  // namespace engine
