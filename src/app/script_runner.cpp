/*
 * Runs a parsed script against an engine, one command at a time, and writes what it asks to print
 * as lines of JSON. run hands each command to step, which finds its handler by the command's kind;
 * a handler acts on the engine's services or on the driver's hooks, and stops the script by
 * returning fail. Here time moves only through frame, so handlers that do not call it, such as
 * hold and tilt, leave their change for the frames of later commands. Held pointers stay in a map
 * from hold to release.
 */
#include "app/script_runner.hpp"

#include <cmath>
#include <cstdio>
#include <iterator>
#include <ostream>

#include "platform/audio/audio.hpp"
#include "platform/core/scene.hpp"
#include "platform/device/device.hpp"
#include "platform/input/input.hpp"
#include "platform/prefs/settings_store.hpp"
#include "platform/render/render_components.hpp"
#include "platform/render/render_settings.hpp"
#include "platform/time/engine.hpp"
#include "platform/time/state_hash.hpp"
#include "platform/ui/ui_components.hpp"
#include "platform/ui/ui_system.hpp"

namespace app {
namespace {

std::string formatFloat(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.7g", v);
    return buf;
}

bool compare(double a, CompareOp op, double b) {
    switch (op) {
        case CompareOp::Eq: return a == b;
        case CompareOp::Ne: return a != b;
        case CompareOp::Lt: return a < b;
        case CompareOp::Le: return a <= b;
        case CompareOp::Gt: return a > b;
        case CompareOp::Ge: return a >= b;
    }
    return false;
}

// A field's value against a script literal; false when they cannot be compared.
bool matches(const FieldValue& v, CompareOp op, const ScriptValue& want) {
    using K = ScriptValue::Kind;
    if (const auto* b = std::get_if<bool>(&v)) {
        if (want.kind == K::Bool) return compare(*b ? 1 : 0, op, want.boolean ? 1 : 0);
        if (want.kind == K::Number) return compare(*b ? 1 : 0, op, want.number);
        return false;
    }
    if (const auto* i = std::get_if<std::int64_t>(&v)) {
        return want.kind == K::Number && compare(static_cast<double>(*i), op, want.number);
    }
    if (const auto* d = std::get_if<double>(&v)) return want.kind == K::Number && compare(*d, op, want.number);
    if (const auto* s = std::get_if<std::string>(&v)) {
        // The literal has lost its spelling by now, so it is written out again: 1.50 was read as a
        // number and is compared as the text 1.5.
        const std::string wanted = want.kind == K::Text ? want.text : (want.kind == K::Bool ? (want.boolean ? "true" : "false") : formatFloat(want.number));
        return op == CompareOp::Eq ? *s == wanted : (op == CompareOp::Ne && *s != wanted);
    }
    if (std::holds_alternative<std::monostate>(v)) {
        // An empty field answers to the word null. For == null both sides are true, a match; for
        // != open both are false, which are equal and so a match too; == open sets true against
        // false and fails.
        return want.kind == K::Text && ((op == CompareOp::Eq) == (want.text == "null"));
    }
    // A Vec3 field ends here: it can be printed, but no literal compares with it.
    return false;
}

}  // namespace

namespace {

// The length of the well-formed UTF-8 sequence at the start of `s`; 0 when there is none
// (a stray continuation byte, a cut sequence, an overlong form, a surrogate, beyond U+10FFFF).
std::size_t utf8Length(std::string_view s) {
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    // Reads s[0] without a test, so `s` must not be empty; jsonString calls this with the byte it
    // has just seen.
    const unsigned char lead = at(0);
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xbf;  // the allowed range of the second byte
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        // Only the second byte needs a narrower range. After e0, one below a0 would spell a value
        // under 0x800, which fits in two bytes; after ed, one above 9f would give the surrogates
        // from d800.
        if (lead == 0xe0) low = 0xa0;
        if (lead == 0xed) high = 0x9f;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        // After f0, a second byte below 90 would give a value under 0x10000, and after f4 one
        // above 8f would pass U+10FFFF.
        if (lead == 0xf0) low = 0x90;
        if (lead == 0xf4) high = 0x8f;
    } else {
        return 0;
    }
    if (s.size() < length || at(1) < low || at(1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (at(i) < 0x80 || at(i) > 0xbf) return 0;
    }
    return length;
}

}  // namespace

// Bytes that are not UTF-8 become U+FFFD, one for each, so every line stays valid JSON.
std::string jsonString(std::string_view s) {
    std::string out = "\"";
    for (std::size_t i = 0; i < s.size();) {
        const char ch = s[i];
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x80) {
            const std::size_t length = utf8Length(s.substr(i));
            if (length == 0) {
                out += "\\ufffd";
                ++i;
            } else {
                out.append(s.substr(i, length));
                i += length;
            }
            continue;
        }
        ++i;
        switch (ch) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20 || c == 0x7f) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += ch;
                }
        }
    }
    return out + "\"";
}

