// The ways a sale, a receipt on account or a paid-out is settled, and the 8 characters each is
// kept as in the transaction, written to the sales journal and printed on the receipt.
#pragma once

#include <optional>
#include <string_view>

namespace qm::cash_register {

enum class TenderType { kCash, kCheck, kBankCard, kCharge, kPaidOut };

// The text of a tender type, blank-filled to 8: "CASH    ", "CHECK   ", "BANKCARD", "CHARGE  ",
// "PAID OUT".
constexpr std::string_view TenderText(TenderType type) {
  switch (type) {
    case TenderType::kCash:
      return "CASH    ";
    case TenderType::kCheck:
      return "CHECK   ";
    case TenderType::kBankCard:
      return "BANKCARD";
    case TenderType::kCharge:
      return "CHARGE  ";
    case TenderType::kPaidOut:
      return "PAID OUT";
  }
  return "";
}

// True when a transaction's tender text is that of `type`.
constexpr bool IsTender(std::string_view tender_text, TenderType type) {
  return tender_text == TenderText(type);
}

// The tender type the clerk typed, read in capitals by its first letters: CHA a charge, CA cash,
// CHE a check, BA a bank card; nothing when it names none.
std::optional<TenderType> TypedTender(std::string_view typed);

}  // namespace qm::cash_register
