// quillmark-report's command: a house-account customer's statement, byte for byte, to a file and
// to the shop's printer; the command lines refused; a shop it cannot report on, with nothing
// written.
#include <gtest/gtest.h>
#include <stdlib.h>  // NOLINT(modernize-deprecated-headers): unsetenv

#include <filesystem>
#include <fstream>
#include <sstream>

#include "journal/sales_journal.h"
#include "platform/shop_lock.h"
#include "report_shop.h"

namespace qm::report::testing {
namespace {

namespace fs = std::filesystem;

// Smith, Anna's account: invoice 14 charged 13.95, invoice 16 paid 10.00 in cash.
const std::string kStatement =
    "Quill Books\r\n"
    "12 Market Street\r\n"
    "Riverton OR 97000\r\n"
    "(503) 555-0100\r\n"
    "\r\n"
    "STATEMENT OF ACCOUNT                            as of 12-23-2026\r\n"
    "\r\n"
    "Smith, Anna\r\n"
    "1 Elm Road\r\n"
    "\r\n"
    "Date        Invoice  Item                     Amount     Balance\r\n"
    "----------------------------------------------------------------\r\n"
    "12-22-2026       14  Charge                    13.95       13.95\r\n"
    "12-23-2026       16  Payment, CASH            -10.00        3.95\r\n"
    "----------------------------------------------------------------\r\n"
    "BALANCE OWED                                                3.95\r\n"
    "\f";

class ReportCommandTest : public ::testing::Test {
 protected:
  // Nothing of the report was written: no page, no summary.
  void ExpectNothingWritten(const Ran& ran) {
    EXPECT_EQ(ran.out, "");
    EXPECT_FALSE(fs::exists(shop.PathOf("report.html")));
  }
  ReportShop shop;
};

TEST_F(ReportCommandTest, AStatementHasEveryChargeAndPaymentAndTheBalance) {
  const std::string file = shop.PathOf("statement.txt");
  const Ran ran = shop.Reported({"statement", "smith, anna", "--out", file});
  ASSERT_EQ(ran.status, 0) << ran.err;
  EXPECT_EQ(ran.out, "");
  EXPECT_EQ(Contents(file), kStatement);

  // Up to a day: the charge alone.
  const Ran before =
      shop.Reported({"statement", "Smith, Anna", "--to", "2026-12-22", "--out", file});
  ASSERT_EQ(before.status, 0) << before.err;
  const std::string text = Contents(file);
  EXPECT_NE(text.find("as of 12-22-2026\r\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("Payment"), std::string::npos) << text;
  EXPECT_NE(text.find("BALANCE OWED                                               13.95\r\n"),
            std::string::npos)
      << text;
}

TEST_F(ReportCommandTest, AStatementGoesToTheShopsPrinterAsTheProgramPrints) {
  // The printer of quillmark.conf unless QMK_PRINTER says another: by default LPT1.TXT in the
  // shop's folder.
  unsetenv("QMK_PRINTER");
  const Ran ran = shop.Reported({"statement", "Smith, Anna"});
  ASSERT_EQ(ran.status, 0) << ran.err;
  EXPECT_EQ(Contents(shop.PathOf("LPT1.TXT")), kStatement);

  shop.WriteFile("quillmark.conf", "printer = statements.prn\n");
  ASSERT_EQ(shop.Reported({"statement", "Smith, Anna"}).status, 0);
  EXPECT_EQ(Contents(shop.PathOf("statements.prn")), kStatement);
}

TEST_F(ReportCommandTest, AStatementOfNoOneIsRefused) {
  const std::string file = shop.PathOf("statement.txt");
  const Ran ran = shop.Reported({"statement", "Nobody, Ann", "--out", file});
  EXPECT_EQ(ran.status, 1);
  EXPECT_EQ(
      ran.err,
      "quillmark-report: no customer is named \"Nobody, Ann\": none is on file, and no charge "
      "or payment in the journal names one; nothing was written\n");
  EXPECT_FALSE(fs::exists(file));
}

TEST_F(ReportCommandTest, AWrongCommandLineWritesNothing) {
  const struct {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"--from", "2026-13-01"},
       "quillmark-report: --from \"2026-13-01\" is not a day written YYYY-MM-DD\n"},
      {{"--from", "2026-12-23", "--to", "2026-12-21"},
       "quillmark-report: --from 2026-12-23 is after --to 2026-12-21\n"},
      {{"statement"}, "quillmark-report: say whose statement: statement CUSTOMER\n"},
      {{"statement", "Smith, Anna", "--from", "2026-12-01"},
       "quillmark-report: a statement has every charge and payment: --from is not taken\n"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--out", shop.PathOf("report.html")});
    const Ran ran = shop.Reported(args);
    EXPECT_EQ(ran.status, 2) << c.err;
    EXPECT_EQ(ran.err, c.err);
    ExpectNothingWritten(ran);
  }
}

// A shop that has posted nothing has no journal: its report has the stock and no sales.
TEST_F(ReportCommandTest, AShopWithoutAJournalHasItsStockAndNoSales) {
  ASSERT_TRUE(fs::remove(shop.PathOf(journal::kJournalFileName)));
  const Ran ran = shop.Reported();
  ASSERT_EQ(ran.status, 0) << ran.err;
  for (const char* line : {
           "Entries in the journal: 0; none in the period\n",
           "Stock: 3 titles (3 in stock), 8 copies on hand, at cost 94.00, at price 142.95\n",
           "Sales by day\nDay  Sales  Copies  Total sales  Discounts  Sales tax  Amount due  Cost "
           "of sales\n  (none)\n",
       }) {
    EXPECT_NE(ran.out.find(line), std::string::npos) << line << "\nin\n" << ran.out;
  }
  EXPECT_TRUE(fs::exists(shop.PathOf("report.html")));
}

TEST_F(ReportCommandTest, AShopItCannotReportOnWritesNothingAndOneThatRunsIsReadAsAView) {
  // The page's folder is not there: no summary either.
  const Ran unwritable = shop.Reported({"--out", shop.PathOf("no-such-folder/report.html")});
  EXPECT_EQ(unwritable.status, 1);
  EXPECT_EQ(unwritable.out, "");
  EXPECT_NE(unwritable.err.find("nothing was written"), std::string::npos) << unwritable.err;

  // The program has the shop's files: the report reads a view of them and says the same.
  {
    const Ran alone = shop.Reported({"--out", shop.PathOf("alone.html")});
    ASSERT_EQ(alone.status, 0) << alone.err;
    platform::ShopLock::Result held = platform::ShopLock::Acquire(shop.folder());
    ASSERT_EQ(held.outcome, platform::ShopLock::Outcome::kLocked);
    const Ran beside = shop.Reported({"--out", shop.PathOf("beside.html")});
    EXPECT_EQ(beside.status, 0) << beside.err;
    EXPECT_EQ(beside.out, alone.out);
    fs::remove(shop.PathOf("alone.html"));
    fs::remove(shop.PathOf("beside.html"));
  }

  // A damaged journal: part of the sales must never pass for all of them.
  std::string journal = shop.FileBytes(journal::kJournalFileName);
  journal[journal.size() - 6] ^= 0x40;  // in the last entry's deflated receipt
  shop.WriteFile(journal::kJournalFileName, journal);
  const Ran damaged = shop.Reported();
  EXPECT_EQ(damaged.status, 1);
  EXPECT_NE(damaged.err.find("quillmark-report: QMKSALES.DAT: the entry at offset 3546 (invoice "
                             "18) after invoice 17 is damaged"),
            std::string::npos)
      << damaged.err;
  EXPECT_NE(damaged.err.find("nothing was written. quillmark-check tells more.\n"),
            std::string::npos)
      << damaged.err;
  ExpectNothingWritten(damaged);
}

}  // namespace
}  // namespace qm::report::testing
