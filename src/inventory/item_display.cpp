// Showing the current item: its thirteen fields and the twelve-row list in title order.
#include <string>

#include "inventory/entry_state.h"
#include "records/text.h"
#include "shell/program.h"

namespace qm::inventory {

using records::NameIndex;

std::string ListLine(const std::string& record) {
  const std::string text = records::FitText(record, records::kInventoryRecordLength);
  return text.substr(0, 10) + "  " + text.substr(10, 51) + "  " + text.substr(211, 5);
}

namespace {

void PutItemFields(screen::ScreenEngine& screen, const records::ItemFields& fields) {
  for (int i = 1; i <= records::kItemFieldCount; ++i) screen.PutField(fields.Field(i), i);
}

}  // namespace

void ShowCurrentItem(InventoryStore& store, EntryState& state) {
  screen::ScreenEngine& screen = store.program().screen;

  // The fields.
  state.fields = records::UnpackItem(state.record);
  PutItemFields(screen, state.fields);

  // The list: the current item, then the items after it until the rows are full or the index
  // ends.
  const std::string remembered = NameKeyOf(state.record);
  std::string row_record = state.record;
  std::string key;
  for (int row = kFirstListRow; row <= kLastListRow; ++row) {
    screen.PutField(ListLine(row_record), row);
    if (store.GetNext(NameIndex, key, row_record) != StoreStatus::kOk) {
      for (int blank = row + 1; blank <= kLastListRow; ++blank) screen.ClearField(blank);
      break;
    }
  }

  // Back to the first listed item.
  key = remembered;
  std::string found;
  if (store.FindRecord(NameIndex, key, found) == StoreStatus::kOk) {
    state.record = found;
    return;
  }
  StoreStatus status = store.GetFirst(NameIndex, key, state.record);
  if (status == StoreStatus::kEmptyFile) state.record = NoItem();
  if (!store.ReportUnlessShown(status) &&
      store.program().screen.CurrentScreen() == screen::kInventoryScreen) {
    // The message painted the stored picture over the fields: show the item again. With the
    // index failing there is nothing after it to list.
    state.fields = records::UnpackItem(state.record);
    PutItemFields(screen, state.fields);
    screen.PutField(ListLine(state.record), kFirstListRow);
    for (int blank = kFirstListRow + 1; blank <= kLastListRow; ++blank) screen.ClearField(blank);
  }
}

void RestorePosition(InventoryStore& store, EntryState& state) {
  if (!IsItem(state.record)) return;
  std::string key = NameKeyOf(state.record);
  std::string found;
  // Nothing is shown here: the status stays in program.status for the caller's own message.
  static_cast<void>(store.FindRecord(NameIndex, key, found));
}

}  // namespace qm::inventory
