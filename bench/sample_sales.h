// Sales for the benchmarks' journals: fourteen or ten lines of one title, paid in cash, each with
// a receipt of about a kilobyte as the register prints it.
#pragma once

#include <string>

#include "journal/sales_journal.h"
#include "records/text.h"

namespace qm::bench {

// The receipt every sample sale carries: 24 lines of one title.
inline std::string SampleReceipt() {
  std::string receipt;
  for (int i = 0; i < 24; ++i)
    receipt += "  The Long Winter                    2   12.95   25.90\r\n";
  return receipt;
}

// Sale `invoice` of `lines` lines (two copies of one title at 12.95 each, line 3 taxed) on day
// `day` of `month` ("MM") in `year` ("YYYY"), tax and tender as given.
inline journal::JournalEntry SampleSale(int invoice, int day, const std::string& month,
                                        const std::string& year, int lines, int64_t tax_cents,
                                        int64_t tendered_cents, const std::string& receipt) {
  journal::JournalEntry entry;
  entry.invoiceNumber = invoice;
  entry.date = month + "-" + std::string(day < 10 ? "0" : "") + std::to_string(day) + "-" + year;
  entry.time = "10:15:00";
  entry.customer = records::FitText("Smith, Anna", 30);
  entry.tenderType = "CASH    ";
  for (int n = 1; n <= lines; ++n) {
    entry.lines.push_back(
        {n, "0306406152", records::FitText("The Long Winter", 50), n == 3, 2, 1295, 800, 2590});
  }
  entry.subTotalCents = 2590 * lines;
  entry.taxCents = tax_cents;
  entry.amountDueCents = entry.subTotalCents + tax_cents;
  entry.tenderedCents = tendered_cents;
  entry.changeCents = tendered_cents - entry.amountDueCents;
  entry.receipt = receipt;
  return entry;
}

}  // namespace qm::bench
