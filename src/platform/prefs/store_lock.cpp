#include "platform/prefs/store_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

namespace engine {

StoreLock::Attempt StoreLock::acquire(const std::string& lockPath) {
    Attempt attempt;
    const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        attempt.error = "cannot create " + lockPath + ": " + std::generic_category().message(errno);
        return attempt;
    }
    // flock belongs to this open file: a second open, even in this process, is refused,
    // and the kernel lets go when the game dies.
    int rc = 0;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) {
            attempt.status = LockStatus::Busy;
        } else {
            attempt.error = "cannot lock " + lockPath + ": " + std::generic_category().message(error);
        }
        return attempt;
    }
    attempt.status = LockStatus::Locked;
    attempt.lock = StoreLock(fd);
    return attempt;
}

StoreLock::StoreLock(StoreLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

StoreLock& StoreLock::operator=(StoreLock&& other) noexcept {
    if (this != &other) {
        release();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

StoreLock::~StoreLock() { release(); }

void StoreLock::release() {
    if (fd_ >= 0) ::close(fd_);  // closing drops the lock
    fd_ = -1;
}

}  // namespace engine
