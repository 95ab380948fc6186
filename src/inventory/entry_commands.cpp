// Add, Change, Delete, Find, Get and the cursor moves of the inventory entry screen.
#include "inventory/entry_commands.h"

#include <string>

#include "inventory/isbn_field.h"
#include "records/text.h"
#include "shell/program.h"

namespace qm::inventory {

namespace {

using records::IsbnIndex;
using records::NameIndex;

constexpr const char* kDeleteQuestion = "Are You SURE You Want To Delete This Record? (Y) ";
constexpr const char* kFindPrompt = "Enter  NAME  to FIND";
constexpr const char* kGetPrompt = "Enter ISBN #  to GET";
constexpr const char* kNotFound = "Record Not Found...Press Any Key To Continue";

screen::ScreenEngine& Screen(InventoryStore& store) { return store.program().screen; }

// Commands call this last, once state.record is settled. Drawing the screen first wipes the prompt
// or question left on the command line; the item and its list are then filled in from
// state.record.
void ShowAgain(InventoryStore& store, EntryState& state) {
  Screen(store).ShowScreen(screen::kInventoryScreen);
  ShowCurrentItem(store, state);
}

}  // namespace

void AddCommand(InventoryStore& store, EntryState& state) {
  Screen(store).ShowScreen(screen::kInventoryScreen);
  // EditItem takes state.fields as its presets, so without this the texts of the last item edited
  // would turn up in the new one.
  state.fields = records::ItemFields::Blank();
  // The result of AddItem needs no test here: stored or not, it leaves in state.record the item to
  // show next.
  if (EditItem(store, state, EditMode::kAdd) == EditOutcome::kSaved) AddItem(store, state);
  ShowAgain(store, state);
}

void ChangeCommand(InventoryStore& store, EntryState& state) {
  // There is nothing to change while the inventory is empty.
  if (!IsItem(state.record)) {
    store.Beep();
    return;
  }
  // The editor starts from the current record's own texts, so a field the clerk passes over keeps
  // its value when ChangeItem stores them.
  state.fields = records::UnpackItem(state.record);
  if (EditItem(store, state, EditMode::kChange) == EditOutcome::kSaved) ChangeItem(store, state);
  ShowAgain(store, state);
}

void DeleteCommand(InventoryStore& store, EntryState& state) {
  // With no current item nothing has been drawn over, so a beep is enough and the screen is not
  // shown again.
  if (!IsItem(state.record)) {
    store.Beep();
    return;
  }
  store.Beep();
  Screen(store).PutField(std::string(16, ' ') + kDeleteQuestion, kCommandLine);
  // Any key but Y leaves the item alone; the redraw below takes the question away in both cases.
  if (store.program().keyboard().ReadKey().IsLetter('Y')) DeleteItem(store, state);
  ShowAgain(store, state);
}

void FindCommand(InventoryStore& store, EntryState& state) {
  screen::ScreenEngine& screen = Screen(store);
  screen.ShowScreen(screen::kInventoryScreen);
  screen.PutField(std::string(29, ' ') + kFindPrompt, kCommandLine);
  std::string title(50, ' ');
  const platform::Key key = screen.InputField(title, 2);
  title = records::UpperCase(title);
  // Leaving with Esc or a blank text comes before any lookup, so state.record and the name index
  // have not moved.
  if (key == platform::key::kEsc || records::IsBlank(title)) {
    ShowAgain(store, state);
    return;
  }

  // The first item whose title is not less than the text; the last item when none is.
  std::string found;
  // GetNext goes on from where the failed search left the name index. With only ATLAS and CANDIDE
  // on file, B matches neither and the next item is CANDIDE; D has nothing after it, so GetLast
  // gives CANDIDE as well.
  if (store.FindRecord(NameIndex, title, found) == StoreStatus::kOk) {
    state.record = found;
  } else {
    std::string next_key;
    StoreStatus status = store.GetNext(NameIndex, next_key, state.record);
    if (status == StoreStatus::kEndOfFile)
      status = store.GetLast(NameIndex, next_key, state.record);
    if (status == StoreStatus::kEmptyFile) state.record = NoItem();
  }
  ShowAgain(store, state);
}

void GetCommand(InventoryStore& store, EntryState& state) {
  screen::ScreenEngine& screen = Screen(store);
  screen.ShowScreen(screen::kInventoryScreen);
  screen.PutField(std::string(29, ' ') + kGetPrompt, kCommandLine);
  // The ISBN typed or scanned; a refused one is asked again, its message showing meanwhile.
  IsbnInput input = EditIsbnField(store, "");
  // Esc is tested first because it ends the loop whatever the field holds; otherwise only a
  // reading of kKey gets past, so the lookup below never sees a refused ISBN.
  while (input.key != platform::key::kEsc && input.entry.reading != records::IsbnReading::kKey) {
    RefuseIsbn(store, input.entry.reading);
    input = EditIsbnField(store, "");
  }
  const platform::Key key = input.key;
  std::string isbn = input.entry.key;
  if (key == platform::key::kEsc) {
    ShowAgain(store, state);
    return;
  }
  if (key == platform::key::kEnter && records::IsBlank(isbn)) {
    ShowCurrentItem(store, state);
    return;
  }

  // The lookup reads into a text of its own, so that state.record still holds the earlier item
  // when the ISBN is not on file.
  std::string found;
  StoreStatus status = store.FindRecord(IsbnIndex, isbn, found);
  if (status == StoreStatus::kOk) {
    state.record = found;
  } else if (status == StoreStatus::kKeyNotFound) {
    store.Beep();
    screen.PutField(std::string(15, ' ') + kNotFound, kCommandLine);
    // Waits for a key so that the message can be read before ShowAgain draws over it.
    store.program().keyboard().ReadKey();
  } else {
    store.Report(status);
  }

  // The name index on the item shown, so that browsing goes on from it.
  if (IsItem(state.record)) {
    // The lookup above went through the ISBN index, which leaves the name index to be placed
    // separately. This also runs after a failed lookup, for the item shown before.
    std::string name_key = NameKeyOf(state.record);
    store.Report(store.FindRecord(NameIndex, name_key, found));
  }
  ShowAgain(store, state);
}

void MoveCommand(InventoryStore& store, EntryState& state, Move move) {
  std::string key;
  StoreStatus status = StoreStatus::kOk;
  switch (move) {
    case Move::kDown:
      status = store.GetNext(NameIndex, key, state.record);
      // A move past the last item reads that item again, and the status of this second read
      // replaces kEndOfFile, so reaching the end is not reported as a failure.
      if (status == StoreStatus::kEndOfFile) status = store.GetLast(NameIndex, key, state.record);
      break;
    case Move::kUp:
      status = store.GetPrev(NameIndex, key, state.record);
      if (status == StoreStatus::kTopOfFile) status = store.GetFirst(NameIndex, key, state.record);
      break;
    case Move::kPageDown:
      // The loop does not stop early and only the twelfth status counts, so GetNext has to go on
      // answering kEndOfFile once past the end. With three items left, the fourth call already
      // finds none and GetLast shows the last item.
      for (int i = 0; i < kListRows; ++i) status = store.GetNext(NameIndex, key, state.record);
      if (status == StoreStatus::kEndOfFile) status = store.GetLast(NameIndex, key, state.record);
      break;
    case Move::kPageUp:
      for (int i = 0; i < kListRows; ++i) status = store.GetPrev(NameIndex, key, state.record);
      if (status == StoreStatus::kTopOfFile) status = store.GetFirst(NameIndex, key, state.record);
      break;
  }
  // NoItem makes IsItem false, which is what Change, Delete and Get test before they use the
  // record.
  if (status == StoreStatus::kEmptyFile) state.record = NoItem();
  store.Report(status);
  ShowCurrentItem(store, state);
}

}  // namespace qm::inventory
