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

bool isUnder(const GameObject& object, const GameObject& root) {
    for (const GameObject* o = &object; o; o = o->parent()) {
        if (o == &root) return true;
    }
    return false;
}

}  // namespace

Scheduler::~Scheduler() = default;

Scheduler::Entry& Scheduler::add(Component& owner, std::string_view name) {
    // A spent entry is reused as it is (its name keeps its buffer).
    if (spare_.empty()) {
        constexpr std::size_t kBlock = 64;
        blocks_.push_back(std::make_unique<Entry[]>(kBlock));
        Entry* block = blocks_.back().get();
        spare_.reserve(spare_.size() + kBlock);
        for (std::size_t i = kBlock; i-- > 0;) spare_.push_back(&block[i]);
        entries_.reserve(blocks_.size() * kBlock);
        due_.reserve(blocks_.size() * kBlock);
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
    e->sequence = ++sequence_;
    entries_.push_back(e);
    return *e;
}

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
}

void Scheduler::invoke(Component& owner, std::string_view method, double delay) {
    invokeRepeating(owner, method, delay, 0.0);
}

void Scheduler::cancel(const Component& owner) {
    if (owner.scheduled_ == 0) return;
    for (auto& e : entries_) {
        if (!e->isRoutine && e->owner.get() == &owner) e->dead = true;
    }
}

void Scheduler::cancel(const Component& owner, std::string_view method) {
    for (auto& e : entries_) {
        if (!e->isRoutine && e->name == method && e->owner.get() == &owner) e->dead = true;
    }
}

bool Scheduler::isInvoking(const Component& owner, std::string_view method) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const auto& e) {
        return !e->dead && !e->isRoutine && e->name == method && e->owner.get() == &owner;
    });
}

void Scheduler::startRoutine(Component& owner, std::string_view name) {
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
    resumeRoutine(e);
}

void Scheduler::resumeRoutine(Entry& e) {
    e.running = true;
    const double waitSeconds = e.routine.resume();
    e.running = false;
    if (e.dead || e.routine.done()) {
        e.dead = true;
        e.routine.reset();
        return;
    }
    e.due = time_.time() + waitSeconds;
    e.notBeforeFrame = frame_ + 1;
}

void Scheduler::stopRoutine(const Component& owner, std::string_view name) {
    for (auto& e : entries_) {
        if (e->isRoutine && e->name == name && e->owner.get() == &owner) {
            e->dead = true;
            if (!e->running) e->routine.reset();
        }
    }
}

void Scheduler::stopAllRoutines(const Component& owner) {
    if (owner.scheduled_ == 0) return;
    for (auto& e : entries_) {
        if (e->isRoutine && e->owner.get() == &owner) {
            e->dead = true;
            if (!e->running) e->routine.reset();
        }
    }
}

void Scheduler::endRoutinesUnder(const GameObject& root) {
    for (auto& e : entries_) {
        if (!e->isRoutine || e->dead) continue;
        Component* c = e->owner.get();
        if (c && isUnder(c->gameObject(), root)) {
            e->dead = true;
            if (!e->running) e->routine.reset();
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
    for (auto& e : entries_) {
        if (e->owner.get() == &owner) {
            e->dead = true;
            if (!e->running) e->routine.reset();
        }
    }
}

void Scheduler::runDue() {
    ++passDepth_;
    const double now = time_.time();
    due_.clear();
    for (auto& e : entries_) {
        if (!e->dead && !e->running && e->due <= now + kDueSlack && frame_ >= e->notBeforeFrame) {
            due_.push_back(e);
        }
    }
    std::sort(due_.begin(), due_.end(), [](const Entry* a, const Entry* b) {
        return a->due != b->due ? a->due < b->due : a->sequence < b->sequence;
    });
    for (Entry* e : due_) {
        if (e->dead) continue;
        Component* owner = e->owner.get();
        if (!owner) {
            e->dead = true;
            continue;
        }
        if (e->isRoutine) {
            resumeRoutine(*e);
            continue;
        }
        owner->callMethod(e->name);
        if (e->dead) continue;  // cancelled by the call itself
        if (e->repeating) {
            e->due += e->period;
        } else {
            e->dead = true;
        }
    }
    due_.clear();
    --passDepth_;
    purge();
}

void Scheduler::purge() {
    if (passDepth_ > 0) return;
    auto kept = entries_.begin();
    for (auto& e : entries_) {
        if ((e->dead && !e->running) || !e->owner) {
            e->routine.reset();
            if (Component* owner = e->owner.get()) --owner->scheduled_;
            e->owner = {};
            spare_.push_back(e);
        } else {
            *kept++ = e;
        }
    }
    entries_.erase(kept, entries_.end());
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
        std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return !e->dead && !e->isRoutine; }));
}

std::size_t Scheduler::routineCount() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return !e->dead && e->isRoutine; }));
}

}  // namespace engine
