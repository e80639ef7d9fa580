#pragma once
// The engine's services by type (physics world, settings store, input, audio...),
// so the core needs to know none of them.

#include <typeindex>
#include <unordered_map>

namespace engine {

// Asking for a service nobody provided is a programming error: one log line, then
// the program stops (there is nothing to hand back).
[[noreturn]] void missingService(const char* typeName);

class ServiceRegistry {
public:
    template <class S>
    void provide(S& service) {
        services_[std::type_index(typeid(S))] = &service;
    }
    template <class S>
    void remove() {
        services_.erase(std::type_index(typeid(S)));
    }
    template <class S>
    S* find() const {
        auto it = services_.find(std::type_index(typeid(S)));
        return it == services_.end() ? nullptr : static_cast<S*>(it->second);
    }
    template <class S>
    S& get() const {
        S* s = find<S>();
        if (!s) missingService(typeid(S).name());
        return *s;
    }

private:
    std::unordered_map<std::type_index, void*> services_;
};

}  // namespace engine
