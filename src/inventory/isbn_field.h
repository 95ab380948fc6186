// The ISBN field (field 1) of the inventory screen as every inventory prompt edits it: typed or
// scanned, an ISBN-10, an ISBN-13 or a book's barcode, read into the item's 10-character key.
#pragma once

#include <string>
#include <string_view>

#include "inventory/inventory_store.h"
#include "platform/keys.h"
#include "records/isbn.h"

namespace qm::inventory {

inline constexpr int kIsbnField = 1;

struct IsbnInput {
  platform::Key key;  // the key that ended the edit
  records::IsbnEntry entry;
  // What the field holds once the entry is a key: a text of up to 10 characters as it was typed
  // (its key is that text upper-cased), a longer ISBN or barcode as the key it gave.
  std::string text;
};

// Edits field 1 from `initial` (the text may run past the field's cells, as a scanner types a
// barcode) and reads what it holds. When the entry is a key, the field shows `text`.
IsbnInput EditIsbnField(InventoryStore& store, std::string_view initial);

// A refused entry: beeps and says why on the command line, where the message stays until the
// caller writes the line again.
void RefuseIsbn(InventoryStore& store, records::IsbnReading reading);

}  // namespace qm::inventory
