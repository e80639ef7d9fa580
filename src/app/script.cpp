/*
 * Turns the text of a headless script into a list of typed commands, or into one error for the
 * first line that is wrong. parseScript cuts the source into lines, drops comments and hands the
 * words of each line to a LineParser, whose command table picks the method that checks the
 * arguments. A method fills the parser's single command and returns it, or records an error that
 * parseScript must look at before it uses the result. Finished commands copy what they keep into
 * their own strings, so they can outlive the script text.
 */
#include "app/script.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <optional>

#include "platform/portable/portable.hpp"

namespace app {
namespace {

std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        // Blanks at the end of the line leave i equal to start; without this test they would add
        // an empty word and upset the word counts the commands check.
        if (i > start) out.push_back(line.substr(start, i - start));
    }
    return out;
}

std::optional<double> number(std::string_view w) {
    const std::optional<double> v = engine::portable::parseDouble(w);
    // Infinity and NaN are refused here, so callers can test ranges with < and > alone; a NaN
    // would answer false to both and slip through.
    if (!v || !std::isfinite(*v)) return std::nullopt;
    return v;
}

std::optional<long long> wholeNumber(std::string_view w) {
    long long v = 0;
    const auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
    // The whole word must be used up: 12 is read, while 12x stops at the x and +12 does not start,
    // since from_chars takes no plus sign. A value too large for long long comes back in ec.
    if (ec != std::errc{} || end != w.data() + w.size()) return std::nullopt;
    return v;
}

std::optional<CompareOp> compareOp(std::string_view w) {
    constexpr std::pair<std::string_view, CompareOp> ops[] = {
        {"==", CompareOp::Eq}, {"!=", CompareOp::Ne}, {"<", CompareOp::Lt},
        {"<=", CompareOp::Le}, {">", CompareOp::Gt},  {">=", CompareOp::Ge},
    };
    for (const auto& [text, op] : ops) {
        if (w == text) return op;
    }
    return std::nullopt;
}

// Cannot fail: a word that is neither a finite number nor true or false is kept as text. The
// number test runs first, so 1 is a Number and can still be compared with a bool field, which
// matches treats as 0 or 1.
ScriptValue literal(std::string_view w) {
    ScriptValue v;
    if (auto n = number(w)) {
        v.kind = ScriptValue::Kind::Number;
        v.number = *n;
    } else if (w == "true" || w == "false") {
        v.kind = ScriptValue::Kind::Bool;
        v.boolean = w == "true";
    } else {
        v.kind = ScriptValue::Kind::Text;
        v.text = std::string(w);
    }
    return v;
}

// The rest of the line after the first `skip` words, as written (a string may hold spaces).
std::string_view restAfter(std::string_view line, std::size_t skip) {
    std::size_t i = 0;
    for (std::size_t n = 0; n < skip; ++n) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    }
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    std::string_view rest = line.substr(i);
    while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t')) rest.remove_suffix(1);
    return rest;
}

// The name after `skip` words: one word, or a "quoted name" that may hold spaces
// (scene objects such as "Best Score"). Nothing when the rest is neither.
std::optional<std::string> nameAfter(std::string_view line, std::size_t skip) {
    const std::string_view rest = restAfter(line, skip);
    if (rest.empty()) return std::nullopt;
    if (rest.front() != '"') {
        if (rest.find_first_of(" \t\"") != std::string_view::npos) return std::nullopt;
        return std::string(rest);
    }
    // A lone quote has length 1, and size() - 2 would wrap around; the count 0 keeps the view
    // empty until the next line refuses it.
    const std::string_view inner = rest.substr(1, rest.size() >= 2 ? rest.size() - 2 : 0);
    if (rest.size() < 3 || rest.back() != '"' || inner.find('"') != std::string_view::npos) return std::nullopt;
    return std::string(inner);
}

