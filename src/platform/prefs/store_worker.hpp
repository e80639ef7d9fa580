#pragma once
// A thread of the settings store's own for its slow steps (a lazily kept write, a
// checkpoint with its syncs), so they never hold up a frame. Tasks are flags, not
// closures: posting one allocates nothing. Where there are no threads (a browser
// build without them) a posted task runs at once on the caller's thread.

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace engine {

class StoreWorker {
public:
    enum Task : unsigned { Commit = 1u, Checkpoint = 2u };

    // `run` gets the tasks posted since its last call, on the worker's thread.
    explicit StoreWorker(std::function<void(unsigned tasks)> run);
    ~StoreWorker();
    StoreWorker(const StoreWorker&) = delete;
    StoreWorker& operator=(const StoreWorker&) = delete;

    void post(unsigned tasks);
    // Returns once nothing is queued or running; what the tasks wrote is then visible.
    void drain();
    bool busy() const;

private:
    void loop();

    std::function<void(unsigned)> run_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    unsigned queued_ = 0;
    bool running_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace engine
