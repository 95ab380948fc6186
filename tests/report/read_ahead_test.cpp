// The report reads the journal a megabyte at a time: a journal of several megabytes, its entries
// lying across the read-ahead's edges, gives the figures that entry-by-entry sums give.
#include "report/read_ahead.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "journal/sales_journal.h"
#include "platform/file_system.h"
#include "records/text.h"
#include "report/report_command.h"
#include "report_shop.h"

namespace qm::report::testing {
namespace {

TEST(ReadAhead, AJournalOfManyMegabytesGivesTheFiguresOfItsEntries) {
  ReportShop shop;
  std::string journal = journal::JournalHeader();
  std::mt19937 random(28);
  Totals expected;
  for (int n = 0; n < 3000; ++n) {
    journal::JournalEntry e;
    e.invoiceNumber = 100 + n;
    e.date = "12-" + std::string(n % 28 < 9 ? "0" : "") + std::to_string(n % 28 + 1) + "-2026";
    e.time = "10:00:00";
    e.customer = records::FitText("! CASH", 30);
    e.tenderType = "CASH    ";
    for (int l = 1; l <= 1 + n % 14; ++l) {
      e.lines.push_back(
          {l, "0306406152", records::FitText("The Long Winter", 50), false, 1, 1295, 800, 1295});
      e.subTotalCents += 1295;
    }
    e.amountDueCents = e.totalCents = e.subTotalCents + n;
    e.taxCents = n;
    e.tenderedCents = e.amountDueCents;
    // A receipt that deflates to about its own size, so that entries differ in length.
    for (int b = 0; b < 200 + n % 900; ++b) e.receipt += static_cast<char>(random() % 256);
    expected.Add(e);
    journal += journal::EncodeEntry(e);
  }
  ASSERT_GT(journal.size(), 3 * kReadAheadBytes);
  shop.WriteFile(journal::kJournalFileName, journal);

  std::unique_ptr<platform::FileSystem> files = platform::MakePosixFileSystem(shop.folder());
  Figures figures;
  std::string problem;
  ASSERT_TRUE(GatherFigures(*files, {}, &figures, &problem)) << problem;
  EXPECT_EQ(figures.entries_read, 3000);
  EXPECT_EQ(figures.all, expected);
}

}  // namespace
}  // namespace qm::report::testing