std::string toJson(const FieldValue& v) {
    if (std::holds_alternative<std::monostate>(v)) return "null";
    if (const auto* b = std::get_if<bool>(&v)) return *b ? "true" : "false";
    if (const auto* i = std::get_if<std::int64_t>(&v)) return std::to_string(*i);
    if (const auto* d = std::get_if<double>(&v)) return std::isfinite(*d) ? formatFloat(*d) : "null";
    if (const auto* s = std::get_if<std::string>(&v)) return jsonString(*s);
    const auto& p = std::get<engine::Vec3>(v);
    return "[" + formatFloat(p.x) + "," + formatFloat(p.y) + "," + formatFloat(p.z) + "]";
}

ScriptRunner::ScriptRunner(engine::Engine& engine, double fps, std::ostream& out, std::ostream& err, DriverHooks hooks)
    : engine_(engine), fps_(fps), out_(out), err_(err), hooks_(std::move(hooks)) {}

// Advances the game by 1 / fps_ seconds whatever the real time is, about 0.0167 s at 60 frames a
// second. A driver with a window runs its own frame in place of the engine's, and the settings
// store is polled after either one.
void ScriptRunner::frame() {
    if (window_.frame) {
        window_.frame(1.0 / fps_);
    } else {
        engine_.frame(1.0 / fps_);
    }
    if (auto* store = engine_.services().find<engine::SettingsStore>()) store->poll();
}

// Returns 3 at the first command that fails and 0 otherwise. A quit asked for during the script
// ends it early and still counts as success; the remaining commands are not run.
int ScriptRunner::run(const std::vector<ScriptCommand>& commands) {
    for (const ScriptCommand& c : commands) {
        if (!step(c)) return 3;
        if (engine_.quitRequested()) break;
    }
    out_.flush();
    return 0;
}

bool ScriptRunner::fail(const ScriptCommand& c, const std::string& message) {
    err_ << ScriptError{c.line, message}.describe() << "\n";
    return false;
}

// Nothing means the name is unknown, which differs from a known field that is empty (monostate,
// printed as null). The two Time names are answered first, so a hook cannot replace them.
std::optional<FieldValue> ScriptRunner::field(std::string_view name) {
    if (name == "Time.timeScale") return FieldValue{static_cast<double>(engine_.time().timeScale())};
    if (name == "Time.time") return FieldValue{engine_.time().time()};
    if (hooks_.field) return hooks_.field(engine_, name);
    return std::nullopt;
}

// Presses or lets go of a control by name, with one pointer id for each held name. The id that
// went down must be the one that goes up, so it is kept in heldPointers_ between the two commands,
// and several controls can be held at once.
bool ScriptRunner::press(const ScriptCommand& c, std::string_view objectName, bool down) {
    auto* input = engine_.services().find<engine::Input>();
    auto* ui = engine_.services().find<engine::UiSystem>();
    if (!input || !ui || !engine_.hasScene()) return fail(c, "no input or user interface to press with");
    auto held = heldPointers_.find(objectName);
    if (!down) {
        if (held == heldPointers_.end()) return fail(c, "\"" + std::string(objectName) + "\" is not held");
        engine::GameObject* o = engine_.scene().find(objectName);
        const auto* rt = o ? o->getComponent<engine::RectTransform>() : nullptr;
        // The control may be gone by the time it is released, for instance after a scene change.
        // The Up is then sent at 0, 0, so the input still sees this pointer end.
        const engine::Vec2 at = rt ? ui->toScreen(rt->rect().center()) : engine::Vec2{0.0f};
        input->pointer(held->second, engine::PointerPhase::Up, at);
        heldPointers_.erase(held);
        return true;
    }
    engine::GameObject* o = engine_.scene().find(objectName);
    const auto* rt = o ? o->getComponent<engine::RectTransform>() : nullptr;
    if (!rt) return fail(c, "no active control named \"" + std::string(objectName) + "\"");
    // Holding a held control again is no error and sends no second Down, which would need an id of
    // its own and leave the first without its Up.
    if (held != heldPointers_.end()) return true;
    // hold and click draw from the same counter, so a click does not take the id of a pointer that
    // is still held.
    const int id = nextPointer_++;
    heldPointers_.emplace(std::string(objectName), id);
    input->pointer(id, engine::PointerPhase::Down, ui->toScreen(rt->rect().center()));
    return true;
}

