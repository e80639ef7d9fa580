#pragma once
// Whether AddressSanitizer instruments this build. gcc says so with a macro, clang
// only through a feature test; pools of our own step aside under it, so a use after
// free is caught.

#if defined(__SANITIZE_ADDRESS__)
#define LANESPLIT_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LANESPLIT_ASAN 1
#endif
#endif
#ifndef LANESPLIT_ASAN
#define LANESPLIT_ASAN 0
#endif

namespace engine::portable {

inline constexpr bool kAddressSanitizer = LANESPLIT_ASAN != 0;

}  // namespace engine::portable
