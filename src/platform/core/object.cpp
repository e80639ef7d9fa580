/*
 * Gives each object a table slot on construction and takes it back on destruction. Freed slots are
 * reused last in, first out, and the generation raised on release keeps handles to the former
 * occupant from matching the next one.
 */
#include "platform/core/object.hpp"

#include <cassert>
#include <vector>

namespace engine {
namespace {

struct Registry {
    std::vector<std::uint32_t> freeSlots;
    std::size_t live = 0;
};

// First used inside an Object constructor, so it is destroyed after objects of static lifetime
// too.
Registry& registry() {
    static Registry r;
    return r;
}

}  // namespace

Object::Object() {
    Registry& r = registry();
    std::vector<object_table::Slot>& slots = object_table::slots();
    std::uint32_t index = 0;
    if (!r.freeSlots.empty()) {
        index = r.freeSlots.back();
        r.freeSlots.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots.size());
        slots.push_back({});
    }
    slots[index].object = this;
    handle_ = {index, slots[index].generation};
    ++r.live;
}

Object::~Object() {
    Registry& r = registry();
    object_table::Slot& s = object_table::slots()[handle_.index];
    assert(s.object == this);
    s.object = nullptr;
    ++s.generation;
    // After wrapping round, generation 0 is skipped because resolve reads it as a null handle.
    if (s.generation == 0) s.generation = 1;
    r.freeSlots.push_back(handle_.index);
    --r.live;
}

std::size_t Object::liveCount() { return registry().live; }

}  // namespace engine