// The name at the start of `rest`: one word, or a "quoted name" that may hold spaces,
// and what follows it. Nothing for an empty name or a stray quote.
std::optional<std::pair<std::string, std::string_view>> leadingName(std::string_view rest) {
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
    if (rest.empty()) return std::nullopt;
    std::size_t end = 0;
    std::string name;
    if (rest.front() == '"') {
        end = rest.find('"', 1);
        if (end == std::string_view::npos || end == 1) return std::nullopt;
        name = std::string(rest.substr(1, end - 1));
        ++end;
    } else {
        end = std::min(rest.find_first_of(" \t"), rest.size());
        name = std::string(rest.substr(0, end));
        if (name.find('"') != std::string::npos) return std::nullopt;
    }
    const std::string_view after = rest.substr(end);
    // What follows must start with a blank, so "a"b is refused rather than read as the name a and
    // a word b. The blank stays in the returned view; words and restAfter skip it.
    if (!after.empty() && after.front() != ' ' && after.front() != '\t') return std::nullopt;
    return std::pair{std::move(name), after};
}

// The names `key` takes, as the input reads them (any case).
bool knownKey(std::string_view name) {
    constexpr std::string_view kNamed[] = {"escape", "space", "return", "tab", "backspace", "up", "down", "left", "right"};
    std::string lower(name);
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (lower.size() == 1) return std::isalnum(static_cast<unsigned char>(lower[0])) != 0;
    if (lower.size() <= 3 && lower[0] == 'f') {
        const auto n = wholeNumber(std::string_view(lower).substr(1));
        // The zero test refuses f01, which wholeNumber would read as 1. No name in kNamed starts
        // with f, so returning here loses none of them.
        return n && *n >= 1 && *n <= 12 && lower[1] != '0';
    }
    for (const std::string_view known : kNamed) {
        if (lower == known) return true;
    }
    return false;
}

using Kind = ScriptCommand::Kind;

// A command, control, key or field name is short; a longer one is a mistake, not a name.
constexpr std::size_t kMaxName = 256;

// Bounds that keep every wait countable in frames (ten years of frames is plenty).
constexpr long long kMaxFrames = 1'000'000'000;
// The runner multiplies seconds by the frame rate and rounds to a long: at 60 frames a second this
// bound gives 600000000, which fits in 32 bits.
constexpr double kMaxSeconds = 10'000'000.0;

// Parses one line. `w` holds the words of `line` and must not be empty when parse runs, as w[0] is
// read without a check. An argument method either returns the filled `c` or goes through fail, and
// `error` alone tells the two apart.
struct LineParser {
    std::string_view line;
    int lineNumber;
    std::vector<std::string_view> w;
    std::optional<ScriptError> error;
    ScriptCommand c{};

    // The returned command is a blank one, which looks just like `frames 0`; the caller has to
    // test `error` first.
    ScriptCommand fail(std::string message) {
        error = ScriptError{lineNumber, std::move(message)};
        return {};
    }

    // The argument is taken as it stands, with no quotes read, so it cannot hold blanks. Key names
    // are checked here, before anything runs.
    ScriptCommand oneWord(Kind kind) {
        if (w.size() != 2) return fail(std::string(w[0]) + " takes one argument");
        if (kind == Kind::Key && !knownKey(w[1])) {
            return fail("unknown key \"" + std::string(w[1]) +
                        "\" (keys: a to z, 0 to 9, f1 to f12, escape, space, return, tab, backspace, up, down, left, right)");
        }
        c.kind = kind;
        c.name = std::string(w[1]);
        return c;
    }
    ScriptCommand click() { return oneWord(Kind::Click); }
    ScriptCommand call() { return oneWord(Kind::Call); }
    ScriptCommand hold() { return oneWord(Kind::Hold); }
    ScriptCommand release() { return oneWord(Kind::Release); }
    ScriptCommand key() { return oneWord(Kind::Key); }
    ScriptCommand screenshot() { return oneWord(Kind::Screenshot); }

    ScriptCommand frames() {
        auto n = w.size() == 2 ? wholeNumber(w[1]) : std::nullopt;
        if (!n || *n < 0 || *n > kMaxFrames) return fail("frames takes a whole number of frames, 0 to 1000000000");
        c.kind = Kind::Frames;
        c.number = static_cast<double>(*n);
        return c;
    }

    ScriptCommand seconds() {
        auto n = w.size() == 2 ? number(w[1]) : std::nullopt;
        if (!n || *n < 0 || *n > kMaxSeconds) return fail("seconds takes a number of seconds, 0 to 10000000");
        c.kind = Kind::Seconds;
        c.number = *n;
        return c;
    }

