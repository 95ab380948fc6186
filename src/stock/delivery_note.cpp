// The delivery note.
#include "stock/delivery_note.h"

#include "records/money.h"
#include "records/text.h"
#include "shell/printer_output.h"
#include "shell/program.h"
#include "stock/receiving_screen.h"

namespace qm::stock {

namespace {

// Lays a finished delivery out as lines of text, then prints them one by one as a named job. Each
// line's amount is worked out here in cents, while the copies and the total cost are taken from
// the entry as they stand, not added up again.
constexpr size_t kNoteWidth = 40;
constexpr size_t kTitleIndent = 2;
constexpr size_t kAmountColumn = 29;  // where the amounts of the lines begin

std::string Rule() { return std::string(kNoteWidth, '-'); }

}  // namespace

std::vector<std::string> DeliveryNoteLines(const deliveries::DeliveryEntry& finished,
                                           const std::string& business_name) {
  std::vector<std::string> lines;
  // A business name never set up starts with byte 0: the note then has no name line.
  const std::string name = Trimmed(business_name.substr(0, business_name.find('\0')));
  // FitText cuts a long name to the note's width; trimming then takes off the blanks it pads a
  // short one with.
  if (!name.empty()) lines.push_back(Trimmed(records::FitText(name, kNoteWidth)));
  lines.push_back("DELIVERY NOTE No. " + std::to_string(finished.delivery));
  lines.push_back("Supplier: " + Trimmed(finished.supplier));
  lines.push_back("Received: " + finished.date + " " + finished.time);
  lines.push_back(Rule());
  lines.push_back("ISBN         Qty       Cost     Amount");
  for (const deliveries::DeliveryLine& line : finished.lines) {
    // The widths 10, 6, 2, 9 and 2 add up to 29, which is kAmountColumn, so the total at the foot
    // stands under these amounts. A change of width here also needs the heads and that constant
    // changed.
    lines.push_back(records::FitText(line.isbn, 10) + records::RightAlign(line.quantity, 6) + "  " +
                    records::Money9(line.costCents) + "  " +
                    records::Money9(line.quantity * line.costCents));
    // The title has a line of its own, cut to 38 characters so that the indent of 2 keeps it
    // within 40.
    lines.push_back(std::string(kTitleIndent, ' ') +
                    Trimmed(records::FitText(line.title, kNoteWidth - kTitleIndent)));
  }
  lines.push_back(Rule());
  lines.push_back("Lines " + std::to_string(finished.lines.size()) + "   Copies " +
                  std::to_string(finished.copies));
  lines.push_back(records::FitText("Cost of the delivery", kAmountColumn) +
                  records::Money9(finished.costCents));
  return lines;
}

void PrintDeliveryNote(shell::Program& program, const deliveries::DeliveryEntry& finished) {
  platform::Printer& printer = program.printer();
  printer.NameJob("delivery note " + std::to_string(finished.delivery));
  for (const std::string& line : DeliveryNoteLines(finished, program.config.BusinessName)) {
    shell::PrintLine(printer, line);
  }
  shell::PrintLine(printer);
}

}  // namespace qm::stock
