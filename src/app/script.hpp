#pragma once
// The headless script language: one command a line, `#` starts a comment.
// The whole script is parsed before anything runs, so a malformed line is
// reported (with its number) before the game has moved.

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace app {

enum class CompareOp { Eq, Ne, Lt, Le, Gt, Ge };

// A literal in a script: a number, true/false, or a bare word compared as text.
struct ScriptValue {
    enum class Kind { Number, Bool, Text } kind = Kind::Number;
    double number = 0.0;
    bool boolean = false;
    std::string text;
};

struct ScriptCommand {
    enum class Kind {
        Frames,       // frames N
        Seconds,      // seconds S
        Until,        // until FIELD OP VALUE within S
        Click,        // click COMMAND
        Call,         // call COMMAND
        Hold,         // hold NAME
        Release,      // release NAME
        Tilt,         // tilt X
        Key,          // key NAME
        Slide,        // slide NAME V
        PrefInt,      // pref KEY int N
        PrefString,   // pref KEY string S
        PrintPref,    // print pref KEY
        PrintField,   // print FIELD
        PrintScene,   // print scene
        PrintAudio,   // print audio
        PrintActive,  // print active NAME
        PrintText,    // print text NAME
        PrintCount,   // print count TAG
        PrintHash,    // print hash
        Screenshot,   // screenshot PATH
        Screen,       // screen W H
        Wheel,        // wheel N
    };
    Kind kind = Kind::Frames;
    int line = 0;
    std::string name;     // field, command, control, key, tag or path
    std::string text;     // the string of `pref KEY string S`
    double number = 0.0;  // N, S, X or V (W of screen)
    double number2 = 0.0;  // H of screen
    CompareOp op = CompareOp::Eq;
    ScriptValue value;
    double within = 0.0;
};

struct ScriptError {
    int line = 0;
    std::string message;
    // "script:LINE: message", with control bytes written as \xNN so a NUL or an
    // escape in the script cannot cut or garble it.
    std::string describe() const;
};

// A larger script is refused whole (its lines would overflow the line count long before).
inline constexpr std::size_t kMaxScriptBytes = std::size_t{16} << 20;

using ParseResult = std::variant<std::vector<ScriptCommand>, ScriptError>;
ParseResult parseScript(std::string_view source);

}  // namespace app
