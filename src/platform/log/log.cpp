#include "platform/log/log.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace engine {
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

constexpr std::array<std::string_view, 4> kLevelNames = {"error", "warning", "info", "debug"};

void write(const LogLine& l) {
    if (auto& s = sink()) {
        s(l);
        return;
    }
    if (l.level > shownLevel().load(std::memory_order_relaxed)) return;
    std::fprintf(stderr, "%.*s\n", static_cast<int>(l.line.size()), l.line.data());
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
    if (tag.empty()) {
        write({level, tag, text});
        return;
    }
    std::string line;
    line.reserve(tag.size() + 2 + text.size());
    line.append(tag).append(": ").append(text);
    write({level, tag, line});
}

void debugLog(std::string_view line) { write({LogLevel::debug, {}, line}); }

void setLogLevel(LogLevel level) { shownLevel().store(level, std::memory_order_relaxed); }

LogLevel logLevel() { return shownLevel().load(std::memory_order_relaxed); }

LogSink setLogSink(LogSink s) {
    LogSink previous = std::move(sink());
    sink() = std::move(s);
    return previous;
}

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
    write({LogLevel::error, {}, message});
    if (auto& h = errorHandler()) {
        h(message);
        return;
    }
#ifndef NDEBUG
    std::abort();
#endif
}

ProgrammingErrorHandler setProgrammingErrorHandler(ProgrammingErrorHandler handler) {
    ProgrammingErrorHandler previous = std::move(errorHandler());
    errorHandler() = std::move(handler);
    return previous;
}

}  // namespace engine