// One handler for each kind of command: what the command does once its line has been
// read. A handler that cannot do its part says why (fail) and stops the script.
struct ScriptRunner::Commands {
    using Kind = ScriptCommand::Kind;

    static engine::SettingsStore* store(ScriptRunner& r) { return r.engine_.services().find<engine::SettingsStore>(); }

    static bool frames(ScriptRunner& r, const ScriptCommand& c) {
        for (long i = 0; i < static_cast<long>(c.number); ++i) r.frame();
        return true;
    }

    static bool seconds(ScriptRunner& r, const ScriptCommand& c) {
        // Rounded to the nearest whole frame: 0.5 s at 60 frames a second is 30 frames, and 0.001
        // s is none.
        const long n = std::lround(c.number * r.fps_);
        for (long i = 0; i < n; ++i) r.frame();
        return true;
    }

    static bool until(ScriptRunner& r, const ScriptCommand& c) {
        const long limit = std::lround(c.within * r.fps_);
        // The field is looked at before the first frame and again after the last: within 2 at 60
        // frames a second allows 120 frames and 121 looks. A field that already matches costs no
        // frame, and a limit of 0 looks just once.
        for (long i = 0;; ++i) {
            auto v = r.field(c.name);
            if (!v) return r.fail(c, "unknown field \"" + c.name + "\"");
            if (matches(*v, c.op, c.value)) return true;
            if (i >= limit) {
                return r.fail(c, "\"" + c.name + "\" did not reach the value within " + formatFloat(c.within) +
                                     " s (it is " + toJson(*v) + ")");
            }
            r.frame();
        }
    }

    static bool click(ScriptRunner& r, const ScriptCommand& c) {
        auto* ui = r.engine_.services().find<engine::UiSystem>();
        auto* input = r.engine_.services().find<engine::Input>();
        engine::Button* b = ui ? ui->findButton(c.name) : nullptr;
        const auto* rt = b ? b->gameObject().getComponent<engine::RectTransform>() : nullptr;
        if (!b || !rt || !input) return r.fail(c, "no active button for \"" + c.name + "\"");
        const engine::Vec2 at = ui->toScreen(rt->rect().center());
        // Down and Up share one fresh id and are both sent before the frame runs. The click goes
        // through the input at the button's centre, unlike call, which hands the command straight
        // to the driver's hook.
        const int id = r.nextPointer_++;
        input->pointer(id, engine::PointerPhase::Down, at);
        input->pointer(id, engine::PointerPhase::Up, at);
        r.frame();
        return true;
    }

    static bool call(ScriptRunner& r, const ScriptCommand& c) {
        if (!r.hooks_.call || !r.hooks_.call(r.engine_, c.name)) return r.fail(c, "this scene has no button handler");
        return true;
    }

    static bool hold(ScriptRunner& r, const ScriptCommand& c) { return r.press(c, c.name, true); }
    static bool release(ScriptRunner& r, const ScriptCommand& c) { return r.press(c, c.name, false); }

    static bool tilt(ScriptRunner& r, const ScriptCommand& c) {
        auto* input = r.engine_.services().find<engine::Input>();
        if (!input) return r.fail(c, "no input service");
        engine::Vec3 a = input->rawAcceleration();
        a.x = static_cast<float>(c.number);
        input->setAcceleration(a);
        return true;
    }

    static bool key(ScriptRunner& r, const ScriptCommand& c) {
        auto* input = r.engine_.services().find<engine::Input>();
        if (!input) return r.fail(c, "no input service");
        // With a window the key goes through the window's own hook. Either way the frame runs
        // between down and up, so the key is held for that frame; without the frame, the press
        // would be over before the game had moved.
        if (r.window_.key) {
            r.window_.key(c.name, true);
            r.frame();
            r.window_.key(c.name, false);
            return true;
        }
        input->keyDown(c.name);
        r.frame();
        input->keyUp(c.name);
        return true;
    }

