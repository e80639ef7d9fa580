#pragma once
// Scene objects and components are Objects: each has a handle (slot and
// generation) in a process-wide table, so a Ref to a removed object reads null
// instead of dangling.

#include <cassert>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace engine {

class Object;

namespace object_table {
// The table behind the handles; in the header so a Ref's look-up is inlined where it is used.
// Single-threaded by design: every object lives on the game-loop thread.
struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
};
// Made at its first use (an object's construction at the latest), so it outlives every object.
inline std::vector<Slot>& slots() {
    static std::vector<Slot> table{Slot{}};  // slot 0 is never used
    return table;
}
}  // namespace object_table

struct Handle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  // 0 never names a live object
    friend bool operator==(Handle, Handle) = default;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    Handle handle() const { return handle_; }

    // The live object behind a handle, or nullptr once it has been removed.
    static Object* resolve(Handle h) {
        const std::vector<object_table::Slot>& slots = object_table::slots();
        if (h.generation == 0 || h.index >= slots.size()) return nullptr;
        const object_table::Slot& s = slots[h.index];
        return s.generation == h.generation ? s.object : nullptr;
    }
    static std::size_t liveCount();

private:
    Handle handle_;
};

// A non-owning handle to an Object that turns null when its target is removed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : handle_(target ? target->handle() : Handle{}) {}
    Ref(T& target) : handle_(target.handle()) {}
    template <class U>
        requires std::is_base_of_v<T, U>
    Ref(const Ref<U>& other) : handle_(other.handle()) {}

    T* get() const {
        Object* o = Object::resolve(handle_);
        return o ? static_cast<T*>(o) : nullptr;
    }
    // Reaching through a Ref whose target is gone is a programming error: test it first.
    T* operator->() const {
        T* t = get();
        assert(t && "Ref used after its target was removed");
        return t;
    }
    T& operator*() const {
        T* t = get();
        assert(t && "Ref used after its target was removed");
        return *t;
    }
    explicit operator bool() const { return get() != nullptr; }
    Handle handle() const { return handle_; }
    void reset() { handle_ = {}; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.handle_ == b.handle_; }

private:
    Handle handle_;
};

}  // namespace engine
