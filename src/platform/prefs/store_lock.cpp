#include "platform/prefs/store_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

namespace engine {

namespace {

constexpr int kAttempts = 8;

bool sameFile(int fd, const std::string& path) {
    struct stat held {};
    struct stat named {};
    return ::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

}  // namespace

StoreLock::Attempt StoreLock::acquire(const std::string& path, bool create) {
    Attempt attempt;
    for (int tries = 0; tries < kAttempts; ++tries) {
        // Not following a link: one planted here must not make us create or lock its target.
        const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | (create ? O_CREAT : 0), 0644);
        if (fd < 0) {
            const int error = errno;
            attempt.error = (error == ELOOP ? path + " is a link, which lanesplit does not follow"
                                            : "cannot open " + path + ": " + std::generic_category().message(error));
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
                attempt.error = "cannot lock " + path + ": " + std::generic_category().message(error);
            }
            return attempt;
        }
        if (sameFile(fd, path)) {
            attempt.status = LockStatus::Locked;
            attempt.lock = StoreLock(fd);
            return attempt;
        }
        ::close(fd);  // the file was replaced between the open and the lock: lock the new one
    }
    attempt.error = path + " keeps being replaced";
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

bool StoreLock::stillAt(const std::string& path) const { return fd_ >= 0 && sameFile(fd_, path); }

void StoreLock::release() {
    if (fd_ >= 0) ::close(fd_);  // closing drops the lock
    fd_ = -1;
}

}  // namespace engine
