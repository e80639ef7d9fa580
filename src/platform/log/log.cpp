/*
 * Routes each log line to exactly one place: the sink if one is set, otherwise stderr. `log` drops
 * lines nobody receives, joins tag and text, and hands the result to `write`, which makes that
 * choice. On the terminal path, errors and warnings go out at once while info and debug lines wait
 * in a fixed buffer. `receivedLevel` is derived from the sink and the shown level, so whoever
 * changes either must call `updateReceivedLevel` afterwards.
 */
#include "platform/log/log.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace engine {

std::atomic<int> detail::receivedLevel{static_cast<int>(LogLevel::warning)};

namespace {

LogSink& sink() {
    static LogSink s;
    return s;
}

std::atomic<LogLevel>& shownLevel() {
    static std::atomic<LogLevel> level{LogLevel::warning};
    return level;
}

ProgrammingErrorHandler& errorHandler() {
    static ProgrammingErrorHandler h;
    return h;
}

// Indexed by the numeric value of `LogLevel`, so the order must match the enum: "info" is 2 both
// here and there.
constexpr std::array<std::string_view, 4> kLevelNames = {"error", "warning", "info", "debug"};

// With a sink set the result is debug (3), so every level passes `logReceives`; without one and at
// the default warning (1), an info line (2) is dropped before its text is built.
void updateReceivedLevel() {
    const LogLevel level = sink() ? LogLevel::debug : shownLevel().load(std::memory_order_relaxed);
    detail::receivedLevel.store(static_cast<int>(level), std::memory_order_relaxed);
}

// The terminal's pending lines. A fixed array: no allocation, and nothing to destroy
// before the flush at exit.
class TerminalBuffer {
public:
    void append(std::string_view line) {
        const std::lock_guard lock(mutex_);
        if (!flushAtExit_) {
            flushAtExit_ = true;
            std::atexit([] { flushLog(); });
        }
        // The extra byte is the newline. With 16380 of 16384 bytes used, a 3-character line still
        // fits; a 4-character one empties the buffer first.
        if (used_ + line.size() + 1 > sizeof bytes_) writeLocked();
        // A line of 16384 characters or more can never fit. The check above has already emptied
        // the buffer, so order is kept.
        if (line.size() + 1 > sizeof bytes_) {
            std::fwrite(line.data(), 1, line.size(), stderr);
            std::fputc('\n', stderr);
            return;
        }
        std::memcpy(bytes_ + used_, line.data(), line.size());
        used_ += line.size();
        bytes_[used_++] = '\n';
    }

    void flush() {
        const std::lock_guard lock(mutex_);
        writeLocked();
    }

    // A warning or an error goes out at once, after the lines before it.
    void writeNow(std::string_view line) {
        const std::lock_guard lock(mutex_);
        writeLocked();
        std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    }

private:
    // The caller must hold `mutex_`; locking it again here would deadlock.
    void writeLocked() {
        if (used_ == 0) return;
        std::fwrite(bytes_, 1, used_, stderr);
        std::fflush(stderr);
        used_ = 0;
    }

    std::mutex mutex_;
    char bytes_[16 * 1024];
    std::size_t used_ = 0;
    bool flushAtExit_ = false;
};

TerminalBuffer& terminal() {
    static TerminalBuffer t;
    return t;
}

void write(const LogLine& l) {
    if (auto& s = sink()) {
        s(l);
        return;
    }
    if (l.level > shownLevel().load(std::memory_order_relaxed)) return;
    if (l.level <= LogLevel::warning) {
        terminal().writeNow(l.line);
    } else {
        terminal().append(l.line);
    }
}

}  // namespace

std::optional<LogLevel> parseLogLevel(std::string_view word) {
    for (std::size_t i = 0; i < kLevelNames.size(); ++i) {
        if (word == kLevelNames[i]) return static_cast<LogLevel>(i);
    }
    return std::nullopt;
}

std::string_view logLevelName(LogLevel level) { return kLevelNames.at(static_cast<std::size_t>(level)); }

void log(LogLevel level, std::string_view tag, std::string_view text) {
    if (!logReceives(level)) return;
    if (tag.empty()) {
        write({level, tag, text});
        return;
    }
    // `LogLine` only views this string, so a sink that keeps the text must copy it, as
    // `LogCapture` does.
    std::string line;
    line.reserve(tag.size() + 2 + text.size());
    line.append(tag).append(": ").append(text);
    write({level, tag, line});
}

void detail::writeDebug(std::string_view line) { write({LogLevel::debug, {}, line}); }

void flushLog() { terminal().flush(); }

void setLogLevel(LogLevel level) {
    shownLevel().store(level, std::memory_order_relaxed);
    updateReceivedLevel();
}

LogLevel logLevel() { return shownLevel().load(std::memory_order_relaxed); }

LogSink setLogSink(LogSink s) {
    LogSink previous = std::move(sink());
    sink() = std::move(s);
    updateReceivedLevel();
    return previous;
}

// Both vectors grow together, so one index serves both. Nested captures must end in reverse order,
// since each puts back the sink it found.
LogCapture::LogCapture() {
    previous_ = setLogSink([this](const LogLine& l) {
        lines_.emplace_back(l.line);
        levels_.push_back(l.level);
    });
}

LogCapture::~LogCapture() { setLogSink(std::move(previous_)); }

bool LogCapture::contains(std::string_view line) const { return count(line) > 0; }

std::size_t LogCapture::count(std::string_view line) const {
    return static_cast<std::size_t>(std::count(lines_.begin(), lines_.end(), line));
}

std::optional<LogLevel> LogCapture::levelOf(std::string_view line) const {
    const auto it = std::find(lines_.begin(), lines_.end(), line);
    if (it == lines_.end()) return std::nullopt;
    return levels_[static_cast<std::size_t>(it - lines_.begin())];
}

void programmingError(std::string_view message) {
    write({LogLevel::error, {}, message});  // errors go out at once, the buffer first
    if (auto& h = errorHandler()) {
        h(message);
        return;
    }
#ifndef NDEBUG
    // `abort` skips exit handlers, and lines buffered before a sink was set may still be waiting.
    flushLog();
    std::abort();
#endif
}

ProgrammingErrorHandler setProgrammingErrorHandler(ProgrammingErrorHandler handler) {
    ProgrammingErrorHandler previous = std::move(errorHandler());
    errorHandler() = std::move(handler);
    return previous;
}

}  // namespace engine
