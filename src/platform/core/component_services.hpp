#pragma once
// Template members of Component that need the service registry.

#include "platform/core/component.hpp"
#include "platform/core/services.hpp"

namespace engine {

ServiceRegistry& servicesOf(const Engine& engine);

template <class S>
S& Component::service() const {
    return servicesOf(engine()).get<S>();
}

template <class S>
S* Component::findService() const {
    return servicesOf(engine()).find<S>();
}

}  // namespace engine
