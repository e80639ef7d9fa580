/*
 * Runs named component methods after a delay and resumes routines when their waits end. Both are
 * pooled entries: add() takes a spare one, schedule() puts a node for it on a heap ordered by due
 * time, and runDue() collects what is due before calling any of it. Ending an entry takes two
 * stages: kill() only marks and queues it, and purge() gives it back to the pool once no pass is
 * running. Loops over the entries can therefore kill as they go, and heap nodes may outlive what
 * they point to.
 */
#include "platform/time/scheduler.hpp"

#include <algorithm>
#include <string>

#include "platform/core/component.hpp"
#include "platform/core/game_object.hpp"
#include "platform/log/log.hpp"
#include "platform/time/time.hpp"

namespace engine {
namespace {

// Clocks are sums of frame durations; a wait of exactly 1 s must not miss its
// frame because sixty 1/60 steps add up to 0.9999999999999999.
constexpr double kDueSlack = 1e-9;

// For std::push_heap's max-heap: the soonest due, then the first made, on top.
template <class Node>
bool comesLater(const Node& a, const Node& b) {
    return a.due != b.due ? a.due > b.due : a.sequence > b.sequence;
}

// The root counts as being under itself.
bool isUnder(const GameObject& object, const GameObject& root) {
    for (const GameObject* o = &object; o; o = o->parent()) {
        if (o == &root) return true;
    }
    return false;
}

}  // namespace

Scheduler::~Scheduler() = default;

// The caller must still set the due time and schedule the entry, or, for a routine, run it to its
// first wait.
Scheduler::Entry& Scheduler::add(Component& owner, std::string_view name) {
    // A spent entry is reused as it is (its name keeps its buffer).
    if (spare_.empty()) {
        // Each block as large as all before it: a ride whose routines keep adding up
        // grows the pool ever more rarely.
        const std::size_t block = std::max<std::size_t>(64, capacity_);
        // Blocks are never moved or freed while the scheduler lives, so entry pointers and
        // references stay good as the pool grows. Starting empty, the block sizes run 64, 64, 128,
        // 256.
        blocks_.push_back(std::make_unique<Entry[]>(block));
        Entry* first = blocks_.back().get();
        capacity_ += block;
        spare_.reserve(capacity_);
        // Pushed in reverse, so the block's first entry is handed out first.
        for (std::size_t i = block; i-- > 0;) {
            // Room for a long method name now, so reusing the entry later allocates nothing.
            first[i].name.reserve(31);
            spare_.push_back(&first[i]);
        }
        // The lists get their room together with the entries. The heap gets more because it also
        // holds stale nodes, up to the limit at which purge() rebuilds it.
        entries_.reserve(capacity_);
        due_.reserve(capacity_);
        dying_.reserve(capacity_);
        heap_.reserve(capacity_ * 2 + 64);
        held_.reserve(capacity_);
    }
    Entry* e = spare_.back();
    spare_.pop_back();
    e->due = 0.0;
    e->period = 0.0;
    e->notBeforeFrame = 0;
    e->repeating = false;
    e->isRoutine = false;
    e->dead = false;
    e->running = false;
    e->owner = Ref<Component>(owner);
    ++owner.scheduled_;
    e->name.assign(name);
    // A fresh number for each use: a heap node left from the entry's earlier life no longer
    // matches it.
    e->sequence = ++sequence_;
    e->queuedForPurge = false;
    // Remembering its index lets purge() take the entry out without a search.
    e->slot = entries_.size();
    entries_.push_back(e);
    return *e;
}

// The node copies the due time and sequence, so runDue() can tell later whether it still speaks
// for the entry.
void Scheduler::schedule(Entry& e) {
    heap_.push_back({e.due, e.sequence, &e});
    std::push_heap(heap_.begin(), heap_.end(), comesLater<DueNode>);
}

// The entry stays in entries_ until purge(). A running routine keeps its frame, since a coroutine
// must not be destroyed while it executes; resumeRoutine() calls this again once it has returned.
// Repeated calls queue the entry only once.
void Scheduler::kill(Entry& e) {
    e.dead = true;
    if (!e.running) e.routine.reset();
    if (!e.queuedForPurge) {
        e.queuedForPurge = true;
        dying_.push_back(&e);
    }
}

// A negative first delay counts as zero, and a period of zero or less means a single call. Unlike
// a routine, a timer has no frame to wait for: one with no delay made during update is called in
// the same frame's pass.
void Scheduler::invokeRepeating(Component& owner, std::string_view method, double firstDelay, double period) {
    if (!owner.hasMethod(method)) {
        programmingError("unknown method \"" + std::string(method) + "\" for a timer");
        return;
    }
    Entry& e = add(owner, method);
    e.due = time_.time() + std::max(0.0, firstDelay);
    e.period = period;
    e.repeating = period > 0.0;
    e.notBeforeFrame = 0;
    schedule(e);
}

void Scheduler::invoke(Component& owner, std::string_view method, double delay) {
    invokeRepeating(owner, method, delay, 0.0);
}

void Scheduler::cancel(const Component& owner) {
    // The count covers every entry not yet purged, dead ones too, so zero proves there is nothing
    // to find.
    if (owner.scheduled_ == 0) return;
    for (auto& e : entries_) {
        if (!e->isRoutine && e->owner.get() == &owner) kill(*e);
    }
}

void Scheduler::cancel(const Component& owner, std::string_view method) {
    for (auto& e : entries_) {
        if (!e->isRoutine && e->name == method && e->owner.get() == &owner) kill(*e);
    }
}

// A one-shot timer still counts while its own method runs, because it is killed only after the
// call returns.
bool Scheduler::isInvoking(const Component& owner, std::string_view method) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const auto& e) {
        return !e->dead && !e->isRoutine && e->name == method && e->owner.get() == &owner;
    });
}

