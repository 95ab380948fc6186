// The shared steps of the register's postings.
#include "cash_register/posting.h"

#include "cash_register/journal_entry.h"
#include "cash_register/register_screen.h"
#include "cash_register/transaction.h"
#include "journal/last_receipt.h"
#include "journal/sales_journal.h"
#include "platform/clock.h"
#include "records/customer_record.h"
#include "shell/stored_config.h"
#include "store/io_status.h"

namespace qm::cash_register {

void PostingNotes::Tell(shell::Program& p) const {
  for (const std::string& note : notes_) MessageOnPromptLine(p, note, /*bell=*/true);
}

void PostingNotes::LeftUnchanged(std::string_view what) {
  Message(" " + std::string(what) + " too large: left unchanged...Press Any Key");
}

PostingFailure WriteFailed(std::string_view file, store::StoreStatus status) {
  if (status == store::StoreStatus::kDiskFull) {
    return {"the disk is full (" + std::string(file) + ")"};
  }
  return {std::string(file) + " could not be written"};
}

PostingFailure WriteFailed(std::string_view file, platform::IoStatus io) {
  return WriteFailed(file, store::StatusOfWrite(io));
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
    case journal::JournalFile::Appended::kOtherFile:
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
  const shell::Program::CustomerKeyAndRecord buffer = p.CustomerBuffer;
  const records::CustomerFields fields = p.CustomerFields;
  const journal::LastReceipt last{NextInvoiceNumber(p.config.LastInvoiceNumber), receipt};
  const journal::JournalEntry entry = JournalEntryOf(p, t, receipt);

  // The receipt file and the journal are opened first (created outside the transaction when
  // missing) and stay open until the transaction has ended: the store undoes their writes through
  // them. Should anything throw within the transaction, it is undone before the files close.
  journal::LastReceiptFile receipt_file;
  journal::JournalFile journal_file;
  struct UndoUnlessEnded {
    store::RecordStore& store;
    bool began = false;
    ~UndoUnlessEnded() {
      if (began && store.in_transaction()) store.RollbackTransaction();
    }
  } guard{p.store};
  std::optional<PostingFailure> failure;
  if (const platform::IoStatus io = receipt_file.Open(p.store.files());
      io != platform::IoStatus::kOk) {
    failure = WriteFailed(journal::kLastReceiptFileName, io);
  } else if (const platform::IoStatus jo = journal_file.Open(p.store.files());
             jo != platform::IoStatus::kOk) {
    failure = WriteFailed(journal::kJournalFileName, jo);
  } else if (p.status = p.store.BeginTransaction(); p.status != store::StoreStatus::kOk) {
    failure = PostingFailure{"the shop's files cannot be written now"};
  } else {
    guard.began = true;
    failure = steps(notes);
    if (!failure) {
      if (const platform::IoStatus io = receipt_file.Write(last); io != platform::IoStatus::kOk) {
        failure = WriteFailed(journal::kLastReceiptFileName, io);
      }
    }
    if (!failure) failure = AppendToJournal(journal_file, entry);
    if (failure) {
      p.store.RollbackTransaction();
    } else if (p.status = p.store.CommitTransaction(); p.status != store::StoreStatus::kOk) {
      failure = p.status == store::StoreStatus::kDiskFull
                    ? PostingFailure{"the disk is full"}
                    : PostingFailure{"the shop's files could not be saved"};
    }
  }
  if (!failure) return true;

  // Nothing of it is on file: neither is it in memory.
  p.config = config;
  p.CustomerBuffer = buffer;
  p.CustomerFields = fields;
  notes = PostingNotes();
  MessageOnPromptLine(p, NotRecordedMessage(kind, failure->cause), /*bell=*/true);
  return false;
}

void PostToTotal(records::ConfigRecord& config, std::string records::ConfigRecord::*member,
                 double dollars, PostingNotes& notes) {
  if (!records::AddToTotal(config, member, dollars)) {
    notes.LeftUnchanged(records::ConfigMemberOf(member).name);
  }
}

std::optional<std::string> ChangedQuantity(std::string_view old, double delta, size_t width) {
  const int64_t whole = records::RoundToWhole(records::TextValue(old) + delta);
  const std::string text = std::to_string(whole);
  if (text.size() > width) return std::nullopt;
  return records::RightAlign(whole, width);
}

namespace {

constexpr size_t kLastAmountWidth = 7;

// The seven characters of an amount of `cents`: the Money8 text less its first character while
// that is a blank; otherwise with one decimal, or failing that in whole units, rounded (halves to
// even) and right-aligned. Nothing when even the units do not fit.
std::optional<std::string> SevenCharacterAmount(int64_t cents) {
  if (records::FitsMoney(cents, records::MoneyForm::kMoney8)) {
    const std::string money = records::Money8(cents);
    if (money[0] == ' ') return money.substr(1);
  }
  const auto dimes = records::RoundToWhole(static_cast<double>(cents) / 10);
  const int64_t tenths = dimes < 0 ? -dimes : dimes;
  const std::string one_decimal = (dimes < 0 ? "-" : "") +
                                  (tenths >= 10 ? std::to_string(tenths / 10) : std::string()) +
                                  "." + std::to_string(tenths % 10);
  if (one_decimal.size() <= kLastAmountWidth) {
    return records::RightAlignText(one_decimal, kLastAmountWidth);
  }
  const std::string units = std::to_string(records::RoundToWhole(static_cast<double>(cents) / 100));
  if (units.size() <= kLastAmountWidth) return records::RightAlignText(units, kLastAmountWidth);
  return std::nullopt;
}

}  // namespace

std::string LastPurchaseAmount(int64_t cents) {
  // Every amount due a sale can have fits; beyond them the text is held at the largest.
  return SevenCharacterAmount(cents).value_or(cents < 0 ? "-999999" : "9999999");
}

std::string LastPurchaseAmountAsTyped(std::string_view typed) {
  const std::string as_typed = records::FitText(typed, kLastAmountWidth);
  const int64_t cents = records::Cents(records::TextValue(typed));
  if (records::Cents(records::TextValue(as_typed)) == cents) return as_typed;
  return SevenCharacterAmount(cents).value_or(as_typed);
}

std::optional<PostingFailure> AdvanceInvoiceAndWrite(shell::Program& p) {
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
  auto& buffer = p.CustomerBuffer;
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
  buffer.record = record;

  using records::CustomerRecord;
  const records::Span total = records::CustomerSpan(&CustomerRecord::totalPurchases);
  if (std::optional<std::string> text =
          records::ChangedAmount(records::SpanText(record, total), amount, total.width)) {
    records::PutSpan(record, total, *text);
  } else {
    notes.LeftUnchanged("The customer's totalPurchases");
  }
  records::PutSpan(record, records::CustomerSpan(&CustomerRecord::lastPurchaseDate),
                   records::ShortDate(Today(p)));
  records::PutSpan(record, records::CustomerSpan(&CustomerRecord::lastPurchaseAmount), last_amount);

  p.status = p.store.UpdateRecord(records::kCustomerDataSlot, record);
  if (p.status != store::StoreStatus::kOk) {
    return WriteFailed(records::kCustomerDataFileName, p.status);
  }
  buffer.record = record;
  p.CustomerFields = records::UnpackCustomer(record);
  return std::nullopt;
}

}  // namespace qm::cash_register
