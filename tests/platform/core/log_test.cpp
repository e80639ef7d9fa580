/*
 * Checks which log lines reach the terminal, a capture and a sink, and at what moment. The
 * terminal is stderr, which the tests redirect and read back as text. The shown level is shared by
 * the whole process, so a test that changes it puts it back before it ends. Errors and warnings go
 * out at once, while info and debug lines are held until a flush or a warning pushes them out.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include <string>
#include <string_view>
#include <vector>

#include "platform/log/log.hpp"

namespace {

using engine::LogLevel;

// Writes one line at each level and returns what reached the terminal.
std::string terminalAt(LogLevel shown) {
    const LogLevel before = engine::logLevel();
    engine::setLogLevel(shown);
    testing::internal::CaptureStderr();
    engine::logError("audio", "e");
    engine::logWarning("audio", "w");
    engine::logInfo("audio", "i");
    engine::debugLog("do stuck");
    engine::setLogLevel(before);
    // The level was applied when each line was logged, so restoring it first loses nothing. The
    // flush has to come before the capture is read, or held info and debug lines would be missing
    // from the result.
    engine::flushLog();
    return testing::internal::GetCapturedStderr();
}

TEST(Log, TheTerminalShowsWarningsAndErrorsUnlessAskedForMore) {
    // Holds only while tests that ran earlier in the process have put the level back.
    EXPECT_EQ(engine::logLevel(), LogLevel::warning);
    EXPECT_EQ(terminalAt(LogLevel::warning), "audio: e\naudio: w\n");
    EXPECT_EQ(terminalAt(LogLevel::error), "audio: e\n");
    EXPECT_EQ(terminalAt(LogLevel::info), "audio: e\naudio: w\naudio: i\n");
    EXPECT_EQ(terminalAt(LogLevel::debug), "audio: e\naudio: w\naudio: i\ndo stuck\n");
}

TEST(Log, ACaptureReceivesEveryLineWithItsLevelWhateverTheTerminalShows) {
    // The terminal would now take errors alone, yet the capture below receives a debug, a warning
    // and an info line.
    engine::setLogLevel(LogLevel::error);
    engine::LogCapture log;
    engine::debugLog("hahaha");
    engine::logWarning("Settings store", "checkpoint failed");
    // An empty tag leaves out the "tag: " prefix altogether.
    engine::logInfo({}, "screenshot saved to a.png");
    engine::setLogLevel(LogLevel::warning);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"hahaha", "Settings store: checkpoint failed",
                                                     "screenshot saved to a.png"}));
    EXPECT_EQ(log.levelOf("hahaha"), LogLevel::debug);
    EXPECT_EQ(log.levelOf("Settings store: checkpoint failed"), LogLevel::warning);
    EXPECT_EQ(log.levelOf("screenshot saved to a.png"), LogLevel::info);
    EXPECT_EQ(log.levelOf("never written"), std::nullopt);
}

TEST(Log, InfoAndDebugLinesWaitForTheFlushAndAWarningTakesThemOutFirst) {
    engine::setLogLevel(LogLevel::debug);
    testing::internal::CaptureStderr();
    engine::debugLog("path generated");
    engine::logInfo("store", "opened");
    // Empties the C stream's own buffer, so an empty result shows that the logger itself is
    // holding the lines.
    std::fflush(stderr);
    const std::string beforeFlush = testing::internal::GetCapturedStderr();
    testing::internal::CaptureStderr();
    engine::flushLog();
    // The parts are joined with nothing between them, hence "rand number7". The spaces around "of"
    // come from the text itself.
    engine::debugLog("rand number", 7, " of ", -12);
    // The warning drains the three held lines ahead of itself, which keeps the output in the order
    // of logging. The debug line after it is held again until the next flush.
    engine::logWarning("audio", "w");
    engine::debugLog("after");
    const std::string afterWarning = testing::internal::GetCapturedStderr();
    testing::internal::CaptureStderr();
    engine::flushLog();
    const std::string last = testing::internal::GetCapturedStderr();
    engine::setLogLevel(LogLevel::warning);
    EXPECT_EQ(beforeFlush, "");
    EXPECT_EQ(afterWarning, "path generated\nstore: opened\nrand number7 of -12\naudio: w\n");
    EXPECT_EQ(last, "after\n");
}

// Counts how often a line was put together.
struct CountedText {
    // A pointer, so the const conversion can count and copies of the object share one total.
    int* made;
    operator std::string_view() const {
        ++*made;
        return "x";
    }
};

TEST(Log, ALineNobodyReceivesIsNeverPutTogether) {
    int made = 0;
    EXPECT_FALSE(engine::logReceives(LogLevel::debug));
    EXPECT_FALSE(engine::logReceives(LogLevel::info));
    EXPECT_TRUE(engine::logReceives(LogLevel::warning));
    testing::internal::CaptureStderr();
    engine::debugLog("parts ", CountedText{&made}, 3);
    engine::flushLog();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(made, 0);
    {
        // While it lives, a capture makes even debug lines wanted, so the parts are now converted
        // once. The inner block ends it before the level is checked again.
        engine::LogCapture log;
        EXPECT_TRUE(engine::logReceives(LogLevel::debug));
        engine::debugLog("parts ", CountedText{&made}, 3);
        EXPECT_EQ(log.lines(), std::vector<std::string>{"parts x3"});
    }
    EXPECT_EQ(made, 1);
    EXPECT_FALSE(engine::logReceives(LogLevel::debug)) << "the capture's end restores the terminal's level";
}

TEST(Log, ASinkOfPlainLinesSeesTheTaggedText) {
    std::vector<std::string> seen;
    const engine::LogSink previous = engine::setLogSink([&](std::string_view line) { seen.emplace_back(line); });
    engine::logError("renderer", "shaders failed; nothing is drawn");
    // The sink refers to a local vector, so it must be replaced before this test returns.
    engine::setLogSink(previous);
    EXPECT_EQ(seen, std::vector<std::string>{"renderer: shaders failed; nothing is drawn"});
}

TEST(Log, LevelsAreNamedAsOnTheCommandLine) {
    for (const LogLevel level : {LogLevel::error, LogLevel::warning, LogLevel::info, LogLevel::debug}) {
        EXPECT_EQ(engine::parseLogLevel(engine::logLevelName(level)), level);
    }
    // Parsing wants the exact word: other case, a shortened form, a trailing space and empty text
    // all give no level.
    for (const char* word : {"", "Debug", "warn", "debug "}) EXPECT_EQ(engine::parseLogLevel(word), std::nullopt) << word;
}

}  // namespace
