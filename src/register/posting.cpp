// The shared steps of the register's postings.
#include "register/posting.h"

#include <cmath>
#include <cstdlib>

#include "journal/sales_journal.h"
#include "platform/clock.h"
#include "records/customer_record.h"
#include "register/journal_entry.h"
#include "register/last_receipt.h"
#include "register/register_screen.h"
#include "register/transaction.h"
#include "shell/stored_config.h"

namespace qm::cash {

namespace {

// Posts a register transaction as one unit and turns sums into texts that fit their stored
// members. PostTransaction saves the affected memory, opens the receipt file and the journal, then
// runs the caller's steps inside a store transaction, followed by the receipt, the journal entry
// and the commit. AddToTotal, PostToCustomer and AdvanceInvoiceAndWrite change p directly and undo
// nothing themselves, so they rely on running within those steps. A PostingFailure stops the
// posting, while a message in PostingNotes lets it go on with one value left unchanged.
constexpr double kCentsLimit = 4.6e18;  // about 2^62

// The decimal text of a whole number of `units` with `decimals` (0 or 1) digits after a point,
// from a count of 10^-decimals units.
std::string DecimalText(int64_t count, int decimals) {
  const bool negative = count < 0;
  // Negating in unsigned arithmetic keeps even the lowest int64_t defined. The sign is written
  // apart, so -5 with one decimal gives "-0.5".
  const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(count) : count;
  std::string text = negative ? "-" : "";
  if (decimals == 0) return text + std::to_string(magnitude);
  return text + std::to_string(magnitude / 10) + "." + std::to_string(magnitude % 10);
}

// The text must not be longer than width: the unsigned subtraction would wrap to a huge count.
// AmountText checks the size before both calls.
std::string RightAligned(const std::string& text, size_t width) {
  return std::string(width - text.size(), ' ') + text;
}

records::MoneyForm FormOf(records::ConfigForm form) {
  switch (form) {
    case records::ConfigForm::kMoney9:
      return records::MoneyForm::kMoney9;
    case records::ConfigForm::kMoney8Blank:
      return records::MoneyForm::kMoney8Blank;
    default:
      return records::MoneyForm::kMoney8;
  }
}

}  // namespace

int64_t Cents(double dollars) {
  const double cents = records::RoundHalfEven(dollars * 100);
  if (std::isnan(cents)) return 0;
  // Held below the int64_t range, because casting a larger double or an infinity (which TextValue
  // can return) is undefined.
  if (cents > kCentsLimit) return static_cast<int64_t>(kCentsLimit);
  if (cents < -kCentsLimit) return -static_cast<int64_t>(kCentsLimit);
  return static_cast<int64_t>(cents);
}

// Gives up precision step by step until the text fits, and gives nothing when even whole units are
// too wide. With width 8, 12345678 cents, once refused as money, become 1234568 dimes and
// "123456.8"; 100000000 units need nine characters and are refused.
std::optional<std::string> AmountText(int64_t cents, size_t width) {
  const records::MoneyForm form =
      width >= 9 ? records::MoneyForm::kMoney9 : records::MoneyForm::kMoney8;
  // The range test comes first, since the cast to int32_t would otherwise change a large amount
  // before FitsMoney sees it.
  if (cents >= INT32_MIN && cents <= INT32_MAX &&
      records::FitsMoney(static_cast<int32_t>(cents), form)) {
    return records::MoneyText(static_cast<int32_t>(cents), form);
  }
  // Too large for two decimals: drop cents digits, rounding, before anything else.
  const auto dimes = static_cast<int64_t>(records::RoundHalfEven(static_cast<double>(cents) / 10));
  if (std::string text = DecimalText(dimes, 1); text.size() <= width) {
    return RightAligned(text, width);
  }
  // Rounded from the cents again, not from the dimes: 146 cents give 1, but going through 15 dimes
  // would give 2.
  const auto units = static_cast<int64_t>(records::RoundHalfEven(static_cast<double>(cents) / 100));
  if (std::string text = DecimalText(units, 0); text.size() <= width) {
    return RightAligned(text, width);
  }
  return std::nullopt;
}

void PostingNotes::Tell(shell::Program& p) const {
  for (const std::string& note : notes_) MessageOnPromptLine(p, note, /*bell=*/true);
}

PostingFailure WriteFailed(std::string_view file, store::StoreStatus status) {
  if (status == store::StoreStatus::kDiskFull) {
    return {"the disk is full (" + std::string(file) + ")"};
  }
  return {std::string(file) + " could not be written"};
}

PostingFailure WriteFailed(std::string_view file, platform::IoStatus io) {
  // Any status but kDiskFull selects the general "could not be written" text, so kOk here does not
  // mean success.
  return WriteFailed(file, io == platform::IoStatus::kNoSpace ? store::StoreStatus::kDiskFull
                                                              : store::StoreStatus::kOk);
}

std::string NotRecordedMessage(TransactionKind kind, std::string_view cause) {
  std::string_view what = "Sale";
  if (kind == TransactionKind::kPaidOut) what = "Paid-out";
  if (kind == TransactionKind::kReceivedOnAccount) what = "Rec'd Acct";
  return " " + std::string(what) + " NOT recorded: " + std::string(cause) + "...Press Any Key";
}

// The journal's append of the posting's entry; nothing when it is written.
std::optional<PostingFailure> AppendToJournal(journal::JournalFile& file,
                                              const journal::JournalEntry& entry) {
  platform::IoStatus io = platform::IoStatus::kOk;
  switch (file.Append(entry, &io)) {
    case journal::JournalFile::Appended::kOk:
      return std::nullopt;
    case journal::JournalFile::Appended::kNotJournal:
      return PostingFailure{std::string(journal::kJournalFileName) + " is not a sales journal"};
    default:
      return WriteFailed(journal::kJournalFileName, io);
  }
}

bool PostTransaction(shell::Program& p, const Transaction& t, const std::string& receipt,
                     const PostingSteps& steps, PostingNotes& notes) {
  const TransactionKind kind = t.kind;
  // What the posting changes in memory, put back when it is not kept.
  const records::ConfigRecord config = p.config;
  const shell::Program::CustomerBuffer buffer = p.customerBuffer;
  const records::CustomerFields fields = p.customerFields;
  // Taken before the steps run: AdvanceInvoiceAndWrite moves LastInvoiceNumber on, and a number
  // computed afterwards would be one too far.
  const LastReceipt last{NextInvoiceNumber(p.config.LastInvoiceNumber), receipt};
  const journal::JournalEntry entry = JournalEntryOf(p, t, receipt);

  // The receipt file and the journal are opened first (created outside the transaction when
  // missing) and stay open until the transaction has ended: the store undoes their writes through
  // them. Should anything throw within the transaction, it is undone before the files close.
  LastReceiptFile receipt_file;
  journal::JournalFile journal_file;
  // Declared after both files because locals are destroyed in reverse order, so the rollback runs
  // while the files are still open.
  struct UndoUnlessEnded {
    store::RecordStore& store;
    bool began = false;
    ~UndoUnlessEnded() {
      // Does nothing once a commit or rollback has ended the transaction. A failed commit that
      // leaves it open is undone here on return.
      if (began && store.in_transaction()) store.RollbackTransaction();
    }
  } guard{p.store};
  std::optional<PostingFailure> failure;
  if (const platform::IoStatus io = receipt_file.Open(p.store.files());
      io != platform::IoStatus::kOk) {
    failure = WriteFailed(kLastReceiptFileName, io);
  } else if (const platform::IoStatus jo = journal_file.Open(p.store.files());
             jo != platform::IoStatus::kOk) {
    failure = WriteFailed(journal::kJournalFileName, jo);
  } else if (p.status = p.store.BeginTransaction(); p.status != store::StoreStatus::kOk) {
    failure = PostingFailure{"the shop's files cannot be written now"};
  } else {
    // Set after BeginTransaction succeeds, so the guard never rolls back a transaction that this
    // call did not start.
    guard.began = true;
    failure = steps(notes);
    if (!failure) {
      if (const platform::IoStatus io = receipt_file.Write(last); io != platform::IoStatus::kOk) {
        failure = WriteFailed(kLastReceiptFileName, io);
      }
    }
    if (!failure) failure = AppendToJournal(journal_file, entry);
    if (failure) {
      p.store.RollbackTransaction();
    } else if (p.status = p.store.CommitTransaction(); p.status != store::StoreStatus::kOk) {
      // A failed commit counts like a failed step, so the saved memory is put back below as well.
      failure = p.status == store::StoreStatus::kDiskFull
                    ? PostingFailure{"the disk is full"}
                    : PostingFailure{"the shop's files could not be saved"};
    }
  }
  if (!failure) return true;

  // Nothing of it is on file: neither is it in memory.
  p.config = config;
  p.customerBuffer = buffer;
  p.customerFields = fields;
  // The notes describe changes that have just been undone, so the caller must not tell them.
  notes = PostingNotes();
  MessageOnPromptLine(p, NotRecordedMessage(kind, failure->cause), /*bell=*/true);
  return false;
}

void AddToTotal(records::ConfigRecord& config, std::string records::ConfigRecord::*member,
                double dollars, PostingNotes& notes) {
  const records::ConfigMember& layout = records::ConfigMemberOf(member);
  const records::MoneyForm form = FormOf(layout.form);
  // Rounding the sum to whole cents keeps binary fractions out of the stored total: 0.10 + 0.20 is
  // stored as 30 cents.
  const int64_t cents = Cents(records::TextValue(config.*member) + dollars);
  // A Money8 in a 9-character member is followed by one blank.
  const size_t width = form == records::MoneyForm::kMoney9 ? 9 : 8;
  std::optional<std::string> text = AmountText(cents, width);
  if (!text) {
    // The posting still goes through without this total; the note is the sole sign of it.
    notes.Message(" " + std::string(layout.name) + " too large: left unchanged...Press Any Key");
    return;
  }
  if (form == records::MoneyForm::kMoney8Blank) *text += ' ';
  config.*member = *text;
}

std::optional<std::string> ChangedQuantity(std::string_view old, double delta, size_t width) {
  const int64_t whole = records::RoundToWhole(records::TextValue(old) + delta);
  const std::string text = std::to_string(whole);
  // Checked before RightAlign, which would hold the number at the nearest one that fits: "99998"
  // plus 5 in width 5 is refused here instead of being stored as 99999.
  if (text.size() > width) return std::nullopt;
  return records::RightAlign(whole, width);
}

std::optional<PostingFailure> AdvanceInvoiceAndWrite(shell::Program& p) {
  // Advanced in memory before the write can fail; PostTransaction restores the old number when a
  // failure is returned.
  p.config.LastInvoiceNumber = NextInvoiceNumber(p.config.LastInvoiceNumber);
  // A record that could not be read at start-up is never written over (WriteConfig refuses), so
  // no posting can be kept until it is read: the totals and invoice number would be lost.
  if (p.configUnread) {
    return PostingFailure{std::string(records::kConfigFileName) + " was not read at start-up"};
  }
  if (!shell::WriteConfig(p)) {
    return PostingFailure{std::string(records::kConfigFileName) + " could not be written"};
  }
  return std::nullopt;
}

std::optional<PostingFailure> PostToCustomer(shell::Program& p, double amount,
                                             std::string_view last_amount, PostingNotes& notes) {
  auto& buffer = p.customerBuffer;
  // Make the customer of the buffer the data slot's current record again.
  buffer.key = records::CustomerKey(buffer.record);
  std::string record;
  p.status =
      p.store.FindRecord(records::CustomerIndex, records::kCustomerDataSlot, buffer.key, record);
  if (p.status == store::StoreStatus::kKeyNotFound) {
    return PostingFailure{"the customer is not in " + std::string(records::kCustomerDataFileName)};
  }
  if (p.status != store::StoreStatus::kOk) {
    return PostingFailure{std::string(records::kCustomerDataFileName) + " could not be read"};
  }
  // The sums build on the record just read from the store, not on the buffer's earlier copy, which
  // may be out of date.
  buffer.record = record;

  using records::CustomerRecord;
  const records::Span total = records::CustomerSpan(&CustomerRecord::totalPurchases);
  const int64_t cents = Cents(records::TextValue(records::SpanText(record, total)) + amount);
  if (std::optional<std::string> text = AmountText(cents, total.width)) {
    records::PutSpan(record, total, *text);
  } else {
    // The purchase date and last amount are still updated when the total is left alone.
    notes.Message(" The customer's totalPurchases too large: left unchanged...Press Any Key");
  }
  records::PutSpan(record, records::CustomerSpan(&CustomerRecord::lastPurchaseDate),
                   records::ShortDate(Today(p)));
  records::PutSpan(record, records::CustomerSpan(&CustomerRecord::lastPurchaseAmount), last_amount);

  // Updates the data slot's current record, so no other lookup on that slot may come between
  // FindRecord and this call.
  p.status = p.store.UpdateRecord(records::kCustomerDataSlot, record);
  if (p.status != store::StoreStatus::kOk) {
    return WriteFailed(records::kCustomerDataFileName, p.status);
  }
  // Buffer and unpacked fields take the new record together, once the store has accepted it, so
  // they agree with each other.
  buffer.record = record;
  p.customerFields = records::UnpackCustomer(record);
  return std::nullopt;
}

}  // namespace qm::cash
