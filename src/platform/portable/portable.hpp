#pragma once
// The few places where the browser build's standard library (libc++ 13) lags the
// desktop's: coroutines still live in std::experimental there, from_chars reads no
// floating point, and there is no std::bit_cast. Natively these are plain aliases
// of the standard names, or the same operation.

#include <charconv>
#include <cstring>
#include <optional>
#include <string_view>
#include <type_traits>

#if __has_include(<coroutine>)
#include <coroutine>
namespace engine::portable {
using std::coroutine_handle;
using std::suspend_always;
}  // namespace engine::portable
#else
#include <experimental/coroutine>
namespace engine::portable {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
}  // namespace engine::portable
#endif

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <string>
#endif

namespace engine::portable {

// The whole of `text` as a decimal number in from_chars' general form (no leading
// '+' or blank, no hex), or nothing.
inline std::optional<double> parseDouble(std::string_view text) {
    double value = 0.0;
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
    // strtod reads more than from_chars does: refuse what from_chars would.
    const std::string_view body = text.starts_with('-') ? text.substr(1) : text;
    if (body.empty() || body.front() == '+' || body.front() == '-' ||
        std::isspace(static_cast<unsigned char>(body.front())) || body.starts_with("0x") || body.starts_with("0X")) {
        return std::nullopt;
    }
    const std::string copy(text);
    char* end = nullptr;
    errno = 0;
    value = std::strtod(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size() || errno == ERANGE) return std::nullopt;
#else
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
#endif
    return value;
}

// The bits of `from` as a `To` of the same size (std::bit_cast where libc++ has it).
template <class To, class From>
    requires(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>)
To bitCast(const From& from) {
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}

}  // namespace engine::portable
