/*
 * Lets a component's methods be called by string. Both callMethod() and makeRoutine() look the
 * name up in T's compile-time table; a plain method runs at once, a routine is either started or
 * returned as a new instance. T must be the deriving class itself, or the casts to T would be
 * invalid.
 */
#pragma once
// Behaviour<T>: a component whose class declares one table of its methods by
// name, used by timers, routines started by name and messages:
//   static constexpr auto methods = MethodTable{
//       method("waitanddestroy", &Destroyer::waitanddestroy),
//   };

#include <array>
#include <string_view>

#include "platform/core/component.hpp"

namespace engine {

// The method() overloads set exactly one of the two pointers, chosen by the function's return
// type.
template <class T>
struct MethodEntry {
    std::string_view name;
    void (T::*call)() = nullptr;
    Routine (T::*routine)() = nullptr;
};

template <class T>
constexpr MethodEntry<T> method(std::string_view name, void (T::*f)()) {
    return {name, f, nullptr};
}

template <class T>
constexpr MethodEntry<T> method(std::string_view name, Routine (T::*f)()) {
    return {name, nullptr, f};
}

template <class T, std::size_t N>
struct MethodTable {
    std::array<MethodEntry<T>, N> entries;

    // Searches in order, so the first of two equal names wins.
    constexpr const MethodEntry<T>* find(std::string_view name) const {
        for (const auto& e : entries) {
            if (e.name == name) return &e;
        }
        return nullptr;
    }
};

// Works out N from the arguments, so a table of two entries gets N = 2 without writing it.
template <class T, class... Rest>
MethodTable(MethodEntry<T>, Rest...) -> MethodTable<T, 1 + sizeof...(Rest)>;

template <class T>
class Behaviour : public Component {
public:
    bool hasMethod(std::string_view name) const override { return entry(name) != nullptr; }

    bool callMethod(std::string_view name) override {
        const MethodEntry<T>* e = entry(name);
        if (!e) return false;
        if (e->call) {
            (static_cast<T*>(this)->*(e->call))();
        } else {
            startCoroutine(name);
        }
        return true;
    }

    Routine makeRoutine(std::string_view name) override {
        const MethodEntry<T>* e = entry(name);
        // A plain method gives the same invalid routine as an unknown name.
        if (!e || !e->routine) return {};
        return (static_cast<T*>(this)->*(e->routine))();
    }

private:
    static const MethodEntry<T>* entry(std::string_view name) {
        // A class without a table still compiles and finds no names. A private table counts as
        // missing as well, because the test respects access.
        if constexpr (requires { T::methods; }) {
            return T::methods.find(name);
        } else {
            return nullptr;
        }
    }
};

}  // namespace engine
