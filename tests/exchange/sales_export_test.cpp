// quillmark-export sales: a day of the register's postings exported row by row, the days chosen
// with --from and --to, a damaged journal refused whole, and a shop without a journal.
#include "exchange/sales_export.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "check/shop_check.h"
#include "exchange_shop.h"
#include "journal/sales_journal.h"
#include "platform/shop_lock.h"
#include "register_shop.h"

namespace qm::exchange::testing {
namespace {

using cash_register::testing::ChooseCash;
using cash_register::testing::Item;
using cash_register::testing::RegisterShop;
using cash_register::testing::RingItem;

// The fields are ISBN, title, cost, price and sale price: the row of invoice 12 charges 25.00 with
// "yes" for the sale and 20.00 as the cost, so the 30.00 shows in no row.
const Item kAtlas{"1111111111", "Atlas of Rivers", "20.00", "30.00", "25.00"};

Ran ExportSalesOf(const std::string& folder, std::vector<std::string> args) {
  args.insert(args.begin(), "sales");
  return ExportFrom(folder, args);
}

// The rows of a CSV text, each without its CR LF.
std::vector<std::string> Rows(const std::string& csv) {
  std::vector<std::string> rows;
  // A text that ends in CR LF gives no empty last row, since the position then reaches the size
  // and the loop stops; an empty text gives no rows at all.
  for (size_t at = 0; at < csv.size();) {
    const size_t end = csv.find("\r\n", at);
    // Without a closing CR LF, end is npos; npos minus at is still no less than what is left, and
    // substr cuts it to the rest of the text.
    rows.push_back(csv.substr(at, end - at));
    at = end == std::string::npos ? csv.size() : end + 2;
  }
  return rows;
}

// A day at the register: invoices 12 to 16, one of every kind of posting.
class SalesDayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    shop.clock().Set({2026, 12, 23, 9, 30, 15});
    shop.AddItem(cash_register::testing::LongWinter());
    shop.AddItem(kAtlas);
    // 12: cash, two copies and one at its sale price; 13: check with a discount of 1.95;
    // 14: a charge; 15: a paid-out; 16: a payment received on account.
    ChooseCash(shop);
    // Two copies at 12.95 make 25.90 and the sale copy adds 25.00, so the subtotal is 50.90; with
    // the tax of 3.94 the total is 54.84, and 60 in cash gives 5.16 change.
    RingItem(shop, cash_register::testing::kIsbn, "2");
    RingItem(shop, kAtlas.isbn);
    shop.Type("F10", "Enter", "Enter", "Alt-C", "60", "Enter", "F10");
    ChooseCash(shop);
    RingItem(shop, cash_register::testing::kIsbn);
    // 12.95 and 1.00 tax less the discount of 1.95 come to 12.00, so a check for 20 gives 8.00
    // back.
    shop.Type("F10", "CHE", "Enter", "1.95", "Enter", "Alt-C", "20", "Enter", "F10");
    ChooseCash(shop);
    RingItem(shop, cash_register::testing::kIsbn);
    shop.Type("F10", "CHA", "Enter", "Enter", "Enter", "F10");
    shop.Type("=PO", "Enter", "Delivery, van", "Enter", "25", "Enter", "F10");
    shop.Type("=RA", "Enter", "Jones account", "Enter", "40", "Enter", "Enter", "F10");
    shop.Run();
  }
  RegisterShop shop;
};

