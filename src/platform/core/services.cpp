/*
 * Reports the type name, then aborts, so ServiceRegistry::get never dereferences a null pointer.
 */
#include "platform/core/services.hpp"

#include <cstdlib>
#include <string>

#include "platform/log/log.hpp"

namespace engine {

void missingService(const char* typeName) {
    programmingError(std::string("service not provided: ") + typeName);
    std::abort();
}

}  // namespace engine
