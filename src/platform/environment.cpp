/*
 * Hands back getenv's own pointer, which callers must not free.
 */
#include "platform/environment.h"

#include <cstdlib>

namespace qm::platform {

const char* EnvironmentValue(const char* name) { return std::getenv(name); }

}  // namespace qm::platform
