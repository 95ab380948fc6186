// A finished transaction is one store transaction: a write that fails anywhere in it (part way,
// or for a full disk, or a sync) leaves nothing of it on file or in memory, the clerk is told,
// no receipt prints, and F10 tries again. The receipt prints only once the posting is on file.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cash_register/posting.h"
#include "cash_register/register_screen.h"
#include "doubles/faulty_file_system.h"
#include "journal/last_receipt.h"
#include "platform/printer.h"
#include "records/config_record.h"
#include "records/customer_record.h"
#include "records/inventory_record.h"
#include "register_shop.h"

namespace qm::cash_register::testing {
namespace {

using doubles::FaultKind;
using doubles::FaultPlan;
using doubles::FaultyFileSystem;
using records::CustomerRecord;
using records::InventoryRecord;

std::string Pad(const std::string& text, size_t width) {
  return text + std::string(width - text.size(), ' ');
}

const std::string kFinalPrompt = Pad(
    std::string(5, ' ') + "Press [F10] Key to Finalize Sale and Print Receipt  [F1] to Redue  ESC",
    80);

// A file of the shop as the running program's store shows it; a missing file reads as empty (a
// missing and an empty receipt file both hold no receipt).
std::string StoredBytes(shell::Program& p, const std::string& name) {
  std::string bytes;
  if (!platform::ReadWhole(p.store.files(), name, &bytes)) return "";
  return bytes;
}

// Every file a posting writes, by name.
std::map<std::string, std::string> ShopFiles(shell::Program& p) {
  std::map<std::string, std::string> files;
  for (const char* name :
       {records::kConfigFileName, records::kCustomerDataFileName, records::kCustomerIndexFileName,
        records::kInventoryDataFileName, records::kIsbnIndexFileName, records::kNameIndexFileName,
        journal::kLastReceiptFileName}) {
    files[name] = StoredBytes(p, name);
  }
  return files;
}

// The names of the files whose bytes differ, one after the other.
std::string Differing(const std::map<std::string, std::string>& now,
                      const std::map<std::string, std::string>& before) {
  std::string names;
  for (const auto& [name, bytes] : before) {
    if (now.at(name) != bytes) names += name + " ";
  }
  return names;
}

// What a posting changes in memory.
struct Memory {
  std::string config;
  std::string customer_key;
  std::string customer_record;
  std::string customer_name;
};
Memory MemoryOf(const shell::Program& p) {
  return {records::PackConfig(p.config), p.CustomerBuffer.key, p.CustomerBuffer.record,
          p.CustomerFields.Field(1)};
}
bool operator==(const Memory& a, const Memory& b) {
  return a.config == b.config && a.customer_key == b.customer_key &&
         a.customer_record == b.customer_record && a.customer_name == b.customer_name;
}

// A shop whose program works on a fault-injecting file system.
struct FaultyShop {
  FaultyShop() : faults(shop.files()) {
    shop.clock().Set({2026, 12, 23, 9, 30, 15});
    shop.AddItem(LongWinter());
    shop.UseFiles(faults);
  }
  // One copy of the Long Winter to the cash customer, up to the final prompt.
  void RingCashSale() {
    ChooseCash(shop);
    RingItem(shop, kIsbn);
    shop.Type("F10", "Enter", "Enter", "Enter");
  }
  // The checks once the sale is finally on file: posted once, printed once.
  void ExpectPostedOnce() {
    const std::vector<std::string> lines = shop.PrintedLines();
    ASSERT_EQ(lines.size(), 34u);
    EXPECT_TRUE(lines[3].ends_with("Invoice # 12")) << lines[3];
    const records::ConfigRecord c = shop.StoredConfig();
    EXPECT_EQ(c.LastInvoiceNumber, 12);
    EXPECT_EQ(c.DailyTotalSales, "   12.95");
    EXPECT_EQ(ItemMember(shop.StoredItem(kIsbn), &InventoryRecord::qtyOnHand), "    4");
    EXPECT_EQ(CustomerMember(shop.StoredCustomer("! CASH"), &CustomerRecord::totalPurchases),
              "   13.95");
    // The receipt on file is the one printed, without the readiness test's bytes.
    const journal::ReadReceipt last =
        journal::DecodeLastReceipt(shop.FileBytes(journal::kLastReceiptFileName));
    ASSERT_EQ(last.state, journal::ReceiptOnFile::kReceipt);
    EXPECT_EQ(last.receipt.invoiceNumber, 12);
    const std::string& printed = shop.Printed();
    ASSERT_GE(printed.size(), last.receipt.bytes.size());
    EXPECT_EQ(printed.substr(printed.size() - last.receipt.bytes.size()), last.receipt.bytes);
    EXPECT_EQ(shop.CheckFiles(), "");
    EXPECT_TRUE(journal::CheckLastReceipt(shop.files()).empty());
  }

