/*
 * Posted task bits gather in one mask under the mutex, and a single thread takes the whole mask
 * and runs it unlocked. Posting thus never waits for a running task, and repeats of a waiting flag
 * merge into one run. Without threads, post() calls `run_` directly.
 */
#include "platform/prefs/store_worker.hpp"

#include <utility>

namespace engine {

namespace {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kThreads = false;
#else
constexpr bool kThreads = true;
#endif

}  // namespace

StoreWorker::StoreWorker(std::function<void(unsigned tasks)> run) : run_(std::move(run)) {
    if constexpr (kThreads) thread_ = std::thread([this] { loop(); });
}

StoreWorker::~StoreWorker() {
    if constexpr (kThreads) {
        {
            const std::lock_guard<std::mutex> hold(mutex_);
            stopping_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }
}

void StoreWorker::post(unsigned tasks) {
    if constexpr (!kThreads) {
        run_(tasks);
        return;
    }
    {
        const std::lock_guard<std::mutex> hold(mutex_);
        queued_ |= tasks;
    }
    wake_.notify_one();
}

// Must not be called from inside `run_` on the worker: `running_` stays true until that call
// returns.
void StoreWorker::drain() {
    std::unique_lock<std::mutex> hold(mutex_);
    done_.wait(hold, [this] { return queued_ == 0 && !running_; });
}

bool StoreWorker::busy() const {
    const std::lock_guard<std::mutex> hold(mutex_);
    return queued_ != 0 || running_;
}

void StoreWorker::loop() {
    std::unique_lock<std::mutex> hold(mutex_);
    for (;;) {
        wake_.wait(hold, [this] { return queued_ != 0 || stopping_; });
        // Stopping with tasks still queued runs them first, so destruction loses none.
        if (queued_ == 0 && stopping_) return;
        const unsigned tasks = std::exchange(queued_, 0u);
        // Set before unlocking, or drain() could see an empty queue while these tasks still run.
        running_ = true;
        hold.unlock();
        run_(tasks);
        hold.lock();
        running_ = false;
        done_.notify_all();
    }
}

}  // namespace engine
