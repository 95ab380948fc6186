// The process's environment variables, read in one place for the settings and the printer.
#pragma once

namespace qm::platform {

// The value of the environment variable `name`, or null when it is not set.
const char* EnvironmentValue(const char* name);

}  // namespace qm::platform
