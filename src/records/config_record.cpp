// Packing and unpacking the configuration record and changing its totals.
#include "records/config_record.h"

#include <cassert>
#include <optional>

namespace qm::records {

namespace {

// The text members cover bytes 0 to 412 without gaps; LastInvoiceNumber takes the last four.
static_assert(LayoutIsContiguous(kConfigLayout, kLastInvoiceNumberOffset));
static_assert(kLastInvoiceNumberOffset + 4 == kConfigRecordLength);

// The invoice number is the record's one binary member: 32 bits, least significant byte first.
void Put32(std::string& bytes, int32_t value) {
  const auto bits = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) bytes += static_cast<char>((bits >> (8 * i)) & 0xFF);
}

// Bytes past the end of the text count as zero.
int32_t Get32(std::string_view bytes, size_t offset) {
  uint32_t bits = 0;
  for (size_t i = 0; i < 4; ++i) {
    const size_t at = offset + i;
    const auto byte = at < bytes.size() ? static_cast<unsigned char>(bytes[at]) : 0u;
    bits |= static_cast<uint32_t>(byte) << (8 * i);
  }
  return static_cast<int32_t>(bits);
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
  Put32(bytes, record.LastInvoiceNumber);
  return bytes;
}

ConfigRecord UnpackConfig(std::string_view bytes) {
  // Missing bytes read as zero bytes, the way a new, empty file reads.
  ConfigRecord record =
      ParseMembers<ConfigRecord>(kConfigLayout, bytes, kLastInvoiceNumberOffset, '\0');
  record.LastInvoiceNumber = Get32(bytes, kLastInvoiceNumberOffset);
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