    static bool slide(ScriptRunner& r, const ScriptCommand& c) {
        engine::GameObject* o = r.engine_.hasScene() ? r.engine_.scene().find(c.name) : nullptr;
        auto* slider = o ? o->getComponent<engine::Slider>() : nullptr;
        if (!slider) return r.fail(c, "no active slider named \"" + c.name + "\"");
        slider->setValue(static_cast<float>(c.number));
        return true;
    }

    static bool prefInt(ScriptRunner& r, const ScriptCommand& c) {
        auto* s = store(r);
        if (!s) return r.fail(c, "no settings store");
        s->setInt(c.name, static_cast<std::int32_t>(c.number));
        return true;
    }

    static bool prefString(ScriptRunner& r, const ScriptCommand& c) {
        auto* s = store(r);
        if (!s) return r.fail(c, "no settings store");
        s->setString(c.name, c.text);
        return true;
    }

    static bool printPref(ScriptRunner& r, const ScriptCommand& c) {
        auto* s = store(r);
        if (!s) return r.fail(c, "no settings store");
        r.out_ << "{\"pref\":" << jsonString(c.name);
        // An absent key is reported as missing and is not a failure, so a script can check that
        // nothing was stored.
        if (auto v = s->lookup(c.name)) {
            if (const auto* i = std::get_if<std::int32_t>(&*v)) {
                r.out_ << ",\"int\":" << *i << "}\n";
            } else {
                r.out_ << ",\"string\":" << jsonString(std::get<std::string>(*v)) << "}\n";
            }
        } else {
            r.out_ << ",\"missing\":true}\n";
        }
        return true;
    }

    static bool printField(ScriptRunner& r, const ScriptCommand& c) {
        auto v = r.field(c.name);
        if (!v) return r.fail(c, "unknown field \"" + c.name + "\"");
        r.out_ << "{\"field\":" << jsonString(c.name) << ",\"value\":" << toJson(*v) << "}\n";
        return true;
    }

    static bool printScene(ScriptRunner& r, const ScriptCommand&) {
        const bool has = r.engine_.hasScene();
        r.out_ << "{\"scene\":" << (has ? jsonString(r.engine_.scene().name()) : "null")
               << ",\"index\":" << (has ? r.engine_.scene().buildIndex() : -1) << "}\n";
        return true;
    }

    static bool printAudio(ScriptRunner& r, const ScriptCommand& c) {
        auto* audio = r.engine_.services().find<engine::AudioSystem>();
        if (!audio) return r.fail(c, "no audio service");
        const auto flag = [&](engine::AudioGroup g) { return audio->groupMuted(g) ? "true" : "false"; };
        r.out_ << "{\"audio\":{\"music_muted\":" << flag(engine::AudioGroup::Music)
               << ",\"effects_muted\":" << flag(engine::AudioGroup::Effects) << ",\"audible\":" << audio->audibleCount()
               << "}}\n";
        return true;
    }

    static bool printActive(ScriptRunner& r, const ScriptCommand& c) {
        const bool active = r.engine_.hasScene() && r.engine_.scene().find(c.name) != nullptr;
        r.out_ << "{\"active\":" << jsonString(c.name) << ",\"value\":" << (active ? "true" : "false") << "}\n";
        return true;
    }

    static bool printText(ScriptRunner& r, const ScriptCommand& c) {
        engine::GameObject* o = r.engine_.hasScene() ? r.engine_.scene().find(c.name) : nullptr;
        FieldValue v;
        if (o) {
            // Text is tried before TextMesh, so an object with both prints the first. A missing
            // object, or one with neither, leaves `v` at its default value and does not stop the
            // script.
            if (const auto* t = o->getComponent<engine::Text>()) {
                v = t->text();
            } else if (const auto* m = o->getComponent<engine::TextMesh>()) {
                v = m->text;
            }
        }
        r.out_ << "{\"text\":" << jsonString(c.name) << ",\"value\":" << toJson(v) << "}\n";
        return true;
    }

    static bool printCount(ScriptRunner& r, const ScriptCommand& c) {
        const std::size_t n = r.engine_.hasScene() ? r.engine_.scene().findAllWithTag(c.name).size() : 0;
        r.out_ << "{\"count\":" << jsonString(c.name) << ",\"value\":" << n << "}\n";
        return true;
    }

