// Receiving a delivery (stock menu, option 1): the supplier chosen, each book scanned or typed
// onto its line, every scan and change kept in QMKDLVR.DAT as a change of its own, and F10
// adding the whole delivery to the stock in one change.
#include <algorithm>
#include <cctype>
#include <functional>
#include <string>

#include "deliveries/apply_delivery.h"
#include "deliveries/delivery_file.h"
#include "inventory/inventory.h"
#include "records/config_record.h"
#include "records/inventory_record.h"
#include "records/isbn.h"
#include "records/money.h"
#include "records/text.h"
#include "shell/bottom_row_message.h"
#include "shell/classify_key.h"
#include "shell/general_page.h"
#include "shell/one_change.h"
#include "shell/program.h"
#include "shell/show_store_status.h"
#include "shell/stored_config.h"
#include "stock/delivery_note.h"
#include "stock/receiving_screen.h"
#include "stock/stock.h"

namespace qm::stock {

namespace {

using deliveries::DeliveryEntry;
using deliveries::DeliveryLine;
using deliveries::EntryKind;
using platform::Key;

constexpr int kAnswerField = 17;      // the one-cell entry inside the prompt line
constexpr size_t kQuantityWidth = 5;  // as the item's qtyOnHand
constexpr size_t kCostWidth = 8;
constexpr int64_t kMostCopies = 99999;

constexpr records::Span kNameSpan = records::ItemSpan(&records::InventoryRecord::name);
constexpr records::Span kCostSpan = records::ItemSpan(&records::InventoryRecord::cost);

// An entry of the delivery under way, stamped with the program clock's date and time.
DeliveryEntry Stamped(shell::Program& p, const Receiving& r, EntryKind kind) {
  DeliveryEntry entry;
  entry.delivery = r.delivery.delivery;
  entry.kind = kind;
  const platform::DateTime now = p.clock().Now();
  entry.date = platform::DateText(now);
  entry.time = platform::TimeText(now);
  return entry;
}

// Tells a change that was not kept: a store status on the general page, anything else on the
// bottom row. The caller paints its screen again.
void TellNotKept(shell::Program& p, shell::ChangeEnd end, const std::string& failed) {
  if (end == shell::ChangeEnd::kNotKept) {
    shell::ShowStoreStatus(p);
    return;
  }
  shell::TellOnBottomRow(p.console(), p.keyboard(), " " + failed + ": not kept...Press Any Key");
}

// Runs `steps` (given QMKDLVR.DAT opened through the store's files) as one change. True when it
// is on file; otherwise the clerk has been told.
bool Change(shell::Program& p, const std::function<std::string(deliveries::DeliveryFile&)>& steps) {
  deliveries::DeliveryFile file;
  std::string failed;
  shell::ChangeEnd end = shell::ChangeEnd::kStepFailed;
  if (file.Open(p.store.files()) != platform::IoStatus::kOk) {
    failed = std::string(deliveries::kDeliveriesFileName) + " could not be opened";
  } else {
    end = shell::MakeChange(p, [&] {
      failed = steps(file);
      return failed.empty();
    });
  }
  if (end == shell::ChangeEnd::kOnFile) return true;
  TellNotKept(p, end, failed);
  return false;
}

// Appends one entry of the delivery as a change of its own: one commit, so that a scan is on
// the disk before the next key is read.
bool Keep(shell::Program& p, const DeliveryEntry& entry) {
  return Change(
      p, [&](deliveries::DeliveryFile& file) { return deliveries::AppendEntry(file, entry); });
}

// Keeps a line as it now stands and puts it into the screen's delivery.
bool KeepLine(shell::Program& p, Receiving& r, const DeliveryLine& line) {
  DeliveryEntry entry = Stamped(p, r, EntryKind::kLine);
  entry.line = line;
  if (!Keep(p, entry)) return false;
  deliveries::ApplyLine(&r.delivery.lines, line);
  const auto& lines = r.delivery.lines;
  const auto at = std::find_if(lines.begin(), lines.end(),
                               [&](const DeliveryLine& l) { return l.isbn == line.isbn; });
  r.current = at == lines.end() ? -1 : static_cast<int>(at - lines.begin());
  return true;
}

int LineOf(const Receiving& r, const std::string& isbn_key) {
  const auto& lines = r.delivery.lines;
  const auto at = std::find_if(lines.begin(), lines.end(),
                               [&](const DeliveryLine& l) { return l.isbn == isbn_key; });
  return at == lines.end() ? -1 : static_cast<int>(at - lines.begin());
}

// A key that leaves the activity: a function key or Alt-Q, handed to the classifier.
bool Leaves(shell::Program& p, Key key) {
  if (!shell::IsFunctionKey(key) && key != Key::Alt('Q')) return false;
  return shell::ClassifyKey(p, key);
}

// One more copy of the book with this key: its line, or a new one from the item on file. A book
// not on file is added first, on the inventory screen, as a sale adds one. Empty when done, or
// the message for the prompt line.
std::string ScanBook(shell::Program& p, Receiving& r, const std::string& isbn_key) {
  std::string key = isbn_key;
  std::string record;
  p.status = p.store.FindRecord(records::IsbnIndex, records::kInventoryDataSlot, key, record);
  if (p.status == store::StoreStatus::kKeyNotFound || p.status == store::StoreStatus::kEmptyFile) {
    const bool added = inventory::AddItemForSale(p, isbn_key, r.delivery.supplier);
    p.CurrentScreen = shell::kGeneralPage;
    if (!added) return " The book was not added: nothing received for it";
    key = isbn_key;
    p.status = p.store.FindRecord(records::IsbnIndex, records::kInventoryDataSlot, key, record);
  }
  if (p.status != store::StoreStatus::kOk) {
    shell::ShowStoreStatus(p);
    return "";
  }
  const int at = LineOf(r, isbn_key);
  DeliveryLine line;
  if (at >= 0) {
    line = r.delivery.lines[static_cast<size_t>(at)];
  } else if (r.delivery.lines.size() >= static_cast<size_t>(deliveries::kMaxLines)) {
    return " A delivery holds " + std::to_string(deliveries::kMaxLines) + " lines at most";
  } else {
    line.isbn = isbn_key;
    line.title = std::string(records::SpanText(record, kNameSpan));
    line.costCents = records::Cents(records::TextValue(records::SpanText(record, kCostSpan)));
  }
  if (line.quantity >= kMostCopies) return " The line holds the most copies it can";
  ++line.quantity;
  KeepLine(p, r, line);
  return "";
}

bool AllDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The quantity and the cost of line `at` typed over (a quantity of 0 takes the line off). The
// key that ended the edit when it leaves the screen (a function key); otherwise none. *message
// gets a refusal for the prompt line.
Key ChangeLine(shell::Program& p, Receiving& r, int at, std::string* message) {
  DeliveryLine line = r.delivery.lines[static_cast<size_t>(at)];
  r.current = at;
  ShowDelivery(p, r);
  p.screen.PutField("Quantity", kEntryLabelField);
  p.screen.PutField("Cost of one", kSecondLabelField);
  p.screen.PutField(" Type the quantity (0 takes the line off), then the cost   [Esc] back",
                    kPromptField);
  std::string quantity(kQuantityWidth, ' ');
  Key key = p.screen.EditField(quantity, std::to_string(line.quantity), kEntryField,
                               screen::FirstKey::kReplaces);
  if (key != platform::key::kEnter && key != platform::key::kTab) return key;
  const std::string typed_quantity = Trimmed(quantity);
  if (!AllDigits(typed_quantity)) {
    *message = " The quantity is a whole number of copies";
    return {};
  }
  line.quantity = static_cast<int32_t>(std::stol(typed_quantity));
  if (line.quantity > 0) {
    std::string cost(kCostWidth, ' ');
    key = p.screen.EditPastField(cost, Trimmed(records::Money9(line.costCents)), kSecondField,
                                 screen::FirstKey::kReplaces);
    if (key != platform::key::kEnter && key != platform::key::kTab) return key;
    const double dollars = records::TextValue(cost);
    if (dollars < 0 || !records::FitsMoney(records::Cents(dollars), records::MoneyForm::kMoney9)) {
      *message = " The cost of one copy cannot be that";
      return {};
    }
    line.costCents = records::Cents(dollars);
  }
  KeepLine(p, r, line);
  return {};
}

// Record 1's InventoryValue changed by `cents` and written, inside the finishing change.
std::string ChangeValue(shell::Program& p, int64_t cents, std::string* note) {
  if (p.configUnread) return std::string(records::kConfigFileName) + " was not read at start-up";
  if (records::NeverSetUp(p.config)) return "";
  if (!records::AddToTotal(p.config, &records::ConfigRecord::InventoryValue,
                           static_cast<double>(cents) / 100)) {
    *note = " InventoryValue too large: left unchanged...Press Any Key";
  }
  if (!shell::WriteConfig(p))
    return std::string(records::kConfigFileName) + " could not be written";
  return "";
}

// F10: the delivery added to the stock in one change, then its note printed. True when it is
// on file.
bool Finish(shell::Program& p, Receiving& r, std::string* message) {
  if (r.delivery.lines.empty()) {
    *message = " Nothing is scanned yet: scan a book, or Esc";
    return false;
  }
  const DeliveryEntry stamp = Stamped(p, r, EntryKind::kFinished);
  const DeliveryEntry finished = deliveries::FinishedEntry(r.delivery, stamp.date, stamp.time);
  const records::ConfigRecord config = p.config;
  std::string note;
  const bool kept = Change(p, [&](deliveries::DeliveryFile& file) {
    return deliveries::ApplyDelivery(p.store, file, finished,
                                     [&](int64_t cents) { return ChangeValue(p, cents, &note); });
  });
  if (!kept) {
    p.config = config;
    return false;
  }
  if (!note.empty()) shell::TellOnBottomRow(p.console(), p.keyboard(), note);
  PrintDeliveryNote(p, finished);
  shell::TellOnBottomRow(p.console(), p.keyboard(),
                         " Delivery " + std::to_string(finished.delivery) +
                             " received: " + std::to_string(finished.copies) +
                             " copies added to the stock...Press Any Key");
  return true;
}

// Esc: the delivery kept under way for later, or dropped. True when the screen ends.
bool Leave(shell::Program& p, Receiving& r) {
  for (;;) {
    p.screen.PutField(" K keeps the lines for later, D drops them, Esc goes on:", kPromptField);
    std::string answer(1, ' ');
    const Key key = p.screen.InputField(answer, kAnswerField);
    if (key == platform::key::kEsc) return false;
    // A function key leaves as everywhere, the delivery kept under way.
    if (Leaves(p, key)) return true;
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(answer[0])));
    if (c == 'K') return true;
    if (c == 'D') return Keep(p, Stamped(p, r, EntryKind::kDropped));
  }
}

