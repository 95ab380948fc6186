// The register's files damaged or out of step, end to end: the sale after the start is recorded
// under an invoice number nothing on file holds, and quillmark-check (the command) tells what is
// left for the owner: misformed number members, kept-aside files, a journal lost beside its
// receipt, a partial block.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "check/shop_check.h"
#include "journal/last_receipt.h"
#include "journal/sales_journal.h"
#include "platform/folders.h"
#include "process.h"
#include "register_shop.h"
#include "shell/run.h"

namespace qm::reliability {
namespace {

using cash_register::testing::RegisterShop;

// Rings one cash sale of the shop's item.
void RingCashSale(RegisterShop& shop) {
  shop.AddItem(cash_register::testing::LongWinter());
  cash_register::testing::ChooseCash(shop);
  cash_register::testing::RingItem(shop, cash_register::testing::kIsbn);
  shop.Type("F10", "Enter", "Enter", "Enter", "F10");
}

std::vector<int32_t> JournalInvoices(RegisterShop& shop) {
  std::vector<int32_t> invoices;
  for (const journal::JournalEntry& entry : journal::ReadJournal(shop.files()).entries) {
    invoices.push_back(entry.invoiceNumber);
  }
  return invoices;
}

int Check(const std::string& folder, std::string* output) {
  return RunCommand(folder, {QMK_CHECK_TOOL, folder}, output);
}

TEST(DamagedRegisterFiles, ASaleAfterADamagedJournalIsRecordedInANewOne) {
  RegisterShop shop;  // last invoice 11
  shop.UseFolders(platform::RealFolders());
  std::string damaged = journal::JournalHeader();
  damaged.replace(0, 8, "GARBAGE!");
  shop.WriteFile(journal::kJournalFileName, damaged);
  shop.Type("Enter");  // the page telling of the journal set aside
  RingCashSale(shop);
  shop.Type("Esc", "Alt-Q");
  EXPECT_EQ(shop.Run(), shell::kExitQuit);
  EXPECT_EQ(JournalInvoices(shop), std::vector<int32_t>{12});
  EXPECT_EQ(shop.FileBytes("QMKSALES.DAT.damaged-1"), damaged);

  std::string output;
  EXPECT_EQ(Check(shop.folder(), &output), 0) << output;
  EXPECT_NE(output.find("warning: QMKSALES.DAT.damaged-1: a damaged sales journal that the "
                        "program set aside"),
            std::string::npos)
      << output;
}

TEST(DamagedRegisterFiles, AConfigurationBehindTheJournalNeverNumbersASaleTwice) {
  RegisterShop shop;
  shop.config().LastInvoiceNumber = 2;
  shop.StoreConfig();
  // The journal of invoices 3 to 6, as the sales before the older configuration was put back
  // left it.
  std::string bytes = journal::JournalHeader();
  for (int32_t invoice = 3; invoice <= 6; ++invoice) {
    journal::JournalEntry entry;
    entry.invoiceNumber = invoice;
    entry.tenderType = "CASH";
    bytes += journal::EncodeEntry(entry);
  }
  shop.WriteFile(journal::kJournalFileName, bytes);
  std::string output;
  EXPECT_EQ(Check(shop.folder(), &output), 1) << output;  // the checker saw it all along

  shop.Type("Enter");  // the page naming both numbers
  RingCashSale(shop);
  shop.Type("Esc", "Alt-Q");
  EXPECT_EQ(shop.Run(), shell::kExitQuit);
  const std::vector<int32_t> invoices = JournalInvoices(shop);
  EXPECT_EQ(invoices, (std::vector<int32_t>{3, 4, 5, 6, 7}));
  EXPECT_EQ(std::set<int32_t>(invoices.begin(), invoices.end()).size(), invoices.size());
  EXPECT_EQ(shop.StoredConfig().LastInvoiceNumber, 7);
  EXPECT_EQ(journal::ReadLastReceipt(shop.files()).receipt.invoiceNumber, 7);
  EXPECT_EQ(Check(shop.folder(), &output), 0) << output;
}

TEST(DamagedRegisterFiles, TheCheckerNamesEveryMisformedNumberMember) {
  RegisterShop shop;
  shop.config().TaxRate = "9x9z";
  shop.config().DailyTotalSales = "GARBAGE!";
  shop.StoreConfig();
  std::string output;
  EXPECT_EQ(Check(shop.folder(), &output), 1) << output;
  EXPECT_NE(output.find("error: QMKCNFG.DAT: TaxRate holds \"9x9z\", which is not a number of its "
                        "form"),
            std::string::npos)
      << output;
  EXPECT_NE(output.find("error: QMKCNFG.DAT: DailyTotalSales holds \"GARBAGE!\""),
            std::string::npos)
      << output;
  EXPECT_NE(output.find("The shop's files are sound, but the members of QMKCNFG.DAT named hold "
                        "texts that are not numbers: correct them with F9."),
            std::string::npos)
      << output;
  // A slip the owner typed never stops a backup: the backups' check leaves it out.
  std::unique_ptr<platform::FileSystem> files = platform::MakePosixFileSystem(shop.folder());
  EXPECT_FALSE(store::HasErrors(check::CheckShop(*files)));
}

TEST(DamagedRegisterFiles, AJournalMissingBesideItsReceiptIsAWarning) {
  RegisterShop shop;
  shop.WriteFile(journal::kLastReceiptFileName, journal::EncodeLastReceipt({11, "Receipt 11\r\n"}));
  std::string output;
  EXPECT_EQ(Check(shop.folder(), &output), 0) << output;
  EXPECT_NE(output.find("warning: QMKSALES.DAT: is missing beside QMKRCPT.DAT (the receipt of "
                        "invoice 11)"),
            std::string::npos)
      << output;
}

TEST(DamagedRegisterFiles, APartialBlockIsAnErrorForTheChecker) {
  RegisterShop shop;
  shop.AddItem(cash_register::testing::LongWinter());
  shop.WriteFile("QMKINVN1.KEY", shop.FileBytes("QMKINVN1.KEY") + "junk");
  std::string output;
  EXPECT_EQ(Check(shop.folder(), &output), 1) << output;
  EXPECT_NE(output.find("error: QMKINVN1.KEY: the last block is cut short"), std::string::npos)
      << output;
}

}  // namespace
}  // namespace qm::reliability
