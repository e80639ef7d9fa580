#pragma once
// Holds the exclusive lock that keeps a second game off the same settings store.

#include <string>

namespace engine {

enum class LockStatus { Locked, Busy, Failed };

class StoreLock {
public:
    struct Attempt;

    // Locks the file at `path` without waiting: the lock file (created when missing),
    // or the database itself (which must exist). A link there is refused, and the lock
    // counts only once it is on the file the path names right now: a file deleted or
    // replaced meanwhile is locked anew.
    static Attempt acquire(const std::string& path, bool create);

    StoreLock() = default;
    StoreLock(StoreLock&& other) noexcept;
    StoreLock& operator=(StoreLock&& other) noexcept;
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;
    ~StoreLock();

    bool held() const { return fd_ >= 0; }
    // False once the locked file is no longer the one at `path` (deleted or replaced).
    bool stillAt(const std::string& path) const;
    void release();

private:
    explicit StoreLock(int fd) : fd_(fd) {}

    int fd_ = -1;
};

struct StoreLock::Attempt {
    LockStatus status = LockStatus::Failed;
    StoreLock lock;
    std::string error;  // why the file could not be locked, when Failed
};

}  // namespace engine
