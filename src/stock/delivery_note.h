// The delivery note printed when a delivery is finished: the supplier, the day, every line with
// its quantity, cost and amount, and the totals, 40 characters a line as the receipts are.
#pragma once

#include <string>
#include <vector>

#include "deliveries/delivery_file.h"

namespace qm::shell {
class Program;
}

namespace qm::stock {

// The note's lines for a finished entry, under the shop's business name.
std::vector<std::string> DeliveryNoteLines(const deliveries::DeliveryEntry& finished,
                                           const std::string& business_name);

// Prints the note on the program's printer as one job ("delivery note N").
void PrintDeliveryNote(shell::Program& program, const deliveries::DeliveryEntry& finished);

}  // namespace qm::stock