void Receive(shell::Program& p) {
  const deliveries::DeliveriesState state = deliveries::ReadDeliveries(p.store.files());
  if (!state.walk.readable || state.walk.damage) {
    shell::ShowFileMessage(
        p, std::string(deliveries::kDeliveriesFileName) + " is damaged: see quillmark-check");
    return;
  }
  Receiving r{state.underWay, static_cast<int>(state.underWay.lines.size()) - 1};
  if (!r.delivery.begun) {
    Key ending;
    const std::string supplier = ChooseSupplier(p, &ending);
    if (supplier.empty()) return;
    DeliveryEntry begun = Stamped(p, r, EntryKind::kBegun);
    begun.supplier = supplier;
    if (!Keep(p, begun)) return;
    r.delivery.begun = true;
    r.delivery.supplier = records::FitText(supplier, deliveries::kSupplierWidth);
    r.delivery.date = begun.date;
  }
  std::string message;
  for (;;) {
    ShowDelivery(p, r);
    if (!message.empty()) TellOnPromptLine(p, message);
    message.clear();
    std::string typed(records::kIsbnEntryWidth, ' ');
    Key key = p.screen.EditPastField(typed, "", kEntryField);
    if (key == platform::key::kF10) {
      if (Finish(p, r, &message)) return;
      continue;
    }
    if (key == platform::key::kEsc) {
      if (Leave(p, r)) return;
      continue;
    }
    if (Leaves(p, key)) return;
    if (shell::IsHelpKey(key)) {
      shell::ShowHelp(p);
      continue;
    }
    if (key != platform::key::kEnter && key != platform::key::kTab) continue;
    int line = r.current;
    if (!records::IsBlank(typed)) {
      const records::IsbnEntry entry = records::ReadIsbnEntry(typed);
      if (entry.reading != records::IsbnReading::kKey) {
        message = records::IsbnRefusal(entry.reading);
        continue;
      }
      if (key == platform::key::kEnter) {
        message = ScanBook(p, r, entry.key);
        continue;
      }
      line = LineOf(r, entry.key);
      if (line < 0) {
        message = " That book is not on this delivery: Enter adds it";
        continue;
      }
    }
    if (line < 0) continue;
    // Tab after an ISBN, or Enter or Tab alone for the line last touched: its quantity and cost.
    const Key ended = ChangeLine(p, r, line, &message);
    if (Leaves(p, ended)) return;
  }
}

}  // namespace

void ReceiveDelivery(shell::Program& program) {
  const int screen_before = program.CurrentScreen;
  program.CurrentScreen = shell::kGeneralPage;
  Receive(program);
  program.CurrentScreen = screen_before;
}

}  // namespace qm::stock
