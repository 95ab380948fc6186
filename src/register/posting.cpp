// The shared steps of the register's postings.
#include "register/posting.h"

#include <cmath>
#include <cstdlib>

#include "platform/clock.h"
#include "records/customer_record.h"
#include "register/register_screen.h"
#include "register/transaction.h"
#include "shell/show_store_status.h"
#include "shell/stored_config.h"

namespace qm::cash {

namespace {

constexpr double kCentsLimit = 4.6e18;  // about 2^62

// The decimal text of a whole number of `units` with `decimals` (0 or 1) digits after a point,
// from a count of 10^-decimals units.
std::string DecimalText(int64_t count, int decimals) {
  const bool negative = count < 0;
  const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(count) : count;
  std::string text = negative ? "-" : "";
  if (decimals == 0) return text + std::to_string(magnitude);
  return text + std::to_string(magnitude / 10) + "." + std::to_string(magnitude % 10);
}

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
  if (cents > kCentsLimit) return static_cast<int64_t>(kCentsLimit);
  if (cents < -kCentsLimit) return -static_cast<int64_t>(kCentsLimit);
  return static_cast<int64_t>(cents);
}

std::optional<std::string> AmountText(int64_t cents, size_t width) {
  const records::MoneyForm form =
      width >= 9 ? records::MoneyForm::kMoney9 : records::MoneyForm::kMoney8;
  if (cents >= INT32_MIN && cents <= INT32_MAX &&
      records::FitsMoney(static_cast<int32_t>(cents), form)) {
    return records::MoneyText(static_cast<int32_t>(cents), form);
  }
  // Too large for two decimals: drop cents digits, rounding, before anything else.
  const auto dimes = static_cast<int64_t>(records::RoundHalfEven(static_cast<double>(cents) / 10));
  if (std::string text = DecimalText(dimes, 1); text.size() <= width) {
    return RightAligned(text, width);
  }
  const auto units = static_cast<int64_t>(records::RoundHalfEven(static_cast<double>(cents) / 100));
  if (std::string text = DecimalText(units, 0); text.size() <= width) {
    return RightAligned(text, width);
  }
  return std::nullopt;
}

void PostingNotes::Tell(shell::Program& p) const {
  for (const Note& note : notes_) {
    if (note.message.empty()) {
      p.status = note.status;
      shell::ShowStoreStatus(p);
    } else {
      MessageOnPromptLine(p, note.message, /*bell=*/true);
    }
  }
}

void AddToTotal(records::ConfigRecord& config, std::string records::ConfigRecord::*member,
                double dollars, PostingNotes& notes) {
  const records::ConfigMember& layout = records::ConfigMemberOf(member);
  const records::MoneyForm form = FormOf(layout.form);
  const int64_t cents = Cents(records::TextValue(config.*member) + dollars);
  // A Money8 in a 9-character member is followed by one blank.
  const size_t width = form == records::MoneyForm::kMoney9 ? 9 : 8;
  std::optional<std::string> text = AmountText(cents, width);
  if (!text) {
    notes.Message(" " + std::string(layout.name) + " too large: left unchanged...Press Any Key");
    return;
  }
  if (form == records::MoneyForm::kMoney8Blank) *text += ' ';
  config.*member = *text;
}

std::optional<std::string> ChangedQuantity(std::string_view old, double delta, size_t width) {
  const int64_t whole = records::RoundToWhole(records::TextValue(old) + delta);
  const std::string text = std::to_string(whole);
  if (text.size() > width) return std::nullopt;
  return records::RightAlign(whole, width);
}

void AdvanceInvoiceAndWrite(shell::Program& p, PostingNotes& notes) {
  p.config.LastInvoiceNumber = NextInvoiceNumber(p.config.LastInvoiceNumber);
  if (!shell::WriteConfig(p)) notes.Message(shell::ConfigNotWrittenMessage());
}

void PostToCustomer(shell::Program& p, double amount, std::string_view last_amount,
                    PostingNotes& notes) {
  auto& buffer = p.customerBuffer;
  // Make the customer of the buffer the data slot's current record again.
  buffer.key = records::CustomerKey(buffer.record);
  std::string record;
  p.status =
      p.store.FindRecord(records::CustomerIndex, records::kCustomerDataSlot, buffer.key, record);
  if (p.status != store::StoreStatus::kOk) {
    notes.StoreFailed(p.status);
    return;
  }
  buffer.record = record;

  using records::CustomerRecord;
  const records::Span total = records::CustomerSpan(&CustomerRecord::totalPurchases);
  const int64_t cents = Cents(records::TextValue(records::SpanText(record, total)) + amount);
  if (std::optional<std::string> text = AmountText(cents, total.width)) {
    records::PutSpan(record, total, *text);
  } else {
    notes.Message(" The customer's totalPurchases too large: left unchanged...Press Any Key");
  }
  records::PutSpan(record, records::CustomerSpan(&CustomerRecord::lastPurchaseDate),
                   records::ShortDate(Today(p)));
  records::PutSpan(record, records::CustomerSpan(&CustomerRecord::lastPurchaseAmount), last_amount);

  p.status = p.store.UpdateRecord(records::kCustomerDataSlot, record);
  if (p.status != store::StoreStatus::kOk) {
    notes.StoreFailed(p.status);
    return;
  }
  buffer.record = record;
  p.customerFields = records::UnpackCustomer(record);
}

}  // namespace qm::cash