    ScriptCommand tilt() {
        auto n = w.size() == 2 ? number(w[1]) : std::nullopt;
        if (!n) return fail("tilt takes a number");
        c.kind = Kind::Tilt;
        c.number = *n;
        return c;
    }

    ScriptCommand screen() {
        auto width = w.size() == 3 ? wholeNumber(w[1]) : std::nullopt;
        auto height = w.size() == 3 ? wholeNumber(w[2]) : std::nullopt;
        // Each side is known to be present before it is dereferenced. The lower bounds also keep
        // the height above zero for the runner's width / height.
        if (!width || !height || *width < 320 || *height < 240 || *width > 16384 || *height > 16384) {
            return fail("screen takes a width and a height in pixels, 320x240 to 16384x16384");
        }
        c.kind = Kind::Screen;
        c.number = static_cast<double>(*width);
        c.number2 = static_cast<double>(*height);
        return c;
    }

    ScriptCommand wheel() {
        auto n = w.size() == 2 ? number(w[1]) : std::nullopt;
        if (!n || std::abs(*n) > 100.0) return fail("wheel takes a number of notches, -100 to 100 (up is positive)");
        c.kind = Kind::Wheel;
        c.number = *n;
        return c;
    }

    ScriptCommand slide() {
        auto n = w.size() == 3 ? number(w[2]) : std::nullopt;
        if (!n) return fail("slide takes a slider name and a number");
        c.kind = Kind::Slide;
        c.name = std::string(w[1]);
        c.number = *n;
        return c;
    }

    ScriptCommand until() {
        if (w.size() != 6 || w[4] != "within") return fail("expected: until FIELD OP VALUE within SECONDS");
        auto op = compareOp(w[2]);
        if (!op) return fail("unknown comparison \"" + std::string(w[2]) + "\" (use == != < <= > >=)");
        auto s = number(w[5]);
        if (!s || *s < 0 || *s > kMaxSeconds) return fail("within takes a number of seconds, 0 to 10000000");
        c.kind = Kind::Until;
        c.name = std::string(w[1]);
        c.op = *op;
        c.value = literal(w[3]);
        // Text has no order: matches knows only == and != for a text field, so `until state < open
        // within 5` is refused now instead of waiting out its five seconds.
        if (c.value.kind == ScriptValue::Kind::Text && *op != CompareOp::Eq && *op != CompareOp::Ne) {
            return fail("only == and != compare text");
        }
        c.within = *s;
        return c;
    }

    ScriptCommand pref() {
        // The key as `print pref` reads it: a word, or a "quoted key".
        auto key = leadingName(restAfter(line, 1));
        if (!key) return fail("pref takes a key: a word, or \"a key\" in quotes");
        const std::string_view rest = key->second;
        // Words of what follows the key, so v[0] is the type even when a quoted key holds blanks
        // and `w` has been split inside it.
        const std::vector<std::string_view> v = words(rest);
        if (v.size() < 2) return fail("expected: pref KEY int N, or pref KEY string S");
        c.name = std::move(key->first);
        if (v[0] == "int") {
            auto n = v.size() == 2 ? wholeNumber(v[1]) : std::nullopt;
            if (!n || *n < INT32_MIN || *n > INT32_MAX) return fail("pref int takes a 32-bit whole number");
            c.kind = Kind::PrefInt;
            c.number = static_cast<double>(*n);
            return c;
        }
        if (v[0] == "string") {
            c.kind = Kind::PrefString;
            // Taken from the text and not from the words, so blanks inside the string survive:
            // `pref KEY string a  b` keeps both spaces, while blanks around it are dropped.
            c.text = std::string(restAfter(rest, 1));
            return c;
        }
        return fail("pref type must be int or string");
    }

    ScriptCommand print();
    ScriptCommand parse();
};

// `print` forms of one word: print scene, print audio, print hash.
constexpr std::pair<std::string_view, Kind> kPrintWords[] = {
    {"scene", Kind::PrintScene}, {"audio", Kind::PrintAudio}, {"hash", Kind::PrintHash},
};

// `print` forms with one name after them.
constexpr std::pair<std::string_view, Kind> kPrintForms[] = {
    {"pref", Kind::PrintPref}, {"active", Kind::PrintActive}, {"text", Kind::PrintText}, {"count", Kind::PrintCount},
};

