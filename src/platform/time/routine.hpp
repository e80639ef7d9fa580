#pragma once
// Timed routines as C++20 coroutines:
//   Routine stuntDo() { co_await wait(4); stuntdown = true; }
// A routine runs at once up to its first co_await when started, then resumes
// in the first frame whose game time has reached the end of its wait.

#include <cstddef>
#include <exception>
#include <utility>

#include "platform/portable/portable.hpp"

namespace engine {

// Routine frames come from per-size free lists: a routine started every frame
// reuses the frame of one that ended instead of asking the heap.
void* allocateRoutineFrame(std::size_t size);
void freeRoutineFrame(void* frame, std::size_t size) noexcept;

// Suspends the routine for `seconds` of game time (at least until the next frame).
struct Wait {
    double seconds = 0.0;
};
inline Wait wait(double seconds) { return Wait{seconds}; }

// Suspends the routine until the next frame.
inline Wait nextFrame() { return Wait{0.0}; }

class Routine {
public:
    struct promise_type {
        double pendingWait = 0.0;

        static void* operator new(std::size_t size) { return allocateRoutineFrame(size); }
        static void operator delete(void* frame, std::size_t size) noexcept { freeRoutineFrame(frame, size); }

        Routine get_return_object() {
            return Routine{portable::coroutine_handle<promise_type>::from_promise(*this)};
        }
        portable::suspend_always initial_suspend() noexcept { return {}; }
        portable::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { std::terminate(); }

        portable::suspend_always await_transform(Wait w) noexcept {
            pendingWait = w.seconds;
            return {};
        }
    };

    Routine() = default;
    explicit Routine(portable::coroutine_handle<promise_type> h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    bool valid() const { return static_cast<bool>(handle_); }
    bool done() const { return !handle_ || handle_.done(); }
    // Runs to the next co_await (or the end); returns the wait it asked for.
    double resume() {
        handle_.promise().pendingWait = 0.0;
        handle_.resume();
        return handle_.promise().pendingWait;
    }
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }

private:
    portable::coroutine_handle<promise_type> handle_;
};

}  // namespace engine
