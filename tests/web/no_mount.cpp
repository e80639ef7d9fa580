// The browser build's C library has no mount(2): the tests that need a small
// disk of their own see it refused, as on a machine without the right, and skip.
#include <sys/mount.h>

#include <cerrno>

extern "C" int mount(const char*, const char*, const char*, unsigned long, const void*) {
    errno = EPERM;
    return -1;
}

extern "C" int umount2(const char*, int) {
    errno = EINVAL;
    return -1;
}
