// Receiving a delivery (stock menu, option 1).
#include "shell/general_page.h"
#include "shell/program.h"
#include "stock/stock.h"

namespace qm::stock {

void ReceiveDelivery(shell::Program& program) { static_cast<void>(program); }

}  // namespace qm::stock
