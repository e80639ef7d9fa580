// Fuzz target for the script parser. Besides not crashing, a parse must point at a
// real line, and a parsed script written back out must parse to the same commands.

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/script.hpp"
#include "fuzz_check.hpp"

namespace {

using app::CompareOp;
using app::ScriptCommand;
using app::ScriptValue;
using Kind = ScriptCommand::Kind;

// Tests the parser by a round trip. LLVMFuzzerTestOneInput parses the input; an error is checked
// for its line, message and description, and the run ends there. Otherwise render writes each
// command as one line, using the formatting helpers, and the joined text is parsed again.
// sameCommand then compares the two lists pair by pair, leaving out the line number, which the
// caller checks separately because rendering renumbers the commands from 1 without gaps.
std::string formatNumber(double v) {
    char buffer[64];
    // Shortest form that reads back as the same double.
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
    FUZZ_CHECK(ec == std::errc{}, "a parsed number cannot be written back");
    return {buffer, end};
}

// Whole numbers are kept as doubles: above 2^53 they are rounded, and the largest
// (2^63, from 9223372036854775807) has no long long, so it is written as the text that made it.
std::string formatWhole(double v) {
    // As a double this literal is 2^63, so the branch catches that value. The next double below,
    // 9223372036854774784, goes through to_chars and is written in full.
    if (v >= 9223372036854775807.0) return "9223372036854775807";
    char buffer[400];
    // Fixed format keeps exponents out: the shortest form of 1000000 would be 1e+06, not plain
    // digits. The largest finite double has 309 digits before the point, which the buffer holds.
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed);
    FUZZ_CHECK(ec == std::errc{}, "a parsed whole number cannot be written back");
    return {buffer, end};
}

std::string_view opText(CompareOp op) {
    switch (op) {
        case CompareOp::Eq: return "==";
        case CompareOp::Ne: return "!=";
        case CompareOp::Lt: return "<";
        case CompareOp::Le: return "<=";
        case CompareOp::Gt: return ">";
        case CompareOp::Ge: return ">=";
    }
    return "?";
}

// The kind itself is not written, so the second parse has to work it out from the word alone. A
// Bool written as true that came back as Text would be caught by sameValue.
std::string valueText(const ScriptValue& v) {
    switch (v.kind) {
        case ScriptValue::Kind::Number: return formatNumber(v.number);
        case ScriptValue::Kind::Bool: return v.boolean ? "true" : "false";
        case ScriptValue::Kind::Text: return v.text;
    }
    return {};
}

// One command as a script line. Lines end in "\r\n": the parser drops one trailing
// '\r', so a word that itself ends in '\r' survives.
std::string render(const ScriptCommand& c) {
    std::string line;
    // Each case writes just the fields its kind uses. A field left out here must have the same
    // value after both parses, since sameCommand compares them all; a parser that filled an unused
    // field from the input would fail the round trip.
    switch (c.kind) {
        case Kind::Frames: line = "frames " + formatWhole(c.number); break;
        case Kind::Seconds: line = "seconds " + formatNumber(c.number); break;
        case Kind::Until:
            line = "until " + c.name + " " + std::string(opText(c.op)) + " " + valueText(c.value) + " within " +
                   formatNumber(c.within);
            break;
        case Kind::Click: line = "click " + c.name; break;
        case Kind::Call: line = "call " + c.name; break;
        case Kind::Hold: line = "hold " + c.name; break;
        case Kind::Release: line = "release " + c.name; break;
        case Kind::Tilt: line = "tilt " + formatNumber(c.number); break;
        case Kind::Key: line = "key " + c.name; break;
        case Kind::Slide: line = "slide " + c.name + " " + formatNumber(c.number); break;
        case Kind::PrefInt: line = "pref " + c.name + " int " + formatWhole(c.number); break;
        case Kind::PrefString: line = "pref " + c.name + " string " + c.text; break;
        case Kind::PrintPref: line = "print pref " + c.name; break;
        case Kind::PrintField: line = "print " + c.name; break;
        case Kind::PrintScene: line = "print scene"; break;
        case Kind::PrintAudio: line = "print audio"; break;
        case Kind::PrintHash: line = "print hash"; break;
        case Kind::PrintActive: line = "print active " + c.name; break;
        case Kind::PrintText: line = "print text " + c.name; break;
        case Kind::PrintCount: line = "print count " + c.name; break;
        case Kind::Screenshot: line = "screenshot " + c.name; break;
        case Kind::Screen: line = "screen " + formatWhole(c.number) + " " + formatWhole(c.number2); break;
        case Kind::Wheel: line = "wheel " + formatNumber(c.number); break;
    }
    return line + "\r\n";
}

