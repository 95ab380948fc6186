// Packing and unpacking the configuration record and changing its totals.
#include "records/config_record.h"

#include <algorithm>
#include <cassert>
#include <optional>

#include "platform/coding.h"

namespace qm::records {

namespace {

// The text members cover bytes 0 to 412 without gaps; LastInvoiceNumber takes the last four.
static_assert(LayoutIsContiguous(kConfigLayout, kLastInvoiceNumberOffset));
static_assert(kLastInvoiceNumberOffset + 4 == kConfigRecordLength);

// The invoice number, the record's one binary member (32 bits, low byte first), with bytes past
// the end of the text counting as zero.
int32_t InvoiceNumberOf(std::string_view bytes) {
  char number[4] = {};
  const std::string_view have = bytes.substr(std::min(bytes.size(), kLastInvoiceNumberOffset), 4);
  std::copy(have.begin(), have.end(), number);
  return static_cast<int32_t>(platform::Get32(number));
}

}  // namespace

MoneyForm MoneyFormOf(ConfigForm form) {
  switch (form) {
    case ConfigForm::kMoney9:
      return MoneyForm::kMoney9;
    case ConfigForm::kMoney8Blank:
      return MoneyForm::kMoney8Blank;
    default:
      return MoneyForm::kMoney8;
  }
}

const ConfigMember& ConfigMemberOf(std::string ConfigRecord::*member) {
  for (const ConfigMember& entry : kConfigLayout) {
    if (entry.member == member) return entry;
  }
  assert(false && "not a text member of ConfigRecord");
  return kConfigLayout.front();
}

std::string PackConfig(const ConfigRecord& record) {
  std::string bytes = FormatMembers(kConfigLayout, record);
  platform::Append32(&bytes, static_cast<uint32_t>(record.LastInvoiceNumber));
  return bytes;
}

ConfigRecord UnpackConfig(std::string_view bytes) {
  // Missing bytes read as zero bytes, the way a new, empty file reads.
  ConfigRecord record =
      ParseMembers<ConfigRecord>(kConfigLayout, bytes, kLastInvoiceNumberOffset, '\0');
  record.LastInvoiceNumber = InvoiceNumberOf(bytes);
  return record;
}

bool NeverSetUp(const ConfigRecord& record) {
  return record.BusinessName.empty() || record.BusinessName[0] == '\0';
}

bool AddToTotal(ConfigRecord& record, std::string ConfigRecord::*member, double dollars) {
  const ConfigMember& entry = ConfigMemberOf(member);
  assert(entry.form != ConfigForm::kText && "not a money member");
  const MoneyForm form = MoneyFormOf(entry.form);
  // A Money8 in a 9-character member is followed by one blank.
  const size_t width = form == MoneyForm::kMoney9 ? 9 : 8;
  std::optional<std::string> text = ChangedAmount(record.*member, dollars, width);
  if (!text) return false;
  if (form == MoneyForm::kMoney8Blank) *text += ' ';
  record.*member = *text;
  return true;
}

void ClearPeriod(ConfigRecord& record, Period period) {
  if (period == Period::kNone) return;
  for (const ConfigMember& entry : kConfigLayout) {
    if (entry.cleared == period) record.*entry.member = std::string(entry.span.width, ' ');
  }
}

double TaxRateValue(const ConfigRecord& record) {
  return TextValue("." + FitText(record.TaxRate, 4));
}

}  // namespace qm::records
