#pragma once
// Holds the exclusive lock that keeps a second game off the same settings store.

#include <string>

namespace engine {

enum class LockStatus { Locked, Busy, Failed };

class StoreLock {
public:
    struct Attempt;

    // Locks `lockPath` (created when missing) without waiting.
    static Attempt acquire(const std::string& lockPath);

    StoreLock() = default;
    StoreLock(StoreLock&& other) noexcept;
    StoreLock& operator=(StoreLock&& other) noexcept;
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;
    ~StoreLock();

    bool held() const { return fd_ >= 0; }

private:
    explicit StoreLock(int fd) : fd_(fd) {}
    void release();

    int fd_ = -1;
};

struct StoreLock::Attempt {
    LockStatus status = LockStatus::Failed;
    StoreLock lock;
    std::string error;  // why the lock file could not be used, when Failed
};

}  // namespace engine