TEST_F(SalesDayTest, EveryLineOfTheDayIsARowWithItsInvoicesColumns) {
  const std::map<std::string, std::string> before = [&] {
    std::map<std::string, std::string> bytes;
    for (const std::string& name : platform::ShopLock::ShopFiles()) {
      bytes[name] = shop.FileBytes(name);
    }
    return bytes;
  }();
  const Ran exported = ExportSalesOf(shop.folder(), {});
  ASSERT_EQ(exported.status, 0) << exported.err;
  const std::string d = "2026-12-23,09:30:15,";
  // A sale gives one row per line: the two of invoice 12 repeat its totals and differ in the
  // line's letter and item columns. Invoices 13 and 14 keep "! CASH" though their tender is CHECK
  // and CHARGE. For 15 and 16 the item columns are empty; the paid-out has its 25.00 as change,
  // the payment its 40.00 as tendered.
  const std::vector<std::string> expected = {
      Rows(kSalesHeader)[0],
      "12," + d +
          "sale,! CASH,CASH,,A,0306406152,978-0306406157,The Long Winter,2,12.95,8.00,no,"
          "25.90,50.90,3.94,0.00,54.84,60.00,5.16,0.00",
      "12," + d +
          "sale,! CASH,CASH,,B,1111111111,978-1111111113,Atlas of Rivers,1,25.00,20.00,"
          "yes,25.00,50.90,3.94,0.00,54.84,60.00,5.16,0.00",
      "13," + d +
          "sale,! CASH,CHECK,,A,0306406152,978-0306406157,The Long Winter,1,12.95,8.00,"
          "no,12.95,12.95,1.00,1.95,12.00,20.00,8.00,0.00",
      "14," + d +
          "sale,! CASH,CHARGE,,A,0306406152,978-0306406157,The Long Winter,1,12.95,8.00,"
          "no,12.95,12.95,1.00,0.00,13.95,13.95,0.00,13.95",
      "15," + d +
          "paid-out,! PAID-OUT,PAID OUT,\"Delivery, van\",,,,,,,,,,25.00,0.00,0.00,"
          "0.00,0.00,25.00,0.00",
      "16," + d +
          "received on account,! REC'D ACCT,CASH,Jones account,,,,,,,,,,40.00,0.00,"
          "0.00,0.00,40.00,0.00,0.00",
  };
  const std::vector<std::string> rows = Rows(exported.out);
  // A wrong count must stop the test, as the loop below indexes expected by row: a header, two
  // rows for invoice 12 and one each for 13 to 16 make seven.
  ASSERT_EQ(rows.size(), expected.size()) << exported.out;
  for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i], expected[i]) << "row " << i;
  for (const auto& [name, bytes] : before) {
    EXPECT_EQ(shop.FileBytes(name), bytes) << name << ": the export writes nothing";
  }

  // --out writes the same text; with the program's lock held elsewhere the export reads a view
  // of the files and writes the same text again.
  const std::string file = shop.folder() + "/sales.csv";
  ASSERT_EQ(ExportSalesOf(shop.folder(), {"--out", file}).status, 0);
  EXPECT_EQ(shop.FileBytes("sales.csv"), exported.out);
  // The result stays alive to the end of the test, so the lock is still taken while the next
  // export runs.
  platform::ShopLock::Result held = platform::ShopLock::Acquire(shop.folder());
  ASSERT_EQ(held.outcome, platform::ShopLock::Outcome::kLocked);
  const Ran beside = ExportSalesOf(shop.folder(), {});
  EXPECT_EQ(beside.status, 0) << beside.err;
  EXPECT_EQ(beside.out, exported.out);
}

TEST_F(SalesDayTest, ADamagedJournalIsRefusedWholeInTheCheckersWords) {
  std::string journal = shop.FileBytes(journal::kJournalFileName);
  // Flipping one bit is sure to change the byte and keeps the file's length, so the journal is
  // damaged rather than cut short.
  journal[journal.size() - 6] ^= 0x40;  // in the last entry's deflated receipt
  shop.WriteFile(journal::kJournalFileName, journal);
  const std::string checked = check::DescribeFindings(check::CheckShop(shop.files()));
  const std::string kFinding = "error: QMKSALES.DAT: ";
  const size_t at = checked.find(kFinding);
  ASSERT_NE(at, std::string::npos) << checked;
  const std::string words =
      checked.substr(at + kFinding.size(), checked.find('\n', at) - at - kFinding.size());
  EXPECT_NE(words.find("after invoice 15"), std::string::npos) << words;

  const std::string file = shop.folder() + "/sales.csv";
  // The bad entry is the last, so an exporter that wrote rows while reading would already have put
  // out invoices 12 to 15; the empty output and the absent file rule that out. The postings are
  // all of 2026-12-23, so --from leaves none of them out.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, {"--out", file}, {"--from", "2026-12-23", "--out", file}}) {
    const Ran refused = ExportSalesOf(shop.folder(), args);
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err, "quillmark-export: QMKSALES.DAT: " + words +
                               "; nothing was exported. quillmark-check tells more.\n");
    EXPECT_FALSE(std::filesystem::exists(file));
  }
}

// A journal of entries on the days given, one paid-out each, invoices from 1.
std::string JournalOfDays(const std::vector<std::string>& dates) {
  // The entries are encoded straight behind the journal's header, without a register. Their dates
  // are in the stored form, MM-DD-YYYY, while the command line and the rows use YYYY-MM-DD.
  std::string bytes = journal::JournalHeader();
  int32_t invoice = 0;
  for (const std::string& date : dates) {
    journal::JournalEntry entry;
    entry.invoiceNumber = ++invoice;
    entry.kind = journal::EntryKind::kPaidOut;
    entry.date = date;
    entry.time = "12:00:00";
    entry.customer = std::string(30, ' ');
    entry.tenderType = "PAID OUT";
    entry.subTotalCents = -invoice;  // a negative amount shows its minus
    bytes += journal::EncodeEntry(entry);
  }
  return bytes;
}

// The invoice numbers of the rows, joined by blanks.
std::string Invoices(const std::string& csv) {
  std::string out;
  const std::vector<std::string> rows = Rows(csv);
  // Starting at 1 steps over the header, so an export without postings gives an empty text.
  for (size_t i = 1; i < rows.size(); ++i) {
    out += (out.empty() ? "" : " ") + rows[i].substr(0, rows[i].find(','));
  }
  return out;
}

