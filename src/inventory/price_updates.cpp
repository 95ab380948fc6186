// Price updates (F8, and option 3 of the utilities): an ISBN, then the item's cost, sell price,
// sale price and quantity on hand edited in that order, and the item rewritten in place. The keys
// of the item never change here, so no index is touched.
#include <string>

#include "inventory/inventory.h"
#include "inventory/inventory_store.h"
#include "inventory/isbn_field.h"
#include "records/inventory_record.h"
#include "records/text.h"
#include "shell/classify_key.h"
#include "shell/one_change.h"
#include "shell/program.h"

namespace qm::inventory {

namespace {

namespace scan = platform::scan;

const std::string kIsbnPrompt =
    std::string(13, ' ') + "Enter ISBN number Then various Costs     [F1] to [F9]";
constexpr int kCommandLine = 26;
// The four members edited, in this order: Cost, Sell Price, Sale Price, Qty On Hand.
constexpr int kEditedFields[] = {6, 7, 8, 10};

// The key the classifier is given for the key that ended the ISBN entry: a function key as
// itself, Alt-H as H, Esc as Esc, anything else as no key at all.
platform::Key KeyToClassify(platform::Key key) {
  if (shell::IsFunctionKey(key) || key == platform::key::kEsc) return key;
  if (key == platform::Key::Alt('H')) return platform::Key::Character('H');
  return {};
}

// The record with the four edited members written back: positions 1-124 as read, then cost,
// sell price, sale price, the note as read and the quantity on hand, then positions 217-233.
std::string Rewritten(const std::string& record, const records::ItemFields& fields) {
  std::string text = records::FitText(record, records::kInventoryRecordLength);
  return text.substr(0, 124) + fields.Field(6) + fields.Field(7) + fields.Field(8) +
         fields.Field(9) + fields.Field(10) + text.substr(216);
}

}  // namespace

void PriceUpdates(shell::Program& program) {
  InventoryStore store(program);
  screen::ScreenEngine& screen = program.screen;
  bool refused = false;  // the last ISBN was refused and the command line says why
  for (;;) {
    // The ISBN, typed or scanned.
    if (!refused) {
      screen.ShowScreen(screen::kInventoryScreen);
      screen.PutField(kIsbnPrompt, kCommandLine);
    }
    refused = false;
    const IsbnInput input = EditIsbnField(store, "");
    platform::Key key = KeyToClassify(input.key);
    if (shell::ClassifyKey(program, key)) return;
    // After the help screen the item goes on the inventory screen again.
    if (shell::IsHelpKey(key)) screen.ShowScreen(screen::kInventoryScreen);

    // The item. An entry that is no key is refused, and the ISBN asked again.
    if (input.entry.reading != records::IsbnReading::kKey) {
      RefuseIsbn(store, input.entry.reading);
      refused = true;
      continue;
    }
    std::string isbn = input.entry.key;
    std::string record;
    if (store.FindRecord(records::IsbnIndex, isbn, record) != StoreStatus::kOk) {
      store.Beep();
      continue;
    }
    records::ItemFields fields = records::UnpackItem(record);
    for (int i = 1; i <= records::kItemFieldCount; ++i) screen.PutField(fields.Field(i), i);

    // The four edits, whatever key ends each of them.
    for (int field : kEditedFields) {
      std::string edited(fields.Field(field).size(), ' ');
      // All four hold numbers: a figure typed over one replaces it whole.
      screen.EditField(edited, fields.Field(field), field, screen::FirstKey::kReplaces);
      fields.Field(field) = edited;
    }

    // The rewrite in place, one change of its own: the item found is the data file's current
    // record. A rewrite that is not on file has been shown; the next ISBN is asked for all the
    // same, and the item keeps its old members.
    std::string rewritten = Rewritten(record, fields);
    const shell::ChangeEnd end =
        shell::MakeChange(program, [&] { return store.Report(store.UpdateRecord(rewritten)); });
    if (end == shell::ChangeEnd::kNotKept) store.Report(program.status);
  }
}

}  // namespace qm::inventory
