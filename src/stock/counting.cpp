// Counting the shelves (stock menu, option 2): each book scanned or typed at the ISBN field adds
// one to its title's count, kept in QMKCOUNT.DAT by a store transaction of its own, so that
// nothing scanned is lost and a count goes on over as many sittings as it takes.
#include <cctype>
#include <optional>
#include <string>

#include "records/inventory_record.h"
#include "records/isbn.h"
#include "records/text.h"
#include "shell/classify_key.h"
#include "shell/general_page.h"
#include "shell/one_change.h"
#include "shell/program.h"
#include "shell/show_store_status.h"
#include "stock/counting_page.h"
#include "stock/stock.h"

namespace qm::stock {

namespace {

using stock_counts::Scan;
using stock_counts::ScanHow;

constexpr int kTotalsLine = 7;
constexpr int kLastLine = 9;
constexpr int kMessageLine = 11;
constexpr int kIsbnLabelLine = 13;
constexpr int kIsbnLine = 14;
// The ISBN as every ISBN prompt takes it, after a quantity of up to five digits and its sign.
constexpr size_t kEntryWidth = records::kIsbnEntryWidth + 6;

const char* const kTitle = " COUNT THE SHELVES";
const std::string kPrompt = "  Scan or type each book   [Esc] to end   [F1] to [F11]";

void ShowShelvesPage(shell::Program& program) {
  ShowCountPage(program, kTitle);
  program.screen.PutField(" Scan each book, or type its ISBN and Enter: one copy.", 3);
  program.screen.PutField(" A pile: its number and * before the ISBN (12*ISBN).", 4);
  program.screen.PutField(" A title's count typed over: number and = (3=ISBN).", 5);
  program.screen.PutField(" ISBN (EAN-13 or the 10-character key):", kIsbnLabelLine);
  program.screen.PutField(kPrompt, shell::kPromptLine);
}

void ShowTotals(shell::Program& program, const stock_counts::CountUnderWay& count) {
  program.screen.PutField(" Titles counted: " + std::to_string(count.counted.size()) +
                              "   Copies counted: " + std::to_string(count.copies),
                          kTotalsLine);
}

void Refuse(shell::Program& program, std::string_view message) {
  program.console().Bell();
  program.screen.PutField(message, kMessageLine);
}

// A typed quantity before the ISBN: digits and '*' (a pile) or '=' (the count typed over).
struct Typed {
  Scan scan;
  std::string isbn_text;
  bool quantity_ok = true;
};

Typed ReadTyped(const std::string& text) {
  Typed typed;
  const size_t first = text.find_first_not_of(' ');
  const size_t sign = text.find_first_of("*=");
  size_t digits = 0;
  if (first != std::string::npos && sign != std::string::npos && sign > first) {
    digits = sign - first;
    for (size_t i = first; i < sign; ++i) {
      if (std::isdigit(static_cast<unsigned char>(text[i])) == 0) digits = 0;
    }
  }
  if (digits == 0) {
    typed.isbn_text = text;
    return typed;
  }
  typed.isbn_text = text.substr(sign + 1);
  const bool pile = text[sign] == '*';
  typed.scan.how = pile ? ScanHow::kPile : ScanHow::kTypedOver;
  const long quantity = digits <= 5 ? std::stol(text.substr(first, digits)) : -1;
  typed.quantity_ok = quantity >= (pile ? 1 : 0) && quantity <= stock_counts::kMaxCount;
  typed.scan.quantity = static_cast<int32_t>(quantity);
  return typed;
}

// One entry at the ISBN field taken into the count; false when the count cannot go on (the store
// failed, told), true otherwise (counted, or refused and told on the message line).
bool TakeEntry(shell::Program& program, const std::string& text,
               stock_counts::CountUnderWay& count) {
  Typed typed = ReadTyped(text);
  if (!typed.quantity_ok) {
    Refuse(program, " A quantity is 1 to 99999 before *, 0 to 99999 before =");
    return true;
  }
  const records::IsbnEntry entry = records::ReadIsbnEntry(typed.isbn_text);
  if (entry.reading != records::IsbnReading::kKey) {
    Refuse(program, records::IsbnRefusal(entry.reading));
    return true;
  }
  std::string key = entry.key;
  std::string record;
  program.status =
      program.store.FindRecord(records::IsbnIndex, records::kInventoryDataSlot, key, record);
  if (program.status == store::StoreStatus::kKeyNotFound) {
    Refuse(program, " " + entry.key + " is not on file: not counted");
    return true;
  }
  if (program.status != store::StoreStatus::kOk) {
    shell::ShowStoreStatus(program);
    return false;
  }
  typed.scan.isbn = entry.key;
  const auto known = count.counted.find(entry.key);
  const int32_t now = known == count.counted.end() ? 0 : known->second;
  const std::optional<int32_t> after = stock_counts::CountAfter(now, typed.scan);
  if (!after) {
    Refuse(program, " A title's count goes up to 99999: not counted");
    return true;
  }

  // The scan is one transaction: its entry is on file when the clerk sees it counted.
  stock_counts::CountFile file;
  std::optional<std::string> failure;
  if (file.Open(program.store.files()) != platform::IoStatus::kOk) {
    failure = std::string(stock_counts::kCountFileName) + " could not be opened";
  } else {
    stock_counts::CountEntry scan_entry;
    scan_entry.scan = typed.scan;
    const shell::ChangeEnd end = shell::MakeChange(program, [&] {
      failure = stock_counts::AppendEntry(file, scan_entry);
      return !failure;
    });
    if (end == shell::ChangeEnd::kNotKept) failure = "the shop's files could not be saved";
  }
  if (failure) {
    Refuse(program, " NOT counted: " + *failure);
    return true;
  }
  stock_counts::TakeScan(count, typed.scan);
  ShowTotals(program, count);
  std::string title(records::SpanText(record, records::ItemSpan(&records::InventoryRecord::name)));
  program.screen.PutField(
      " " + entry.key + " " + records::FitText(title, 28) + " now " + std::to_string(*after),
      kLastLine);
  program.screen.ClearField(kMessageLine);
  return true;
}

}  // namespace

void CountShelves(shell::Program& program) {
  std::optional<stock_counts::CountUnderWay> count = ReadCountOrTell(program);
  if (!count) return;
  ShowShelvesPage(program);
  ShowTotals(program, *count);
  for (;;) {
    std::string typed(kEntryWidth, ' ');
    platform::Key ending = program.screen.EditPastField(typed, "", kIsbnLine);
    if (ending == platform::key::kEnter || ending == platform::key::kTab) {
      if (!records::IsBlank(typed) && !TakeEntry(program, typed, *count)) return;
      continue;
    }
    if (ending == platform::key::kEsc) return;
    if (shell::ClassifyKey(program, ending)) return;
    if (shell::IsHelpKey(ending)) {  // the help screen is up: the page comes back
      ShowShelvesPage(program);
      ShowTotals(program, *count);
    }
  }
}

}  // namespace qm::stock
