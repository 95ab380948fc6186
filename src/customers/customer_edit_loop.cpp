// The edit loop of Add and Change: fields 1-13 of the current customer, one at a time.
#include <string>

#include "customers/customer_commands.h"
#include "customers/customer_display.h"
#include "platform/keys.h"
#include "records/customer_record.h"
#include "records/text.h"

namespace qm::customers {
namespace {

constexpr int kLastField = records::kCustomerFieldCount;
constexpr int kAltD = 32;  // scan code of Alt-D: blanks the field being edited

constexpr std::string_view kEditPrompt =
    "   ENTER CHANGES  [Up] [Down]  [PgUp] [Alt-D]   [F0] to save   [ESC] to quit  ";

bool StartsWithBlank(const std::string& name) { return name.empty() || name[0] == ' '; }

}  // namespace

EditResult EditCustomerFields(shell::Program& p) {
  p.screen.PutField(kEditPrompt, kCommandLineField);
  int field = 1;
  for (;;) {
    std::string& text = p.customerFields.Field(field);
    std::string edited(records::kCustomerFieldWidths[field - 1], ' ');
    const int key = p.screen.EditField(edited, text, field);
    text = edited;

    if (key == platform::kEsc) {
      p.customerFields = records::CustomerFields::Blank();
      return EditResult::kUnsaved;
    }

    // A customer always has a name that starts with a character: until it has one, every key
    // but Esc leaves the clerk on the same field.
    const std::string& name = p.customerFields.Field(1);
    if (StartsWithBlank(name)) {
      p.console().Bell();
      if (records::IsBlank(name)) p.console().Bell();
      continue;
    }

    switch (key) {
      case platform::kEnter:
        if (field == kLastField) return EditResult::kSaved;
        ++field;
        break;
      case kAltD:
        text.assign(records::kCustomerFieldWidths[field - 1], ' ');
        break;
      case platform::scan::kDown:
        if (field < kLastField) ++field;
        break;
      case platform::scan::kUp:
        if (field > 1) --field;
        break;
      case platform::scan::kPgUp:
        field = 1;
        break;
      case platform::scan::kF10:
        return EditResult::kSaved;
      default:
        break;  // Tab, PgDn and the other keys: the same field again
    }
  }
}

}  // namespace qm::customers
