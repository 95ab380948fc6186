// The tender type a clerk types at the register.
#include "cash_register/tender_type.h"

#include <string>

#include "records/text.h"

namespace qm::cash_register {

std::optional<TenderType> TypedTender(std::string_view typed) {
  const std::string text = records::UpperCase(typed);
  if (text.starts_with("CHA")) return TenderType::kCharge;
  if (text.starts_with("CA")) return TenderType::kCash;
  if (text.starts_with("CHE")) return TenderType::kCheck;
  if (text.starts_with("BA")) return TenderType::kBankCard;
  return std::nullopt;
}

}  // namespace qm::cash_register