  RegisterShop shop;
  FaultyFileSystem faults;
};

// The operations of each kind the posting of that sale makes, from F10 to the next prompt.
std::map<FaultKind, int> OperationsOfTheSale() {
  FaultyShop counting;
  std::map<FaultKind, int> seen;
  counting.RingCashSale();
  counting.shop.Then([&] { counting.faults.ResetCounts(); }).Type("F10").Then([&] {
    for (FaultKind kind : {FaultKind::kWrite, FaultKind::kSync}) {
      seen[kind] = counting.faults.Seen(kind);
    }
  });
  counting.shop.Run();
  return seen;
}

// Fails one operation of the posting and checks, while the clerk reads the message, that the
// files and the program's memory are exactly as before F10 and nothing printed; then F10 again,
// with the fault gone, posts and prints the sale once.
void FailOnePostingOperation(const FaultPlan& plan) {
  SCOPED_TRACE(::testing::Message()
               << "operation " << plan.at << " of kind " << static_cast<int>(plan.kind));
  FaultyShop t;
  std::map<std::string, std::string> files_before;
  Memory memory_before;
  int bells_before = 0;
  t.RingCashSale();
  t.shop
      .Then([&] {
        files_before = ShopFiles(t.shop.program());
        memory_before = MemoryOf(t.shop.program());
        bells_before = t.shop.Bells();
        t.faults.ResetCounts();
        t.faults.Plan(plan);
      })
      .Type("F10")
      .Then([&] {
        EXPECT_TRUE(t.faults.Fired());
        EXPECT_EQ(t.shop.Field(kPromptField).substr(0, 20), " Sale NOT recorded: ")
            << t.shop.Field(kPromptField);
        EXPECT_GT(t.shop.Bells(), bells_before);
        EXPECT_EQ(t.shop.Printed(), "");  // not even the readiness test
        t.faults.Heal();
        EXPECT_EQ(Differing(ShopFiles(t.shop.program()), files_before), "");
        EXPECT_TRUE(MemoryOf(t.shop.program()) == memory_before);
        EXPECT_FALSE(t.shop.program().store.in_transaction());
      })
      .Type("x")
      .Then([&] {
        // The sale is still on the screen, waiting for F10 (or F1, or Esc).
        EXPECT_EQ(t.shop.Field(kPromptField), kFinalPrompt);
        EXPECT_EQ(t.shop.Field(kTotalField), "   13.95");
      })
      .Type("F10")
      .Then([&] {
        EXPECT_EQ(t.shop.Field(kPromptField).substr(0, 26), "      Enter Customers Name");
      });
  t.shop.Run();
  t.ExpectPostedOnce();
}

TEST(SaleTransactionTest, AWriteFailingPartWayAnywhereInThePostingLeavesNothingOfTheSale) {
  const int writes = OperationsOfTheSale().at(FaultKind::kWrite);
  ASSERT_GE(writes, 1);  // the commit's record in the store's log (and what the log grows by)
  for (int at = 1; at <= writes; ++at) {
    FailOnePostingOperation({FaultKind::kShortWrite, at, platform::IoStatus::kError});
  }
}

TEST(SaleTransactionTest, AFullDiskAnywhereInThePostingLeavesNothingOfTheSale) {
  const int writes = OperationsOfTheSale().at(FaultKind::kWrite);
  for (int at = 1; at <= writes; ++at) {
    FailOnePostingOperation({FaultKind::kWrite, at, platform::IoStatus::kNoSpace});
  }
}

TEST(SaleTransactionTest, AFailingSyncInThePostingLeavesNothingOfTheSale) {
  const int syncs = OperationsOfTheSale().at(FaultKind::kSync);
  ASSERT_GE(syncs, 2);  // the configuration record and the receipt
  for (int at = 1; at <= syncs; ++at) FailOnePostingOperation({FaultKind::kSync, at});
}

TEST(SaleTransactionTest, TheMessageSaysWhatFailed) {
  FaultyShop t;
  RegisterShop& shop = t.shop;
  FaultyFileSystem& faults = t.faults;
  // The posting's records are written in memory; its one write of the disk is the commit's.
  t.RingCashSale();
  shop.Then([&] {
        faults.Plan({FaultKind::kWrite, faults.Seen(FaultKind::kWrite) + 1});
      })
      .Type("F10")
      .Then([&] {
        EXPECT_EQ(
            shop.Field(kPromptField),
            Pad(" Sale NOT recorded: the shop's files could not be saved...Press Any Key", 80));
      })
      .Type("x", "Esc");  // the clerk drops the sale
  shop.Run();
  EXPECT_EQ(shop.StoredConfig().LastInvoiceNumber, 11);
  EXPECT_EQ(ItemMember(shop.StoredItem(kIsbn), &InventoryRecord::qtyOnHand), "5    ");
  EXPECT_EQ(shop.Printed(), "");
  EXPECT_EQ(shop.CheckFiles(), "");
}

// Steps that refuse without any write failing: nothing of the sale is kept either.
struct RefusalCase {
  const char* what;
  std::function<void(shell::Program&)> arrange;
  const char* cause;
};

class RefusedPostingTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(RefusedPostingTest, NothingIsKeptAndTheClerkIsTold) {
  RegisterShop shop;
  shop.clock().Set({2026, 12, 23, 9, 30, 15});
  shop.AddItem(LongWinter());
  ChooseCash(shop);
  RingItem(shop, kIsbn);
  Memory before;
  shop.Type("F10", "Enter", "Enter", "Enter")
      .Then([&] {
        GetParam().arrange(shop.program());
        before = MemoryOf(shop.program());
      })
      .Type("F10")
      .Then([&] {
        EXPECT_EQ(
            shop.Field(kPromptField),
            Pad(std::string(" Sale NOT recorded: ") + GetParam().cause + "...Press Any Key", 80));
        EXPECT_TRUE(MemoryOf(shop.program()) == before);
      })
      .Type("x", "Esc");
  shop.Run();
  EXPECT_EQ(shop.StoredConfig().LastInvoiceNumber, 11);
  EXPECT_EQ(ItemMember(shop.StoredItem(kIsbn), &InventoryRecord::qtyOnHand), "5    ");
  EXPECT_EQ(shop.Printed(), "");
  EXPECT_FALSE(shop.FileExists(journal::kLastReceiptFileName) &&
               !shop.FileBytes(journal::kLastReceiptFileName).empty());
  EXPECT_EQ(shop.CheckFiles(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Steps, RefusedPostingTest,
    ::testing::Values(
        // A configuration record that was not read at start-up is never written over.
        RefusalCase{"ConfigurationNotRead", [](shell::Program& p) { p.configUnread = true; },
                    "QMKCNFG.DAT was not read at start-up"},
        RefusalCase{
            "CustomerGone",
            [](shell::Program& p) { p.CustomerBuffer.record = CustomerRecordOf("Nobody Known"); },
            "the customer is not in QMKCUST.DAT"}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return info.param.what; });

TEST(SaleTransactionTest, TheSaleIsOnFileBeforeItsReceiptStartsPrinting) {
  FaultyShop t;
  RegisterShop& shop = t.shop;
  shop.printer().SetStatus(platform::kStatusNotReady);
  t.RingCashSale();
  shop.Type("F10")
      .Then([&] {
        // The not-ready message comes before the receipt's first byte: the sale is on file.
        EXPECT_EQ(shop.Field(kPromptField).substr(0, 17), "Printer Not Ready");
        EXPECT_EQ(shop.Printed(), " ");
        shell::Program& p = shop.program();
        EXPECT_EQ(records::UnpackConfig(StoredBytes(p, records::kConfigFileName)).LastInvoiceNumber,
                  12);
        EXPECT_EQ(journal::DecodeLastReceipt(StoredBytes(p, journal::kLastReceiptFileName)).state,
                  journal::ReceiptOnFile::kReceipt);
        EXPECT_FALSE(p.store.in_transaction());
      })
      .Type("x");
  shop.Run();
  t.ExpectPostedOnce();
}

TEST(SaleTransactionTest, APaidOutThatCannotBePostedWaitsForF10Again) {
  FaultyShop t;
  RegisterShop& shop = t.shop;
  FaultyFileSystem& faults = t.faults;
  shop.Type("=PO", "Enter", "Delivery", "Enter", "25", "Enter")
      .Then([&] {
        faults.ResetCounts();
        faults.Plan({FaultKind::kSync, 1});  // the new receipt file's, before the transaction
      })
      .Type("F10")
      .Then([&] {
        EXPECT_EQ(shop.Field(kPromptField), Pad(" Paid-out NOT recorded: QMKRCPT.DAT could not be "
                                                "written...Press Any Key",
                                                80));
        EXPECT_EQ(shop.program().config.DailyPaidOuts, std::string(8, ' '));
        EXPECT_EQ(shop.program().config.LastInvoiceNumber, 11);
      })
      .Type("x")
      .Then([&] {
        EXPECT_EQ(shop.Field(kPromptField).substr(15, 28), "Press [F10] Key to Finalize ");
        EXPECT_EQ(shop.Field(IsbnField(1)), "Paid Out  ");
      })
      .Type("F10");
  shop.Run();
  EXPECT_EQ(shop.printer().Jobs(), 1);
  const records::ConfigRecord c = shop.StoredConfig();
  EXPECT_EQ(c.LastInvoiceNumber, 12);
  EXPECT_EQ(c.DailyPaidOuts, "   25.00");
  EXPECT_EQ(CustomerMember(shop.StoredCustomer("! PAID-OUT"), &CustomerRecord::totalPurchases),
            "   25.00");
  EXPECT_EQ(shop.CheckFiles(), "");
}

TEST(SaleTransactionTest, AReceiptOnAccountThatCannotBePostedCanBeDropped) {
  FaultyShop t;
  RegisterShop& shop = t.shop;
  FaultyFileSystem& faults = t.faults;
  shop.Type("=RA", "Enter", "Smith pays", "Enter", "40", "Enter", "Enter")
      .Then([&] {
        faults.ResetCounts();
        faults.Plan({FaultKind::kWrite, 1, platform::IoStatus::kNoSpace});
      })
      .Type("F10")
      .Then(
          [&] { EXPECT_EQ(shop.Field(kPromptField).substr(0, 26), " Rec'd Acct NOT recorded: "); })
      .Type("x", "Esc");
  shop.Run();
  EXPECT_EQ(shop.Printed(), "");
  EXPECT_EQ(shop.StoredConfig().DailyReceivedOnAccount, std::string(8, ' '));
  EXPECT_EQ(shop.StoredConfig().LastInvoiceNumber, 11);
  EXPECT_EQ(shop.CheckFiles(), "");
}

TEST(NotRecordedMessageTest, EveryMessageFitsThePromptLine) {
  for (TransactionKind kind :
       {TransactionKind::kSale, TransactionKind::kPaidOut, TransactionKind::kReceivedOnAccount}) {
    for (const char* cause :
         {"the shop's files could not be saved", "the disk is full (QMKRCPT.DAT)",
          "QMKCNFG.DAT was not read at start-up", "the customer is not in QMKCUST.DAT",
          "the shop's files cannot be written now"}) {
      EXPECT_LE(NotRecordedMessage(kind, cause).size(), 80u) << NotRecordedMessage(kind, cause);
    }
  }
}

}  // namespace
}  // namespace qm::cash_register::testing
