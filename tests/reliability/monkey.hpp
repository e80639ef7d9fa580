/*
 * A single random stream, seeded by the caller, picks each action of the walk, and the seed is
 * printed with each violation. run() swaps in its own log and error hooks, builds a session on a
 * store it keeps for the whole walk, and calls step() once per event. step() writes the event down
 * with note() before it feeds input and runs frames, so a finding ends with the event that was
 * under way. The session calls check() after each frame, and check() passes broken rules to
 * violation(), which fills the report that run() returns.
 */
#pragma once
// The monkey: a seeded random walk of clicks on the active buttons (through the
// UI pointer path), holds, releases, drags, tilts, keys and waits over every
// scene, with the game's invariants checked after every frame. When the game
// quits (the menu's "yes"), the engine is made anew on the same store.

#include <cstdint>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/log/log.hpp"
#include "reliability/game_session.hpp"

namespace reliability {

struct MonkeyReport {
    long events = 0;
    long frames = 0;
    long engines = 0;  // engines made: 1 + the quits
    // Keyed by the raw index, counted before the range check, so an index out of range shows up
    // here too.
    std::map<int, long> framesPerScene;
    // Keyed by the first word of the event's text. An event that had nothing to act on, such as a
    // release with no pointer held, counts as "wait".
    std::map<std::string, long> eventsPerKind;
    long rideStarts = 0;
    std::vector<std::string> violations;  // the first few, each with the events before it
};

class Monkey {
public:
    explicit Monkey(std::uint64_t seed) : random_(seed), seed_(seed) {}

    // The counts, the seen violations and the recent events are not cleared here, so a second call
    // on the same Monkey would add to the first.
    MonkeyReport run(long events) {
        engine::LogSink previousSink = engine::setLogSink([](std::string_view) {});
        // The handler captures this and turns the engine's own error reports into violations. The
        // old one is put back below, before the Monkey can go away.
        auto previousHandler =
            engine::setProgrammingErrorHandler([this](std::string_view m) { violation("programming error: " + std::string(m)); });
        // F9 writes screenshots: keep them out of the user's pictures.
        const std::filesystem::path pictures =
            std::filesystem::temp_directory_path() / ("lanesplit-monkey-" + std::to_string(seed_));
        // The seed in the name gives walks with different seeds separate folders.
        std::filesystem::create_directories(pictures);
        setenv("XDG_PICTURES_DIR", pictures.c_str(), 1);

        // Lives outside the session, so progress carries over when a quit replaces the engine.
        engine::SettingsStore store = engine::SettingsStore::inMemory();
        // Some walks start rich, one close to the largest cash a store holds.
        constexpr std::array<std::int32_t, 5> kCash{0, 5000, 7600, 60000, 2147480000};
        // The largest choice, 2147480000, is 3647 below the int32 maximum, so a modest gain
        // already reaches the limit.
        store.setInt("lastscore", kCash[pick(kCash.size())]);
        makeSession(store);
        session_->start();

        for (long e = 0; e < events && report_.violations.size() < kMaxViolations; ++e) {
            ++report_.events;
            step();
            if (session_->engine().quitRequested()) {
                // These ids belong to the engine that is going away; without the clear, release()
                // would lift pointers the new engine never saw pressed.
                held_.clear();
                makeSession(store);
                session_->start();  // a fresh start, splash and all
            }
        }
        // The session goes first, while the store it was given by reference and the error handler
        // are still in place.
        session_.reset();
        unsetenv("XDG_PICTURES_DIR");
        std::filesystem::remove_all(pictures);
        engine::setProgrammingErrorHandler(previousHandler);
        engine::setLogSink(previousSink);
        return report_;
    }

private:
    static constexpr std::size_t kMaxViolations = 10;

