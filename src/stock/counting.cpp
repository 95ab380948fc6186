// Counting the shelves (stock menu, options 2 to 4).
#include "shell/program.h"
#include "stock/stock.h"

namespace qm::stock {

void CountShelves(shell::Program& program) { static_cast<void>(program); }
void CountReport(shell::Program& program) { static_cast<void>(program); }
void ApplyCount(shell::Program& program) { static_cast<void>(program); }

}  // namespace qm::stock