void Scheduler::startRoutine(Component& owner, std::string_view name) {
    // Only this overload checks that the object is active; the one given a ready-made Routine
    // starts it regardless.
    if (!owner.gameObject().activeInHierarchy()) {
        debugLog("routine \"", name, "\" not started: object \"", owner.gameObject().name(), "\" is inactive");
        return;
    }
    Routine r = owner.makeRoutine(name);
    if (!r.valid()) {
        programmingError("unknown routine \"" + std::string(name) + "\"");
        return;
    }
    begin(owner, name, std::move(r));
}

void Scheduler::startRoutine(Component& owner, std::string name, Routine routine) {
    begin(owner, name, std::move(routine));
}

void Scheduler::begin(Component& owner, std::string_view name, Routine routine) {
    Entry& e = add(owner, name);
    e.isRoutine = true;
    e.routine = std::move(routine);
    // Runs up to the first co_await before returning, so a routine that never waits is already
    // over here.
    resumeRoutine(e);
}

void Scheduler::resumeRoutine(Entry& e) {
    e.running = true;
    const double waitSeconds = e.routine.resume();
    e.running = false;
    // The routine may have been stopped from inside itself; with running now false, this kill()
    // can destroy its frame.
    if (e.dead || e.routine.done()) {
        kill(e);
        return;
    }
    // The wait counts from now, not from the old due time: wait(1) reached at 10.3 ends at 11.3.
    // The frame limit makes even a wait of zero last until the next frame, though its due time has
    // already come.
    e.due = time_.time() + waitSeconds;
    e.notBeforeFrame = frame_ + 1;
    schedule(e);
}

void Scheduler::stopRoutine(const Component& owner, std::string_view name) {
    for (auto& e : entries_) {
        if (e->isRoutine && e->name == name && e->owner.get() == &owner) {
            kill(*e);
        }
    }
}

void Scheduler::stopAllRoutines(const Component& owner) {
    if (owner.scheduled_ == 0) return;
    for (auto& e : entries_) {
        if (e->isRoutine && e->owner.get() == &owner) {
            kill(*e);
        }
    }
}

// Ends the routines of the object and of everything below it; timers there keep running.
void Scheduler::endRoutinesUnder(const GameObject& root) {
    for (auto& e : entries_) {
        if (!e->isRoutine || e->dead) continue;
        Component* c = e->owner.get();
        if (c && isUnder(c->gameObject(), root)) {
            kill(*e);
        }
    }
}

std::size_t Scheduler::runningRoutines(const Component& owner, std::string_view name) const {
    return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(), [&](const auto& e) {
        return e->isRoutine && !e->dead && e->name == name && e->owner.get() == &owner;
    }));
}

