// The logical dump of a shop.
#include "shop_dump.h"

#include <cstdio>
#include <memory>
#include <sstream>

#include "journal/sales_journal.h"
#include "records/config_record.h"
#include "records/customer_record.h"
#include "records/inventory_record.h"
#include "store/data_file.h"
#include "store/key_layout.h"
#include "store/record_store.h"

namespace qm::reliability {
namespace {

using store::StoreStatus;

std::string Escaped(const std::string& bytes) {
  std::string text;
  for (unsigned char c : bytes) {
    if (c >= 0x20 && c < 0x7f && c != '\\') {
      text += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      text += hex;
    }
  }
  return text;
}

// Record 1 of the configuration file, read through the store's files as the program reads it.
void DumpConfig(platform::FileSystem& files, std::string& out) {
  const std::string name = records::kConfigFileName;
  std::unique_ptr<platform::File> file;
  if (platform::IoStatus s = files.Open(name, &file); s != platform::IoStatus::kOk) {
    out += name + " does not open (" + std::to_string(static_cast<int>(s)) + ")\n";
    return;
  }
  uint64_t size = 0;
  std::string record(records::kConfigRecordLength, '\0');
  size_t got = 0;
  const platform::IoStatus read = file->ReadAt(0, record.data(), record.size(), &got);
  if (file->Size(&size) != platform::IoStatus::kOk ||
      (read != platform::IoStatus::kOk && read != platform::IoStatus::kShortRead)) {
    out += name + " cannot be read\n";
    return;
  }
  if (size % records::kConfigRecordLength != 0) {
    out += name + " is " + std::to_string(size) + " bytes long\n";
  }
  // A short file reads as if the missing bytes were zero, as the program reads it. One line a
  // member, so that a report names the total that differs.
  size_t at = 0;
  auto line = [&](std::string_view what, size_t end) {
    out += name + " " + std::string(what) + ": " + Escaped(record.substr(at, end - at)) + "\n";
    at = end;
  };
  for (const records::ConfigMember& member : records::kConfigLayout) {
    if (member.span.offset > at) line("(between members)", member.span.offset);
    line(member.name, member.span.offset + member.span.width);
  }
  line("LastInvoiceNumber", record.size());
}

// Every key of a key slot in order, each with its record.
void DumpWalk(store::RecordStore& store, int key_slot, int data_slot, const char* what,
              std::string& out) {
  std::string key, record;
  // A walk never takes more steps than a key file can hold keys; damage cannot make it spin.
  constexpr int kMostSteps = 1 << 20;
  int steps = 0;
  StoreStatus s = store.GetFirst(key_slot, data_slot, key, record);
  for (; s == StoreStatus::kOk && ++steps < kMostSteps;
       s = store.GetNext(key_slot, data_slot, key, record)) {
    out += std::string(what) + " " + Escaped(key) + ": " + Escaped(record) + "\n";
  }
  if (s != StoreStatus::kEndOfFile && s != StoreStatus::kEmptyFile) {
    out += std::string(what) + " walk ends with status " + std::to_string(store::StatusNumber(s)) +
           "\n";
  }
}

// The sales journal: one line per entry, then one for damage, so that an entry lost or kept in
// part shows as a difference.
void DumpJournal(platform::FileSystem& files, std::string& out) {
  const journal::JournalRead read = journal::ReadJournal(files);
  const std::string name = journal::kJournalFileName;
  if (!read.readable) out += name + " cannot be read\n";
  for (const journal::JournalEntry& e : read.entries) {
    out += name + " invoice " + std::to_string(e.invoiceNumber) + ": " + static_cast<char>(e.kind) +
           " " + e.customer + " " + e.tenderType + " due " + std::to_string(e.amountDueCents) +
           " lines " + std::to_string(e.lines.size()) + " receipt " +
           std::to_string(e.receipt.size()) + " bytes\n";
  }
  if (read.damage) out += name + " " + journal::DescribeDamage(*read.damage) + "\n";
}

}  // namespace

std::string DumpShop(platform::FileSystem& files) {
  store::RecordStore store(files);
  std::string out;
  // The order of the program's opening sequence.
  struct Opened {
    const char* name;
    bool data;
    int slot;
    bool there = false;
  };
  Opened opened[] = {
      {records::kCustomerDataFileName, true, records::kCustomerDataSlot},
      {records::kCustomerIndexFileName, false, records::CustomerIndex},
      {records::kInventoryDataFileName, true, records::kInventoryDataSlot},
      {records::kIsbnIndexFileName, false, records::IsbnIndex},
      {records::kNameIndexFileName, false, records::NameIndex},
  };
  for (Opened& file : opened) {
    // A create cut short holds nothing and is made anew by the next start: as if not there.
    if (store::LeftByCreateCutShort(files, file.name,
                                    file.data ? store::kDataHeaderSize : 2 * store::kBlockSize))
      continue;
    const StoreStatus s = file.data ? store.OpenDataFile(file.name, file.slot)
                                    : store.OpenKeyFile(file.name, file.slot);
    file.there = s == StoreStatus::kOk;
    if (s != StoreStatus::kOk && s != StoreStatus::kFileNotFound) {
      out += std::string(file.name) + " opens with status " +
             std::to_string(store::StatusNumber(s)) + "\n";
    }
  }
  DumpConfig(store.files(), out);
  DumpJournal(store.files(), out);
  if (opened[2].there && opened[3].there) {
    DumpWalk(store, records::IsbnIndex, records::kInventoryDataSlot, "item", out);
  }
  if (opened[0].there && opened[1].there) {
    DumpWalk(store, records::CustomerIndex, records::kCustomerDataSlot, "customer", out);
  }
  return out;
}

bool SameButANewBusinessDay(const std::string& before, const std::string& after) {
  if (before == after) return true;
  const std::string date_line = std::string(records::kConfigFileName) + " BusinessDate: ";
  std::istringstream a(before), b(after);
  std::string line_a, line_b;
  for (;;) {
    const bool more_a = static_cast<bool>(std::getline(a, line_a));
    const bool more_b = static_cast<bool>(std::getline(b, line_b));
    if (more_a != more_b) return false;
    if (!more_a) return true;
    if (line_a == line_b) continue;
    const bool new_day = line_a.rfind(date_line, 0) == 0 && line_b.rfind(date_line, 0) == 0 &&
                         line_a.find_first_not_of(' ', date_line.size()) == std::string::npos;
    if (!new_day) return false;
  }
}

std::string FirstDifference(const std::string& expected, const std::string& found) {
  std::istringstream a(expected), b(found);
  std::string line_a, line_b;
  for (int line = 1;; ++line) {
    const bool more_a = static_cast<bool>(std::getline(a, line_a));
    const bool more_b = static_cast<bool>(std::getline(b, line_b));
    if (!more_a && !more_b) return "no difference";
    if (!more_a) line_a = "(nothing)";
    if (!more_b) line_b = "(nothing)";
    if (line_a != line_b || !more_a || !more_b) {
      return "line " + std::to_string(line) + ": expected " + line_a + "\n        found " + line_b;
    }
  }
}

}  // namespace qm::reliability
