// Fuzz target: a sales journal of arbitrary bytes. The walk never crashes nor reads past its
// input; every entry it reads back is one the journal's own encoding gives back whole; the check
// over it only reads.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "journal/journal_check.h"
#include "journal/sales_journal.h"
#include "platform/memory_file_system.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qm;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const journal::JournalRead read = journal::DecodeJournal(bytes);
  // What the walk read stands again as it was read: written anew, it reads back the same.
  std::string again = journal::JournalHeader();
  for (const journal::JournalEntry& entry : read.entries) again += journal::EncodeEntry(entry);
  const journal::JournalRead reread = journal::DecodeJournal(again);
  if (reread.damage || reread.entries != read.entries) std::abort();
  if (read.damage && read.damage->offset > bytes.size()) std::abort();

  platform::MemoryFileSystem files;
  files.SetContents(journal::kJournalFileName, std::string(bytes));
  (void)journal::CheckJournal(files, 12);
  std::string after;
  if (!platform::ReadWhole(files, journal::kJournalFileName, &after) || after != bytes) {
    std::abort();
  }
  return 0;
}