void Scheduler::dropOwner(const Component& owner) {
    // Most components never schedule anything: their removal costs no scan.
    if (owner.scheduled_ == 0) return;
    // Timers and routines both go, unlike in cancel() and stopAllRoutines(), which each end one
    // kind.
    for (auto& e : entries_) {
        if (e->owner.get() == &owner) {
            kill(*e);
        }
    }
}

void Scheduler::runDue() {
    // Holds off purge(), so no entry collected below is given back and reused before its turn.
    ++passDepth_;
    const double now = time_.time();
    // Everything due now, taken off in due order; what this pass adds or moves on waits for the next.
    due_.clear();
    while (!heap_.empty() && heap_.front().due <= now + kDueSlack) {
        std::pop_heap(heap_.begin(), heap_.end(), comesLater<DueNode>);
        const DueNode n = heap_.back();
        heap_.pop_back();
        Entry* e = n.entry;
        // Skips stale nodes: the entry was reused, killed, or moved to another due time since the
        // node was pushed.
        if (e->sequence != n.sequence || e->dead || e->due != n.due) continue;
        if (e->running || frame_ < e->notBeforeFrame) {
            // Set aside until the loop is over; pushed back at once, the node would come straight
            // to the top again and the loop would not end.
            held_.push_back(n);
            continue;
        }
        due_.push_back(e);
    }
    for (const DueNode& n : held_) {
        heap_.push_back(n);
        std::push_heap(heap_.begin(), heap_.end(), comesLater<DueNode>);
    }
    held_.clear();
    for (Entry* e : due_) {
        // An earlier call in this same pass may have killed it.
        if (e->dead) continue;
        Component* owner = e->owner.get();
        if (!owner) {
            kill(*e);
            continue;
        }
        if (e->isRoutine) {
            resumeRoutine(*e);
            continue;
        }
        owner->callMethod(e->name);
        if (e->dead) continue;  // cancelled by the call itself
        if (e->repeating) {
            // Counted from the old due time, so late frames do not add up: due at 2.0 with a
            // period of 0.5 and called at 2.01, it is next due at 2.5. However late it is, it gets
            // one call per pass.
            e->due += e->period;
            schedule(*e);
        } else {
            kill(*e);
        }
    }
    due_.clear();
    --passDepth_;
    purge();
}

void Scheduler::purge() {
    if (passDepth_ > 0) return;
    std::size_t kept = 0;
    for (Entry* e : dying_) {
        if (e->running) {  // a routine ended from inside itself: given back once it returns
            dying_[kept++] = e;
            continue;
        }
        e->routine.reset();
        if (Component* owner = e->owner.get()) --owner->scheduled_;
        e->owner = {};
        e->queuedForPurge = false;
        // The last entry fills the gap, which also works when the two are the same. This breaks
        // creation order, so liveEntries() sorts by sequence.
        Entry* last = entries_.back();
        entries_[e->slot] = last;
        last->slot = e->slot;
        entries_.pop_back();
        spare_.push_back(e);
    }
    dying_.resize(kept);
    // Stale nodes of cancelled entries wait for their due time; many of them, and the heap starts afresh.
    if (heap_.size() > 2 * entries_.size() + 64) {
        // With 10 entries this happens above 84 nodes; afterwards each live entry has exactly one.
        heap_.clear();
        for (Entry* e : entries_) {
            if (!e->dead) heap_.push_back({e->due, e->sequence, e});
        }
        std::make_heap(heap_.begin(), heap_.end(), comesLater<DueNode>);
    }
}

std::vector<Scheduler::EntryState> Scheduler::liveEntries() const {
    std::vector<EntryState> out;
    for (const auto& e : entries_) {
        const Component* owner = e->owner.get();
        if (e->dead || !owner) continue;
        out.push_back({owner, e->name, e->due, e->period, e->sequence, e->repeating, e->isRoutine});
    }
    std::sort(out.begin(), out.end(), [](const EntryState& a, const EntryState& b) { return a.sequence < b.sequence; });
    return out;
}

std::size_t Scheduler::timerCount() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return !e->dead && e->owner && !e->isRoutine; }));
}

std::size_t Scheduler::routineCount() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return !e->dead && e->owner && e->isRoutine; }));
}

}  // namespace engine
