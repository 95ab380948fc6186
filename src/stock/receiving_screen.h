// The receiving screen on the general page: the supplier's choice, the lines of the delivery
// under way, its running totals, and the entry row where each ISBN is scanned or typed.
#pragma once

#include <string>
#include <string_view>

#include "deliveries/delivery_file.h"
#include "platform/keys.h"

namespace qm::shell {
class Program;
}

namespace qm::stock {

// The general page's fields the receiving screen uses.
inline constexpr int kEntryLabelField = 18;   // label of the first entry
inline constexpr int kEntryField = 19;        // the ISBN, the supplier or the quantity
inline constexpr int kSecondLabelField = 20;  // label of the second entry
inline constexpr int kSecondField = 21;       // the cost of one copy
inline constexpr int kPromptField = 16;

// The delivery under way as the screen shows it: its lines and the line last scanned or typed.
struct Receiving {
  deliveries::DeliveryUnderWay delivery;
  int current = -1;  // the index of the line last scanned or typed, -1 for none
};

// Paints the general page with the delivery: the supplier, up to eleven lines (the line last
// touched among them), the totals, and the prompt for the next ISBN.
void ShowDelivery(shell::Program& program, const Receiving& receiving);

// The text without its leading and trailing blanks.
std::string Trimmed(std::string_view text);

// A message on the prompt line, with a bell; it stays until the prompt line is written again.
void TellOnPromptLine(shell::Program& program, std::string_view message);

// The supplier of a new delivery: the sources on file listed (the first 24 by name), then one
// chosen by its number or typed. Empty when the clerk left (Esc, or a key the classifier took:
// *ending has the key).
std::string ChooseSupplier(shell::Program& program, platform::Key* ending);

}  // namespace qm::stock
