#include "platform/log/log.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace engine {
namespace {

LogSink& sink() {
    static LogSink s;
    return s;
}

ProgrammingErrorHandler& errorHandler() {
    static ProgrammingErrorHandler h;
    return h;
}

}  // namespace

void debugLog(std::string_view line) {
    if (auto& s = sink()) {
        s(line);
        return;
    }
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

LogSink setLogSink(LogSink s) {
    LogSink previous = std::move(sink());
    sink() = std::move(s);
    return previous;
}

LogCapture::LogCapture() {
    previous_ = setLogSink([this](std::string_view line) { lines_.emplace_back(line); });
}

LogCapture::~LogCapture() { setLogSink(std::move(previous_)); }

bool LogCapture::contains(std::string_view line) const { return count(line) > 0; }

std::size_t LogCapture::count(std::string_view line) const {
    return static_cast<std::size_t>(std::count(lines_.begin(), lines_.end(), line));
}

void programmingError(std::string_view message) {
    debugLog(message);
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
