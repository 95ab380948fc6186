// The sales journal through the register: a day of every kind of transaction read back entry by
// entry, any receipt printed again from it byte for byte (after a restart and after the shop's
// name changed too), a posting whose append fails leaving nothing on file, and the cost of a
// sale in syncs and journal bytes.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "cash_register/transaction.h"
#include "check/shop_check.h"
#include "doubles/counting_file_system.h"
#include "journal/last_receipt.h"
#include "journal/sales_journal.h"
#include "platform/file_system.h"
#include "records/config_record.h"
#include "records/customer_record.h"
#include "records/inventory_record.h"
#include "register_shop.h"

namespace qm::cash_register::testing {
namespace {

using journal::EntryKind;
using journal::JournalEntry;
using journal::JournalLine;
using journal::kJournalFileName;

const std::string kReadiness = " \b";  // the readiness test's blank and backspace
const std::string kCopyLine = std::string(31, ' ') + "*** COPY ***\r\n";

std::string Pad(const std::string& text, size_t width) {
  return text + std::string(width - text.size(), ' ');
}

std::string Blanks(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

// What the test expects of an entry besides its receipt.
struct Expected {
  int32_t invoice;
  EntryKind kind;
  std::string tender;
  int64_t subTotal, tax, discount, amountDue, tendered, change, charged;
  std::vector<JournalLine> lines;
};

JournalLine Line(int n, const Item& item, int32_t qty, int64_t price, int64_t cost, bool sale) {
  return {n, Blanks(item.isbn, 10), Blanks(item.name, 50), sale, qty, price, cost, price * qty};
}

const Item kAtlas{"1111111111", "Atlas of Rivers", "20.00", "30.00", "25.00"};

class JournalDayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    shop.clock().Set({2026, 12, 23, 9, 30, 15});
    shop.AddItem(LongWinter());
    shop.AddItem(kAtlas);
  }
  // The receipt the last transaction printed, taken off the printer.
  void TakeReceipt() {
    shop.Then([&] {
      ASSERT_EQ(shop.Printed().substr(0, 2), kReadiness);
      receipts.push_back(shop.Printed().substr(2));
      shop.printer().ClearSent();
    });
  }
  // The keys of the whole day: five postings, invoices 12 to 16.
  void WorkTheDay() {
    // 12: cash, two lines (two copies, and one at its sale price).
    ChooseCash(shop);
    RingItem(shop, kIsbn, "2");
    RingItem(shop, kAtlas.isbn);
    shop.Type("F10", "Enter", "Enter", "Alt-C", "60", "Enter", "F10");
    TakeReceipt();
    // 13: check with a discount of 1.95, 20.00 tendered.
    ChooseCash(shop);
    RingItem(shop, kIsbn);
    shop.Type("F10", "CHE", "Enter", "1.95", "Enter", "Alt-C", "20", "Enter", "F10");
    TakeReceipt();
    // 14: a charge.
    ChooseCash(shop);
    RingItem(shop, kIsbn);
    shop.Type("F10", "CHA", "Enter", "Enter", "Enter", "F10");
    TakeReceipt();
    // 15: a paid-out; 16: a payment received on account.
    shop.Type("=PO", "Enter", "Delivery", "Enter", "25", "Enter", "F10");
    TakeReceipt();
    shop.Type("=RA", "Enter", "Jones account", "Enter", "40", "Enter", "Enter", "F10");
    TakeReceipt();
  }
  RegisterShop shop;
  std::vector<std::string> receipts;
};

TEST_F(JournalDayTest, EveryPostingOfTheDayIsReadBackAsPosted) {
  WorkTheDay();
  shop.Run();
  ASSERT_EQ(receipts.size(), 5u);
  const Item winter = LongWinter();
  const Expected expected[] = {
      {12,
       EntryKind::kSale,
       "CASH    ",
       5090,
       394,
       0,
       5484,
       6000,
       516,
       0,
       {Line(1, winter, 2, 1295, 800, false), Line(2, kAtlas, 1, 2500, 2000, true)}},
      {13,
       EntryKind::kSale,
       "CHECK   ",
       1295,
       100,
       195,
       1200,
       2000,
       800,
       0,
       {Line(1, winter, 1, 1295, 800, false)}},
      {14,
       EntryKind::kSale,
       "CHARGE  ",
       1295,
       100,
       0,
       1395,
       1395,
       0,
       1395,
       {Line(1, winter, 1, 1295, 800, false)}},
      {15, EntryKind::kPaidOut, "PAID OUT", 2500, 0, 0, 0, 0, 2500, 0, {}},
      {16, EntryKind::kReceivedOnAccount, "CASH    ", 4000, 0, 0, 0, 4000, 0, 0, {}},
  };
  const journal::JournalRead read = journal::ReadJournal(shop.files());
  ASSERT_FALSE(read.damage) << journal::DescribeDamage(*read.damage);
  ASSERT_EQ(read.entries.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE("invoice " + std::to_string(expected[i].invoice));
    const JournalEntry& e = read.entries[i];
    const Expected& x = expected[i];
    EXPECT_EQ(e.invoiceNumber, x.invoice);
    EXPECT_EQ(e.kind, x.kind);
    EXPECT_EQ(e.date, "12-23-2026");
    EXPECT_EQ(e.time, "09:30:15");
    EXPECT_EQ(e.tenderType, x.tender);
    EXPECT_EQ(e.subTotalCents, x.subTotal);
    EXPECT_EQ(e.taxCents, x.tax);
    EXPECT_EQ(e.discountCents, x.discount);
    EXPECT_EQ(e.amountDueCents, x.amountDue);
    EXPECT_EQ(e.tenderedCents, x.tendered);
    EXPECT_EQ(e.changeCents, x.change);
    EXPECT_EQ(e.chargedCents, x.charged);
    if (x.kind == EntryKind::kSale) {
      EXPECT_EQ(e.customer, Blanks(records::kCashCustomerName, 30));
      EXPECT_EQ(e.lines, x.lines);
    } else {
      ASSERT_EQ(e.lines.size(), 1u);  // the label and the description on line A)
      EXPECT_EQ(e.lines[0].amountCents, x.subTotal);
    }
    EXPECT_EQ(e.receipt, receipts[i]);
  }
  // The journal ends with the configuration record's last invoice; the checker agrees.
  EXPECT_EQ(shop.StoredConfig().LastInvoiceNumber, 16);
  EXPECT_EQ(check::DescribeFindings(check::CheckShop(shop.files())),
            "The shop's files are sound.\n");
}

TEST_F(JournalDayTest, AnyReceiptPrintsAgainAsItFirstPrintedAlsoAfterARestartAndANewName) {
  WorkTheDay();
  // The first sale's receipt, asked for by number over the last invoice offered.
  shop.Then([&] {
        shop.clock().Set({2026, 12, 23, 17, 0, 0});
      })
      .Type("Alt-R")
      .Then([&] {
        EXPECT_EQ(shop.Field(93).substr(0, 21), " Reprint Invoice # 16");
        EXPECT_EQ(shop.CursorColumn(), 21);
      })
      .Type("1", "2", "Enter")
      .Then([&] {
        EXPECT_EQ(shop.Printed(), kReadiness + kCopyLine + receipts.at(0));
        EXPECT_EQ(shop.Field(93).substr(0, 26), "      Enter Customers Name");
        shop.printer().ClearSent();
      });
  shop.Run();

  // A new start, with the shop renamed: every receipt still as it first printed.
  records::ConfigRecord config = shop.StoredConfig();
  config.BusinessName = "Quill & Daughters Books";
  shop.WriteFile(records::kConfigFileName, records::PackConfig(config));
  for (int invoice = 12; invoice <= 16; ++invoice) {
    shop.Type("Alt-R", "Backspace", "Backspace");
    for (char digit : std::to_string(invoice)) shop.Type(std::string(1, digit));
    shop.Type("Enter");
  }
  shop.Run();
  std::string all;
  for (const std::string& receipt : receipts) all += kReadiness + kCopyLine + receipt;
  EXPECT_EQ(shop.Printed(), all);
  EXPECT_EQ(shop.Bells(), 0);
  EXPECT_EQ(shop.StoredConfig().LastInvoiceNumber, 16);  // a copy posts nothing
}

// What the prompt line says of an invoice that cannot be printed again; nothing is printed.
struct UnprintableCase {
  const char* what;
  std::string (*journal)(std::string bytes);  // the day's journal, changed
  const char* typed;                          // the invoice asked for
  const char* told;
};

const UnprintableCase kUnprintable[] = {
    {"NotInTheJournal", [](std::string b) { return b; }, "99",
     " Invoice 99 is not on file: no copy printed...Press Any Key"},
    {"ItsEntryDamaged",
     [](std::string b) {
       b[b.size() - 5] ^= 1;  // the last entry's receipt
       return b;
     },
     "16", " QMKSALES.DAT: invoice 16 is damaged, no copy printed...Press Any Key"},
    {"DamagedBeforeIt",
     [](std::string b) {
       // The second entry's length: the walk stops there.
       const size_t second = journal::kJournalHeaderSize + 8 +
                             (static_cast<uint8_t>(b[16]) | static_cast<uint8_t>(b[17]) << 8) + 4;
       b[second + 2] = 0x7F;
       return b;
     },
     "14", " QMKSALES.DAT damaged after invoice 12: no copy printed...Press Any Key"},
};

class UnprintableTest : public JournalDayTest,
                        public ::testing::WithParamInterface<UnprintableCase> {};

TEST_P(UnprintableTest, IsToldOnThePromptLineAndNothingPrints) {
  WorkTheDay();
  shop.Run();
  // Damaged while the program runs (one found at start-up is set aside before the register).
  const std::string damaged = GetParam().journal(shop.FileBytes(kJournalFileName));
  shop.Then([&] { shop.WriteFile(kJournalFileName, damaged); })
      .Type("Alt-R", GetParam().typed, "Enter")
      .Then([&] {
        EXPECT_EQ(shop.Field(93), Pad(GetParam().told, 80));
        EXPECT_EQ(shop.Bells(), 1);
      })
      .Type("x")
      .Then([&] { EXPECT_EQ(shop.Field(93).substr(0, 26), "      Enter Customers Name"); });
  shop.printer().ClearSent();
  shop.Run();
  EXPECT_EQ(shop.Printed(), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, UnprintableTest, ::testing::ValuesIn(kUnprintable),
                         [](const ::testing::TestParamInfo<UnprintableCase>& info) {
                           return info.param.what;
                         });

TEST_F(JournalDayTest, EscLeavesTheInvoicePromptAndOtherKeysBeep) {
  shop.Type("Alt-R", "x").Then([&] { EXPECT_EQ(shop.Bells(), 1); }).Type("Esc").Then([&] {
    EXPECT_EQ(shop.Field(93).substr(0, 26), "      Enter Customers Name");
  });
  shop.Run();
  EXPECT_EQ(shop.Printed(), "");
  EXPECT_FALSE(shop.FileExists(kJournalFileName));  // asking creates nothing
}

TEST_F(JournalDayTest, TheLastReceiptOfAShopFromBeforeTheJournalStillPrints) {
  shop.WriteFile(journal::kLastReceiptFileName,
                 journal::EncodeLastReceipt({11, "Old receipt\r\n"}));
  shop.Type("Alt-R", "Enter");
  shop.Run();
  EXPECT_EQ(shop.Printed(), kReadiness + kCopyLine + "Old receipt\r\n");
}

// A file system whose QMKSALES.DAT cannot be made or opened.
class NoJournal : public platform::ForwardingFileSystem {
 public:
  using ForwardingFileSystem::ForwardingFileSystem;
  platform::IoStatus Create(const std::string& name, std::unique_ptr<platform::File>* f) override {
    if (name == kJournalFileName) return platform::IoStatus::kNoSpace;
    return target_.Create(name, f);
  }
};

struct FailedAppendCase {
  const char* what;
  bool not_a_journal;  // else the file cannot be made
  const char* cause;
};

class FailedAppendTest : public ::testing::TestWithParam<FailedAppendCase> {};

TEST_P(FailedAppendTest, LeavesNothingOfTheSaleOnFile) {
  RegisterShop shop;
  shop.AddItem(LongWinter());
  NoJournal files(shop.files());
  if (GetParam().not_a_journal) {
    // Put there while the program runs (one found at start-up is set aside before the register).
    shop.Then([&] { shop.WriteFile(kJournalFileName, "Notes of the day"); });
  } else {
    shop.UseFiles(files);
  }
  ChooseCash(shop);
  RingItem(shop, kIsbn);
  shop.Type("F10", "Enter", "Enter", "Enter", "F10")
      .Then([&] {
        EXPECT_EQ(
            shop.Field(93),
            Pad(std::string(" Sale NOT recorded: ") + GetParam().cause + "...Press Any Key", 80));
      })
      .Type("x", "Esc");
  shop.Run();
  EXPECT_EQ(shop.StoredConfig().LastInvoiceNumber, 11);
  EXPECT_EQ(ItemMember(shop.StoredItem(kIsbn), &records::InventoryRecord::qtyOnHand), "5    ");
  EXPECT_EQ(CustomerMember(shop.StoredCustomer("! CASH"), &records::CustomerRecord::totalPurchases),
            std::string(8, ' '));
  EXPECT_EQ(journal::ReadLastReceipt(shop.files()).state, journal::ReceiptOnFile::kNone);
  EXPECT_EQ(shop.Printed(), "");
  if (GetParam().not_a_journal) {
    EXPECT_EQ(shop.FileBytes(kJournalFileName), "Notes of the day");
  }
  EXPECT_EQ(shop.CheckFiles(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FailedAppendTest,
    ::testing::Values(FailedAppendCase{"NotAJournal", true, "QMKSALES.DAT is not a sales journal"},
                      FailedAppendCase{"CannotBeMade", false, "the disk is full (QMKSALES.DAT)"}),
    [](const ::testing::TestParamInfo<FailedAppendCase>& info) { return info.param.what; });

TEST(JournalCostTest, ASaleTakesOneSyncAndTheJournalGrowsByItsEntryAlone) {
  RegisterShop shop;
  shop.AddItem(LongWinter());
  doubles::CountingFileSystem files(shop.files());
  shop.UseFiles(files);
  std::vector<int> syncs;
  std::vector<uint64_t> sizes;
  // Two sales of one line, then one of all fourteen.
  for (int lines : {1, 1, kSaleLines}) {
    ChooseCash(shop);
    for (int line = 0; line < lines; ++line) RingItem(shop, kIsbn);
    shop.Type("F10", "Enter", "Enter", "Enter")
        .Then([&] { files.counts = {}; })
        .Type("F10")
        .Then([&] {
          syncs.push_back(static_cast<int>(files.counts.syncs));
          sizes.push_back(shop.FileBytes(kJournalFileName).size());
        });
  }
  shop.Run();
  ASSERT_EQ(syncs.size(), 3u);
  // The first posting makes the receipt file and the journal (each new file is synced before the
  // log may name it); every later one syncs the log once, the journal's append included.
  EXPECT_EQ(syncs, (std::vector<int>{3, 1, 1}));
  const uint64_t one_line = sizes[1] - sizes[0];
  const uint64_t fourteen = sizes[2] - sizes[1];
  std::printf(
      "journal bytes per cash sale: %llu with one line, %llu with fourteen (file header "
      "%zu)\n",
      static_cast<unsigned long long>(one_line), static_cast<unsigned long long>(fourteen),
      journal::kJournalHeaderSize);
  EXPECT_EQ(sizes[0], journal::kJournalHeaderSize + one_line);
  EXPECT_EQ(journal::ReadJournal(shop.files()).entries.at(2).lines.size(), 14u);
}

}  // namespace
}  // namespace qm::cash_register::testing
