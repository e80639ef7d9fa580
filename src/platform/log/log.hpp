#pragma once
// The log: lines with a level and a tag ("audio: no sound output device"). The
// terminal shows warnings and errors unless asked for more; a sink or a capture
// (tests) receives every line at every level. A line nobody receives costs one
// comparison. Info and debug lines for the terminal are buffered and written at the
// end of a frame (`flushLog`), at exit and before a programming error aborts;
// warnings and errors are written at once, after whatever was buffered.

#include <atomic>
#include <charconv>
#include <concepts>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { error, warning, info, debug };

// "error", "warning", "info" or "debug"; nothing for any other word.
std::optional<LogLevel> parseLogLevel(std::string_view word);
std::string_view logLevelName(LogLevel level);

// One written line. It converts to its text, so a sink that only wants the line
// can take a std::string_view.
struct LogLine {
    LogLevel level = LogLevel::debug;
    std::string_view tag;   // "audio", "renderer", ...; empty for the game's own lines
    std::string_view line;  // as shown: "tag: text", or the text alone when there is no tag

    operator std::string_view() const { return line; }
};

namespace detail {
// The most detailed level anyone receives: every level while a sink is set.
extern std::atomic<int> receivedLevel;

template <class T>
concept LogText = std::convertible_to<const T&, std::string_view>;
template <class T>
concept LogNumber = std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, char>;

template <class T>
void appendPart(std::string& out, const T& part) {
    if constexpr (LogText<T>) {
        out.append(std::string_view(part));
    } else {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, part).ptr;
        out.append(digits, end);
    }
}

void writeDebug(std::string_view line);
}  // namespace detail

// Whether a line at `level` reaches anyone (a sink, or the terminal at its level).
inline bool logReceives(LogLevel level) {
    return static_cast<int>(level) <= detail::receivedLevel.load(std::memory_order_relaxed);
}

// Writes one line at `level`; the line reads "tag: text".
void log(LogLevel level, std::string_view tag, std::string_view text);
inline void logError(std::string_view tag, std::string_view text) { log(LogLevel::error, tag, text); }
inline void logWarning(std::string_view tag, std::string_view text) { log(LogLevel::warning, tag, text); }
inline void logInfo(std::string_view tag, std::string_view text) { log(LogLevel::info, tag, text); }

// The game's diagnostic lines: debug level, untagged, the line as given.
inline void debugLog(std::string_view line) {
    if (logReceives(LogLevel::debug)) detail::writeDebug(line);
}

// A diagnostic line joined from text and whole numbers, put together only when someone
// receives it: debugLog("rand number", r).
template <class... Parts>
    requires(sizeof...(Parts) >= 2 && ((detail::LogText<Parts> || detail::LogNumber<Parts>) && ...))
void debugLog(const Parts&... parts) {
    if (!logReceives(LogLevel::debug)) return;
    std::string line;
    (detail::appendPart(line, parts), ...);
    detail::writeDebug(line);
}

// Writes the terminal's buffered lines now. The engine calls it at the end of every frame.
void flushLog();

// The most detailed level the terminal (stderr) shows; warning unless set.
void setLogLevel(LogLevel level);
LogLevel logLevel();

// Replaces where log lines go; returns the previous sink. An empty sink restores
// stderr. A sink receives every line whatever the terminal's level.
using LogSink = std::function<void(const LogLine&)>;
LogSink setLogSink(LogSink sink);

// Collects every log line written while it lives; restores the previous sink after.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& lines() const { return lines_; }
    bool contains(std::string_view line) const;
    std::size_t count(std::string_view line) const;
    // The level of the first line equal to `line`, if one was written.
    std::optional<LogLevel> levelOf(std::string_view line) const;
    void clear() {
        lines_.clear();
        levels_.clear();
    }

private:
    std::vector<std::string> lines_;
    std::vector<LogLevel> levels_;
    LogSink previous_;
};

// A broken invariant inside the engine (an unknown method name, say): logs the
// line as an error, then aborts in debug builds unless a handler was installed (tests do).
void programmingError(std::string_view message);
using ProgrammingErrorHandler = std::function<void(std::string_view)>;
ProgrammingErrorHandler setProgrammingErrorHandler(ProgrammingErrorHandler handler);

}  // namespace engine