TEST(SalesExport, FromAndToChooseTheDaysBothIncluded) {
  ExchangeShop shop;
  shop.WriteFile(journal::kJournalFileName,
                 JournalOfDays({"11-30-2026", "12-01-2026", "12-15-2026", "12-31-2026",
                                "01-01-2027", "02-29-2028"}));
  struct Case {
    std::vector<std::string> args;
    const char* invoices;
  };
  // Compared as stored text, "01-01-2027" would come before "12-15-2026"; yet --from 2026-12-15
  // must give 3 4 5 6, so the year has to count first. A range that falls between two postings,
  // 12-16 to 12-30, is a success without rows.
  const Case cases[] = {
      {{}, "1 2 3 4 5 6"},
      {{"--from", "2026-12-01", "--to", "2026-12-31"}, "2 3 4"},
      {{"--from=2026-12-15"}, "3 4 5 6"},
      {{"--to", "2026-12-01"}, "1 2"},
      {{"--from", "2026-12-15", "--to", "2026-12-15"}, "3"},
      {{"--from", "2026-12-16", "--to", "2026-12-30"}, ""},
      {{"--from", "2028-02-29"}, "6"},
      {{"--to", "2026-11-29"}, ""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"sales"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Ran ran = shop.Export(args);
    SCOPED_TRACE(::testing::PrintToString(c.args));
    ASSERT_EQ(ran.status, 0) << ran.err;
    EXPECT_EQ(Invoices(ran.out), c.invoices);
  }
  const std::vector<std::string> rows = Rows(shop.Export({"sales", "--to", "2026-11-30"}).out);
  ASSERT_EQ(rows.size(), 2u);
  // Invoice 1 carries -1 cent, which becomes -0.01: the minus is kept although the whole units are
  // 0.
  EXPECT_EQ(rows[1],
            "1,2026-11-30,12:00:00,paid-out,,PAID OUT,,,,,,,,,,,-0.01,0.00,0.00,0.00,"
            "0.00,0.00,0.00");
}

TEST(SalesExport, AMalformedDayIsAWrongCommandLine) {
  ExchangeShop shop;
  struct Case {
    std::vector<std::string> args;
    const char* err;
  };
  // 2027-02-29 is refused because 2027 is no leap year, where 2028-02-29 passes in the test above.
  // An empty --from is an error, not the same as none given, and two valid days in the wrong order
  // are refused as a pair.
  const Case cases[] = {
      {{"--from", "2026-13-01"},
       "quillmark-export: --from \"2026-13-01\" is not a day written YYYY-MM-DD\n"},
      {{"--to", "12-31-2026"},
       "quillmark-export: --to \"12-31-2026\" is not a day written YYYY-MM-DD\n"},
      {{"--from", "2027-02-29"},
       "quillmark-export: --from \"2027-02-29\" is not a day written YYYY-MM-DD\n"},
      {{"--to", "2026-1-5"},
       "quillmark-export: --to \"2026-1-5\" is not a day written YYYY-MM-DD\n"},
      {{"--from", ""}, "quillmark-export: --from \"\" is not a day written YYYY-MM-DD\n"},
      {{"--from", "2026-12-31", "--to", "2026-12-01"},
       "quillmark-export: --from 2026-12-31 is after --to 2026-12-01\n"},
  };
  const std::string file = shop.PathOf("sales.csv");
  for (const Case& c : cases) {
    std::vector<std::string> args = {"sales", "--out", file};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Ran ran = shop.Export(args);
    SCOPED_TRACE(::testing::PrintToString(c.args));
    // A wrong command line ends with 2, a shop that cannot be exported with 1. --out is already on
    // the line, so the absent file shows that a bad day leaves no output behind.
    EXPECT_EQ(ran.status, 2);
    EXPECT_EQ(ran.err, c.err);
    EXPECT_FALSE(std::filesystem::exists(file));
  }
  // The inventory has no days.
  EXPECT_EQ(shop.Export({"inventory", "--from", "2026-12-01"}).status, 2);
}

TEST(SalesExport, AShopWithoutAJournalHasTheHeaderAloneAndNoShopNothing) {
  ExchangeShop shop;
  const Ran ran = shop.Export({"sales"});
  ASSERT_EQ(ran.status, 0) << ran.err;
  EXPECT_EQ(ran.out, kSalesHeader);
  EXPECT_FALSE(std::filesystem::exists(shop.PathOf(journal::kJournalFileName)));

  // A folder without the configuration file is no shop and is refused with 1, where a shop that
  // merely has no journal gives 0 and the header.
  const std::string empty = shop.PathOf("elsewhere");
  std::filesystem::create_directory(empty);
  const Ran refused = ExportSalesOf(empty, {});
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("QMKCNFG.DAT is missing"), std::string::npos) << refused.err;
}

}  // namespace
}  // namespace qm::exchange::testing
