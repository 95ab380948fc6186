// The activity table of the finished program: which procedure each function key runs and the
// start-up steps. Built in its own library above the activity layers, so that the shell itself
// stays below them.
#pragma once

#include "shell/program.h"

namespace qm::app {

// F1..F10 and the start-up steps as the program runs them.
shell::Activities StandardActivities();

}  // namespace qm::app