// Tries the fixed words, then the forms with a name, then takes a single word as a field. The
// order decides: `print scene` prints the scene even if a field has that name, and `print text`
// alone, too short for its form, asks for a field called text.
ScriptCommand LineParser::print() {
    for (const auto& [form, kind] : kPrintWords) {
        if (w.size() != 2 || w[1] != form) continue;
        c.kind = kind;
        return c;
    }
    for (const auto& [form, kind] : kPrintForms) {
        if (w.size() < 3 || w[1] != form) continue;
        auto name = nameAfter(line, 2);
        if (!name) return fail("print " + std::string(form) + " takes one name: a word, or \"a name\" in quotes");
        c.kind = kind;
        c.name = std::move(*name);
        return c;
    }
    if (w.size() == 2) {
        c.kind = Kind::PrintField;
        c.name = std::string(w[1]);
        return c;
    }
    return fail("expected: print FIELD, print scene, print audio, print hash, print pref KEY, print active NAME, print text NAME or print count TAG");
}

// Every command by its first word, each with the checks of its arguments.
constexpr std::pair<std::string_view, ScriptCommand (LineParser::*)()> kCommands[] = {
    {"frames", &LineParser::frames},
    {"seconds", &LineParser::seconds},
    {"until", &LineParser::until},
    {"click", &LineParser::click},
    {"call", &LineParser::call},
    {"hold", &LineParser::hold},
    {"release", &LineParser::release},
    {"tilt", &LineParser::tilt},
    {"key", &LineParser::key},
    {"slide", &LineParser::slide},
    {"pref", &LineParser::pref},
    {"print", &LineParser::print},
    {"screenshot", &LineParser::screenshot},
    {"screen", &LineParser::screen},
    {"wheel", &LineParser::wheel},
};

// The first word has to equal a table entry in full, so screen and screenshot do not collide. The
// line number is set before dispatch, since the runner reports later failures with it.
ScriptCommand LineParser::parse() {
    c.line = lineNumber;
    for (const auto& [verb, parseArguments] : kCommands) {
        if (w[0] == verb) return (this->*parseArguments)();
    }
    return fail("unknown command \"" + std::string(w[0]) + "\"");
}

}  // namespace

std::string ScriptError::describe() const {
    std::string out = "script:" + std::to_string(line) + ": ";
    for (const char ch : message) {
        const auto byte = static_cast<unsigned char>(ch);
        // The unsigned copy matters where char is signed: bytes from 0x80 up would be negative and
        // pass for control bytes, but this way they go out unchanged. A byte 0x1b is written as
        // \x1b, high digit 1 and low digit b.
        if (byte < 0x20 || byte == 0x7f) {
            constexpr char kHex[] = "0123456789abcdef";
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xf];
        } else {
            out += ch;
        }
    }
    return out;
}

ParseResult parseScript(std::string_view source) {
    if (source.size() > kMaxScriptBytes) {
        return ScriptError{0, "the script is larger than " + std::to_string(kMaxScriptBytes >> 20) + " MiB"};
    }
    std::vector<ScriptCommand> commands;
    int lineNumber = 0;
    while (!source.empty()) {
        const std::size_t end = source.find('\n');
        std::string_view line = source.substr(0, end);
        // `end` is npos on a last line without a newline. The source is then emptied by hand,
        // because npos + 1 wraps to 0 and would start the same line again.
        source = end == std::string_view::npos ? std::string_view{} : source.substr(end + 1);
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // The cut comes before quotes are looked at, so a # inside a quoted name starts a comment
        // as well.
        if (const std::size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        LineParser p{line, lineNumber, words(line), std::nullopt, {}};
        if (p.w.empty()) continue;
        ScriptCommand c = p.parse();
        if (p.error) return *p.error;
        if (c.kind != Kind::Screenshot && c.name.size() > kMaxName) {
            return ScriptError{lineNumber, "a name is at most " + std::to_string(kMaxName) + " characters (this one has " +
                                               std::to_string(c.name.size()) + ")"};
        }
        commands.push_back(std::move(c));
    }
    return commands;
}

}  // namespace app
