#pragma once
// Runs a parsed script against the engine: drives frames at a fixed rate,
// injects pointers, tilt and keys through the input service exactly as a
// player would, and prints results as JSON lines.

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/script.hpp"
#include "platform/core/math.hpp"

namespace engine {
class Engine;
}

namespace app {

// A field's value as printed: null (no instance), a bool, a whole number, a float, text or a vector.
using FieldValue = std::variant<std::monostate, bool, std::int64_t, double, std::string, engine::Vec3>;

// What the driver needs to know of the game.
struct DriverHooks {
    // The value of a named field; nullopt when the name is not a field at all.
    std::function<std::optional<FieldValue>(engine::Engine&, std::string_view)> field;
    // Sends a command to the current scene's button handler; false when the scene has none.
    std::function<bool(engine::Engine&, std::string_view)> call;
};

// How the script reaches a real window; headless, all of it is empty.
struct WindowDriver {
    // One frame of the given duration (real time when 0): events, the frame, the swap.
    std::function<void(double seconds)> frame;
    // Resizes the window to pixels.
    std::function<void(int width, int height)> resize;
    // A key as the keyboard sends it (F11 switches fullscreen, W presses the throttle...).
    std::function<void(std::string_view key, bool down)> key;
    // Draws the game as it stands now into a PNG: the frame the commands so far made,
    // not the next one. False when the file could not be written.
    std::function<bool(const std::string& path)> screenshot;
};

class ScriptRunner {
public:
    ScriptRunner(engine::Engine& engine, double fps, std::ostream& out, std::ostream& err, DriverHooks hooks);

    // 0 when every command ran; 3 when one could not (its message went to `err`).
    int run(const std::vector<ScriptCommand>& commands);

    // One frame at the script's rate (what every waiting command is made of).
    void frame();
    // Replaces how a frame is run (the window pumps events and swaps buffers around it).
    void setFrameDriver(std::function<void(double seconds)> driver) { window_.frame = std::move(driver); }
    // Runs frames, screen sizes and keys through a window.
    void setWindowDriver(WindowDriver driver) { window_ = std::move(driver); }

private:
    struct Commands;  // what each kind of command does

    bool step(const ScriptCommand& c);
    bool fail(const ScriptCommand& c, const std::string& message);
    std::optional<FieldValue> field(std::string_view name);
    bool press(const ScriptCommand& c, std::string_view objectName, bool down);

    engine::Engine& engine_;
    double fps_;
    std::ostream& out_;
    std::ostream& err_;
    DriverHooks hooks_;
    std::map<std::string, int, std::less<>> heldPointers_;
    int nextPointer_ = 100;
    WindowDriver window_;
};

// JSON text of a value ("null", true, 12, 0.5, "text", [x,y,z]); floats with at most 7 significant digits.
std::string toJson(const FieldValue& v);
std::string jsonString(std::string_view s);

}  // namespace app