bool sameValue(const ScriptValue& a, const ScriptValue& b) {
    // With equal kinds, only the member that kind uses is compared; the others may differ.
    if (a.kind != b.kind) return false;
    switch (a.kind) {
        case ScriptValue::Kind::Number: return a.number == b.number;
        case ScriptValue::Kind::Bool: return a.boolean == b.boolean;
        case ScriptValue::Kind::Text: return a.text == b.text;
    }
    return false;
}

// Doubles are compared exactly, with no tolerance. That works because formatNumber's text reads
// back as the same double, and because NaN, which never equals itself, is rejected before the
// commands are rendered.
bool sameCommand(const ScriptCommand& a, const ScriptCommand& b) {
    return a.kind == b.kind && a.name == b.name && a.text == b.text && a.number == b.number && a.number2 == b.number2 && a.op == b.op &&
           sameValue(a.value, b.value) && a.within == b.within;
}

int lineCount(std::string_view source) {
    if (source.empty()) return 0;
    const auto breaks = std::count(source.begin(), source.end(), '\n');
    // A last line without a newline still counts: "a\nb" has one break and gives 2, while "a\n"
    // gives 1.
    return static_cast<int>(breaks) + (source.back() == '\n' ? 0 : 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view source(reinterpret_cast<const char*>(data), size);
    const int lines = lineCount(source);
    const app::ParseResult result = app::parseScript(source);

    if (const auto* error = std::get_if<app::ScriptError>(&result)) {
        // For empty input lines is 0, so no error can pass this check: an empty script has to
        // parse.
        FUZZ_CHECK(error->line >= 1 && error->line <= lines, "an error names a line the script does not have");
        FUZZ_CHECK(!error->message.empty(), "an error without a message");
        const std::string prefix = "script:" + std::to_string(error->line) + ": ";
        FUZZ_CHECK(error->describe().starts_with(prefix), "describe() does not start with script:LINE:");
        return 0;
    }

    const auto& commands = std::get<std::vector<ScriptCommand>>(result);
    int previous = 0;
    for (const ScriptCommand& c : commands) {
        FUZZ_CHECK(c.line > previous && c.line <= lines, "command line numbers are not increasing within the script");
        previous = c.line;
        // A value differs from itself only when it is NaN.
        FUZZ_CHECK(c.number == c.number && c.within == c.within, "a parsed number is NaN");
    }

    std::string rendered;
    for (const ScriptCommand& c : commands) rendered += render(c);
    const app::ParseResult again = app::parseScript(rendered);
    const auto* reparsed = std::get_if<std::vector<ScriptCommand>>(&again);
    FUZZ_CHECK(reparsed != nullptr, "a parsed script written back out no longer parses");
    // Must come before the loop, which indexes both lists with the same i.
    FUZZ_CHECK(reparsed->size() == commands.size(), "a parsed script written back out has a different length");
    for (std::size_t i = 0; i < commands.size(); ++i) {
        FUZZ_CHECK(sameCommand(commands[i], (*reparsed)[i]), "a parsed command written back out reads differently");
        FUZZ_CHECK((*reparsed)[i].line == static_cast<int>(i) + 1, "line numbers of the written-back script are off");
    }
    return 0;
}