    static bool printHash(ScriptRunner& r, const ScriptCommand&) {
        // Hex text: a JSON number cannot hold 64 bits exactly.
        char buf[24];
        std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(engine::stateHash(r.engine_)));
        r.out_ << "{\"hash\":\"" << buf << "\"}\n";
        return true;
    }

    static bool screenshot(ScriptRunner& r, const ScriptCommand& c) {
        bool written = false;
        // The window's own capture is used when there is one; otherwise the device service writes
        // the picture. With neither, `written` stays false and the script stops.
        if (r.window_.screenshot) {
            written = r.window_.screenshot(c.name);
        } else if (auto* device = r.engine_.services().find<engine::Device>()) {
            written = device->captureScreenshot(c.name);
        }
        if (!written) return r.fail(c, "could not write the screenshot \"" + c.name + "\"");
        r.out_ << "{\"screenshot\":" << jsonString(c.name) << "}\n";
        return true;
    }

    static bool screen(ScriptRunner& r, const ScriptCommand& c) {
        const int w = static_cast<int>(c.number), h = static_cast<int>(c.number2);
        if (r.window_.resize) {
            r.window_.resize(w, h);
        } else {
            // Headless: the shape the user interface lays out for and the cameras draw at.
            if (auto* ui = r.engine_.services().find<engine::UiSystem>()) {
                ui->setScreenSize({static_cast<float>(w), static_cast<float>(h)});
            }
            if (auto* settings = r.engine_.services().find<engine::RenderSettings>()) {
                // The parser asks for a height of at least 240, so the divisor is not zero;
                // 1280x720 gives about 1.78.
                settings->aspect = static_cast<float>(w) / static_cast<float>(h);
            }
        }
        // A frame runs at the new size before the next command, such as a click or a screenshot,
        // relies on it.
        r.frame();
        return true;
    }

    static bool wheel(ScriptRunner& r, const ScriptCommand& c) {
        auto* input = r.engine_.services().find<engine::Input>();
        if (!input) return r.fail(c, "no input service");
        input->scroll(static_cast<float>(c.number));
        r.frame();
        return true;
    }

    using Handler = bool (*)(ScriptRunner&, const ScriptCommand&);
    struct Row {
        Kind kind;
        Handler run;
    };
    // In the order of ScriptCommand::Kind, so a command's row is found by its kind.
    static constexpr Row kTable[] = {
        {Kind::Frames, frames},         {Kind::Seconds, seconds},       {Kind::Until, until},
        {Kind::Click, click},           {Kind::Call, call},             {Kind::Hold, hold},
        {Kind::Release, release},       {Kind::Tilt, tilt},             {Kind::Key, key},
        {Kind::Slide, slide},           {Kind::PrefInt, prefInt},       {Kind::PrefString, prefString},
        {Kind::PrintPref, printPref},   {Kind::PrintField, printField}, {Kind::PrintScene, printScene},
        {Kind::PrintAudio, printAudio}, {Kind::PrintActive, printActive}, {Kind::PrintText, printText},
        {Kind::PrintCount, printCount}, {Kind::PrintHash, printHash},   {Kind::Screenshot, screenshot},
        {Kind::Screen, screen},         {Kind::Wheel, wheel},
    };

    // Checks that row i holds kind i and that the count reaches Wheel, so a row missing or out of
    // place stops the build. Wheel is taken as the last kind; when a kind is added after it, the
    // count here has to name that one instead.
    static constexpr bool inKindOrder() {
        for (std::size_t i = 0; i < std::size(kTable); ++i) {
            if (static_cast<std::size_t>(kTable[i].kind) != i) return false;
        }
        return std::size(kTable) == static_cast<std::size_t>(Kind::Wheel) + 1;
    }
};

bool ScriptRunner::step(const ScriptCommand& c) {
    static_assert(Commands::inKindOrder(), "one row for every kind of command, in the kind's order");
    const auto row = static_cast<std::size_t>(c.kind);
    // Keeps the index inside the table; a kind beyond the last row ends as a script error instead
    // of a read past the end.
    if (row >= std::size(Commands::kTable)) return fail(c, "unhandled command");
    return Commands::kTable[row].run(*this, c);
}

}  // namespace app
