// The edit loop of Add and Change: fields 1-13 of the current customer, one at a time.
#include <string>

#include "customers/customer_commands.h"
#include "customers/customer_display.h"
#include "customers/scanned_code.h"
#include "platform/keys.h"
#include "records/customer_record.h"
#include "records/text.h"

namespace qm::customers {
namespace {

constexpr int kLastField = records::kCustomerFieldCount;
constexpr platform::Key kBlankFieldKey = platform::Key::Alt('D');  // blanks the field being edited

constexpr std::string_view kEditPrompt =
    "   ENTER CHANGES  [Up] [Down]  [PgUp] [Alt-D]   [F0] to save   [ESC] to quit  ";

constexpr std::string_view kScannedNameMessage =
    "  A customer's name cannot be an ISBN or a barcode: type the customer's name";

bool StartsWithBlank(const std::string& name) { return name.empty() || name[0] == ' '; }

}  // namespace

EditResult EditCustomerFields(shell::Program& p) {
  int field = 1;
  bool refused = false;  // a name was refused and the command line says why
  for (;;) {
    if (!refused) p.screen.PutField(kEditPrompt, kCommandLineField);
    refused = false;
    std::string& text = p.CustomerFields.Field(field);
    std::string edited(records::kCustomerFieldWidths[field - 1], ' ');
    const platform::Key key = p.screen.EditField(edited, text, field);
    text = edited;

    if (key == platform::key::kEsc) {
      p.CustomerFields = records::CustomerFields::Blank();
      return EditResult::kUnsaved;
    }

    // A customer always has a name that starts with a character: until it has one, every key
    // but Esc leaves the clerk on the same field.
    const std::string& name = p.CustomerFields.Field(1);
    if (StartsWithBlank(name)) {
      p.console().Bell();
      if (records::IsBlank(name)) p.console().Bell();
      continue;
    }
    // Nor is a customer ever stored under a book's ISBN or another barcode (a scanner's code
    // typed into the name): the clerk is told and stays on the field.
    if (ReadScannedCode(name).kind != ScannedKind::kNone) {
      p.console().Bell();
      p.screen.PutField(kScannedNameMessage, kCommandLineField);
      refused = true;
      continue;
    }

    if (key == platform::key::kEnter) {
      if (field == kLastField) return EditResult::kSaved;
      ++field;
    } else if (key == kBlankFieldKey) {
      text.assign(records::kCustomerFieldWidths[field - 1], ' ');
    } else if (key == platform::key::kDown) {
      if (field < kLastField) ++field;
    } else if (key == platform::key::kUp) {
      if (field > 1) --field;
    } else if (key == platform::key::kPgUp) {
      field = 1;
    } else if (key == platform::key::kF10) {
      return EditResult::kSaved;
    }
    // Tab, PgDn and the other keys: the same field again.
  }
}

}  // namespace qm::customers
