#pragma once
// The debug log: plain text lines without levels. Tests capture it to assert
// the lines that mark a rule's outcome.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Writes one line to the debug log (stderr unless a capture or sink is set).
void debugLog(std::string_view line);

// Replaces where log lines go; returns the previous sink. An empty sink restores stderr.
using LogSink = std::function<void(std::string_view)>;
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
    void clear() { lines_.clear(); }

private:
    std::vector<std::string> lines_;
    LogSink previous_;
};

// A broken invariant inside the engine (an unknown method name, say): logs the
// line, then aborts in debug builds unless a handler was installed (tests do).
void programmingError(std::string_view message);
using ProgrammingErrorHandler = std::function<void(std::string_view)>;
ProgrammingErrorHandler setProgrammingErrorHandler(ProgrammingErrorHandler handler);

}  // namespace engine
