#pragma once
// Repeating timers, delayed calls and timed routines, all by method name and
// owned by a component. Every queue holds handles, so a removed owner's entries
// simply drop out.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/object.hpp"
#include "platform/time/routine.hpp"

namespace engine {

class Component;
class GameObject;
class Time;

class Scheduler {
public:
    explicit Scheduler(const Time& time) : time_(time) {}
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // First call at `firstDelay`, then every `period` after that due time; period 0 means one call.
    void invokeRepeating(Component& owner, std::string_view method, double firstDelay, double period);
    void invoke(Component& owner, std::string_view method, double delay);
    void cancel(const Component& owner);
    void cancel(const Component& owner, std::string_view method);
    bool isInvoking(const Component& owner, std::string_view method) const;

    // Runs the routine at once up to its first wait.
    void startRoutine(Component& owner, std::string_view name);
    void startRoutine(Component& owner, std::string name, Routine routine);
    void stopRoutine(const Component& owner, std::string_view name);
    void stopAllRoutines(const Component& owner);
    // Ends the routines of every component on `root` and below (deactivation, removal).
    void endRoutinesUnder(const GameObject& root);
    std::size_t runningRoutines(const Component& owner, std::string_view name) const;

    // Forgets everything a component owned (its removal).
    void dropOwner(const Component& owner);

    // Step 6 of the frame: due timers fire and finished waits resume, in due order.
    void runDue();
    void setFrame(std::uint64_t frame) { frame_ = frame; }

    // A live entry as it stands, for fingerprints of the game's state.
    struct EntryState {
        const Component* owner = nullptr;
        std::string_view name;
        double due = 0.0;
        double period = 0.0;
        std::uint64_t sequence = 0;
        bool repeating = false;
        bool isRoutine = false;
    };
    // Every live timer and routine, in the order they were made.
    std::vector<EntryState> liveEntries() const;

    std::size_t timerCount() const;
    std::size_t routineCount() const;

private:
    struct Entry {
        Ref<Component> owner;
        std::string name;
        double due = 0.0;
        double period = 0.0;
        std::uint64_t sequence = 0;
        std::uint64_t notBeforeFrame = 0;
        bool repeating = false;
        bool isRoutine = false;
        bool dead = false;
        bool running = false;
        bool queuedForPurge = false;
        std::size_t slot = 0;  // place in entries_
        Routine routine;
    };
    // An entry's place in due order. A node whose entry died, was reused or moved on is
    // stale and skipped when it comes up.
    struct DueNode {
        double due = 0.0;
        std::uint64_t sequence = 0;
        Entry* entry = nullptr;
    };

    Entry& add(Component& owner, std::string_view name);
    void begin(Component& owner, std::string_view name, Routine routine);
    void resumeRoutine(Entry& e);
    void schedule(Entry& e);
    void kill(Entry& e);
    void purge();

    const Time& time_;
    // Entries live in blocks that are allocated as the busiest moment needs and kept,
    // so a routine started every frame costs no allocation once the pool has grown.
    std::vector<std::unique_ptr<Entry[]>> blocks_;
    std::size_t capacity_ = 0;  // entries in all blocks
    std::vector<Entry*> entries_;  // in no order
    std::vector<Entry*> spare_;    // spent entries, reused by add()
    std::vector<Entry*> dying_;    // dead entries not yet given back
    std::vector<DueNode> heap_;    // soonest due (then first made) on top
    std::vector<DueNode> held_;    // due, but waiting for a later frame
    std::vector<Entry*> due_;
    std::uint64_t sequence_ = 0;
    std::uint64_t frame_ = 0;

public:
    // The count of entries made so far (a replay starts from the same count, so
    // the state hash, which folds each entry's number, agrees).
    std::uint64_t sequence() const { return sequence_; }
    void setSequence(std::uint64_t sequence) { sequence_ = sequence; }
    int passDepth_ = 0;
};

}  // namespace engine