    // Both ends are included, so pick(100) gives 0 to 99. n must be at least 1: with 0, n - 1
    // wraps round to the largest size_t. Callers check for an empty list first.
    std::size_t pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_); }
    float uniform(float a, float b) { return std::uniform_real_distribution<float>(a, b)(random_); }

    void makeSession(engine::SettingsStore& store) {
        session_.reset();
        // engines is read before it is raised: seed 7 gives the first session 7 and the one after
        // a quit 8.
        session_.emplace(store, seed_ + static_cast<std::uint64_t>(report_.engines));
        // Set before the caller runs start(), so the frames of the splash are checked as well.
        session_->afterFrame = [this] { check(); };
        ++report_.engines;
    }

    void note(std::string what) {
        // "click play [x]" counts under "click". Text without a space counts whole, since find()
        // then returns npos.
        ++report_.eventsPerKind[what.substr(0, what.find(' '))];
        recent_.push_back(std::to_string(report_.events) + ":" + what);
        if (recent_.size() > 8) recent_.pop_front();
    }

    // One roll of 0 to 99 shares out the events: 40% clicks, 10% holds, 10% releases, 5% drags,
    // 10% tilts, 10% keys, 14% waits and 1% ride starts. Each branch runs at least one frame, so
    // no event goes by without a check.
    void step() {
        GameSession& s = *session_;
        const std::size_t roll = pick(100);
        if (roll < 40) {
            auto buttons = s.activeButtons();
            if (buttons.empty()) {
                note("wait 1");
                s.frame();
                return;
            }
            engine::Button* b = buttons[pick(buttons.size())];
            // Name, command and centre are read before the frame runs, because the click may
            // change the scene and take the button with it.
            note("click " + b->gameObject().name() + " [" + b->command + "]");
            const engine::Vec2 at = s.centre(b->gameObject());
            const int id = s.newPointer();
            // Down and Up both arrive before the same frame, the shortest press the input can get.
            s.input().pointer(id, engine::PointerPhase::Down, at);
            s.input().pointer(id, engine::PointerPhase::Up, at);
            s.frame();
        } else if (roll < 50) {
            // At most four pointers stay down; a fifth hold becomes a release. Clicks and drags
            // lift their own pointer, so held_ lists only what this branch pressed.
            if (held_.size() >= 4) return release();
            engine::Vec2 at = randomPoint();
            auto buttons = s.activeButtons();
            if (!buttons.empty() && pick(2) == 0) at = s.centre(buttons[pick(buttons.size())]->gameObject());
            const int id = s.newPointer();
            held_.push_back(id);
            note("hold " + std::to_string(id));
            s.input().pointer(id, engine::PointerPhase::Down, at);
            s.frame();
        } else if (roll < 60) {
            release();
        } else if (roll < 65) {
            const int id = s.newPointer();
            engine::Vec2 at = randomPoint();
            note("drag " + std::to_string(id));
            s.input().pointer(id, engine::PointerPhase::Down, at);
            s.frame();
            // n is drawn once, 1 to 6 moves. The point is not kept within the screen, so a drag
            // can run off its edge.
            for (std::size_t i = 0, n = 1 + pick(6); i < n; ++i) {
                at += engine::Vec2{uniform(-120.0f, 120.0f), uniform(-80.0f, 80.0f)};
                s.input().pointer(id, engine::PointerPhase::Move, at);
                s.frame();
            }
            s.input().pointer(id, engine::PointerPhase::Up, at);
            s.frame();
        } else if (roll < 75) {
            const float x = uniform(-1.6f, 1.6f);
            note("tilt " + std::to_string(x));
            s.tilt(x);
            s.frame();
        } else if (roll < 85) {
            static constexpr std::array<const char*, 14> kKeys{"escape", "f9", "f11", "w", "s", "a", "d",
                                                               "up", "down", "left", "right", "space", "e", "return"};
            const char* key = kKeys[pick(kKeys.size())];
            note(std::string("key ") + key);
            // The key stays down for one frame and is let go in the next, so the game sees both
            // states.
            s.input().keyDown(key);
            s.frame();
            s.input().keyUp(key);
            s.frame();
        } else if (roll < 99) {
            const long n = 1 + static_cast<long>(pick(10));
            note("wait " + std::to_string(n));
            s.frames(n);
        } else {
            startRide();
        }
    }

    // Now and then a ride is started through the menu's handler, so the walk does
    // not depend on finding the whole way to the ride by chance.
    void startRide() {
        GameSession& s = *session_;
        // The handlers called below belong to the menu; in another scene the event is spent as one
        // waited frame.
        if (s.sceneIndex() != content::kMenuIndex) {
            note("wait 1");
            s.frame();
            return;
        }
        static constexpr std::array<std::array<const char*, 5>, 4> kWays{{
            {"endelss", "onew", "nextbtn", "grass", "locNext"},
            {"endelss", "twow", "nextbtn", "snow", "locNext"},
            {"timetri", "twow", "nextbtn", "desert", "locNext"},
            {"freemod", "onew", "nextbtn", "timetrailok", "locNext"},
        }};
        const auto& way = kWays[pick(kWays.size())];
        note(std::string("ride ") + way[0] + "/" + way[1]);
        // Counted before the first command, so a start cut short by a quit is included.
        ++report_.rideStarts;
        for (const char* command : way) {
            s.call(command);
            s.frames(2);
            if (s.engine().quitRequested()) return;
        }
    }

    void release() {
        GameSession& s = *session_;
        if (held_.empty()) {
            note("wait 1");
            s.frame();
            return;
        }
        const std::size_t i = pick(held_.size());
        const int id = held_[i];
        // The index is random, so pointers are lifted in another order than they were pressed, and
        // at another point than where they went down.
        held_.erase(held_.begin() + static_cast<long>(i));
        note("release " + std::to_string(id));
        s.input().pointer(id, engine::PointerPhase::Up, randomPoint());
        s.frame();
    }

    engine::Vec2 randomPoint() {
        const engine::Vec2 screen = session_->ui().screenSize();
        return {uniform(0.0f, screen.x), uniform(0.0f, screen.y)};
    }

    void check() {
        GameSession& s = *session_;
        ++report_.frames;
        const int scene = s.sceneIndex();
        ++report_.framesPerScene[scene];
        if (scene < 0 || scene > 2) violation("scene index " + std::to_string(scene));
        const float scale = s.engine().time().timeScale();
        // Written as a negated range so that NaN fails too: each comparison with NaN is false.
        if (!(scale >= 0.0f && scale <= 1.0f)) violation("time scale " + std::to_string(scale));
        // A store without cash yet is fine; only a value that is present is judged.
        if (auto cash = s.store().lookup("lastscore")) {
            const auto* i = std::get_if<std::int32_t>(&*cash);
            if (!i) violation("lastscore holds text");
            else if (*i < 0) violation("cash " + std::to_string(*i));
        }
        for (const std::string& key : keys_) {
            if (auto v = s.store().lookup(key)) {
                const auto* i = std::get_if<std::int32_t>(&*v);
                // An unlock may be absent, 0 or 1. The type is tested first, as i is null when the
                // value is text.
                if (!i || (*i != 0 && *i != 1)) {
                    violation(key + " holds " + (i ? std::to_string(*i) : "text \"" + std::get<std::string>(*v) + "\""));
                }
            }
        }
    }

    // Once the list is full, the first test ends the line and seen_ stays as it is. Kinds are told
    // apart by their whole text, so "cash -5" and "cash -6" are two.
    void violation(const std::string& what) {
        // A broken state usually stays broken: report each kind once.
        if (report_.violations.size() >= kMaxViolations || !seen_.insert(what).second) return;
        // Events count from 1, so "event 0" means the first start itself. A line reads like "event
        // 12 (seed 7): cash -5; after: | 11:wait 1 | 12:click ...".
        std::string line = "event " + std::to_string(report_.events) + " (seed " + std::to_string(seed_) + "): " + what +
                           "; after:";
        for (const std::string& e : recent_) line += " | " + e;
        report_.violations.push_back(line);
    }

    std::mt19937_64 random_;
    std::uint64_t seed_;
    std::optional<GameSession> session_;
    std::vector<int> held_;
    std::deque<std::string> recent_;
    std::set<std::string> seen_;
    const std::vector<std::string> keys_ = unlockKeys();
    MonkeyReport report_;
};

}  // namespace reliability
