// Writing the sales journal's entries as CSV rows.
#include "exchange/sales_export.h"

#include "exchange/columns.h"
#include "exchange/cp437_text.h"
#include "exchange/csv.h"
#include "exchange/export.h"

namespace qm::exchange {

namespace {

using journal::EntryKind;
using journal::JournalEntry;
using journal::JournalLine;

// A stored text without the blanks that fill it to its width, as UTF-8, in the form a
// spreadsheet shows as text.
std::string Text(std::string_view stored) {
  const size_t end = stored.find_last_not_of(' ');
  return SpreadsheetText(
      Utf8FromCp437(end == std::string_view::npos ? "" : stored.substr(0, end + 1)));
}

const char* KindWord(EntryKind kind) {
  switch (kind) {
    case EntryKind::kPaidOut:
      return "paid-out";
    case EntryKind::kReceivedOnAccount:
      return "received on account";
    case EntryKind::kSale:
      break;
  }
  return "sale";
}

bool OnTheDays(const std::string& iso, const SalesDays& days) {
  return (!days.from || iso >= *days.from) && (!days.to || iso <= *days.to);
}

// The line's nine columns; all empty for the one row of a paid-out or a receipt on account.
void AddLineColumns(const JournalLine* line, std::vector<std::string>* row) {
  if (line == nullptr) {
    row->insert(row->end(), 9, std::string());
    return;
  }
  row->push_back(std::string(1, static_cast<char>('A' + line->lineNumber - 1)));
  row->push_back(Text(line->isbn));
  row->push_back(Isbn13Text(line->isbn));
  row->push_back(Text(line->title));
  row->push_back(std::to_string(line->quantity));
  row->push_back(PlainDecimal(line->priceCents));
  row->push_back(PlainDecimal(line->costCents));
  row->push_back(line->salePrice ? "yes" : "no");
  row->push_back(PlainDecimal(line->amountCents));
}

std::string EntryRow(const JournalEntry& e, const std::string& iso, const JournalLine* line,
                     const std::string& description) {
  std::vector<std::string> row = {std::to_string(e.invoiceNumber),
                                  iso,
                                  e.time,
                                  KindWord(e.kind),
                                  Text(e.customer),
                                  Text(e.tenderType),
                                  description};
  AddLineColumns(line, &row);
  for (int64_t cents : {e.subTotalCents, e.taxCents, e.discountCents, e.amountDueCents,
                        e.tenderedCents, e.changeCents, e.chargedCents}) {
    row.push_back(PlainDecimal(cents));
  }
  return CsvRecord(row);
}

}  // namespace

std::string IsoOfJournalDate(std::string_view date) {
  const std::string iso = date.size() == 10 && date[2] == '-' && date[5] == '-'
                              ? std::string(date.substr(6, 4)) + "-" +
                                    std::string(date.substr(0, 2)) + "-" +
                                    std::string(date.substr(3, 2))
                              : std::string();
  return IsIsoDate(iso) ? iso : std::string(date);
}

std::string ExportSales(const std::vector<JournalEntry>& entries, const SalesDays& days) {
  std::string out = kSalesHeader;
  for (const JournalEntry& e : entries) {
    const std::string iso = IsoOfJournalDate(e.date);
    if (!OnTheDays(iso, days)) continue;
    if (e.kind != EntryKind::kSale) {
      // Line A) holds the movement's label and, in the title's columns, what the clerk typed.
      out += EntryRow(e, iso, nullptr, e.lines.empty() ? "" : Text(e.lines.front().title));
      continue;
    }
    for (const JournalLine& line : e.lines) out += EntryRow(e, iso, &line, "");
    // A sale without a line (none is posted so) still shows its amounts.
    if (e.lines.empty()) out += EntryRow(e, iso, nullptr, "");
  }
  return out;
}

}  // namespace qm::exchange
