// A visible stand-in for an activity that is not built yet.
#pragma once

#include <string_view>

namespace qm::shell {

class Program;

// Shows the general page with the activity's name and waits: a function key, Esc or Alt-Q
// leaves through ClassifyKey, H or Alt-H shows help and then the page again, any other key
// sounds the bell.
void Placeholder(Program& program, std::string_view name);

}  // namespace qm::shell
