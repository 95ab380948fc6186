// Typed and scanned ISBNs at the inventory screen's ISBN field.
#include "inventory/isbn_field.h"

#include <string>

#include "inventory/entry_state.h"
#include "records/inventory_record.h"
#include "records/text.h"
#include "shell/program.h"

namespace qm::inventory {

IsbnInput EditIsbnField(InventoryStore& store, std::string_view initial) {
  screen::ScreenEngine& screen = store.program().screen;
  std::string typed(records::kIsbnEntryWidth, ' ');
  IsbnInput input;
  input.key = screen.EditPastField(typed, initial, kIsbnField);
  input.entry = records::ReadIsbnEntry(typed);
  // A refused entry leaves `text` empty and the field unpainted, but `key` is already set, so a
  // caller can still honour Esc before it looks at the reading.
  if (input.entry.reading != records::IsbnReading::kKey) return input;
  // Blanks past the tenth character mean the clerk's own text stays, small letters included; an
  // ISBN-13 reaches past it and gives way to its key.
  const bool as_typed = records::IsBlank(std::string_view(typed).substr(records::kIsbnKeyLength));
  input.text = as_typed ? typed.substr(0, records::kIsbnKeyLength) : input.entry.key;
  screen.PutField(input.text, kIsbnField);
  return input;
}

void RefuseIsbn(InventoryStore& store, records::IsbnReading reading) {
  store.Beep();
  store.program().screen.PutField(records::IsbnRefusal(reading), kCommandLine);
}

}  // namespace qm::inventory
