// Start-up and the register's files beside the six: a damaged sales journal or last receipt is
// told and set aside under a numbered name (renamed when the machine has its folders, else copied
// and removed), an invoice number on file ahead of QMKCNFG.DAT's becomes the last one, and number
// members holding letters are named.
#include <gtest/gtest.h>

#include <string>

#include "journal/last_receipt.h"
#include "journal/sales_journal.h"
#include "platform/folders.h"
#include "records/config_record.h"
#include "shell/program.h"
#include "shell/run.h"
#include "shop.h"

namespace qm::shell {
namespace {

using harness::Shop;

// Starts the whole program on prepared files and checks what it tells the clerk and what it leaves
// on disk. Each test writes a configuration, often with a journal or a last receipt, queues checks
// and keys in the order they are to happen, and only then calls Run. Checks queued with Then look
// at the screen and the files while the program waits for a key; those after Run see the final
// state. The last invoice number ties the files together: the tests set it level with, behind or
// ahead of the other files to choose which message is due.
records::ConfigRecord SetUpConfig(int32_t last_invoice) {
  records::ConfigRecord config = records::UnpackConfig(std::string(417, '\0'));
  config.BusinessName = "QUILL BOOKS";
  config.TaxRate = "0775";
  config.LastInvoiceNumber = last_invoice;
  return config;
}

// A journal holding invoices first..last.
std::string JournalOf(int32_t first, int32_t last) {
  // Entries follow the header directly, in ascending invoice order. The same range gives the same
  // bytes again, which lets a test compare the file on disk with a second call.
  std::string bytes = journal::JournalHeader();
  for (int32_t invoice = first; invoice <= last; ++invoice) {
    journal::JournalEntry entry;
    entry.invoiceNumber = invoice;
    entry.date = "12-23-2026";
    entry.time = "10:00:00";
    entry.tenderType = "CASH";
    entry.receipt = "Receipt " + std::to_string(invoice) + "\r\n";
    bytes += journal::EncodeEntry(entry);
  }
  return bytes;
}

// Reads the file on disk, not the running program's copy, so it shows what was really saved.
records::ConfigRecord StoredConfig(const Shop& shop) {
  return records::UnpackConfig(shop.FileBytes(records::kConfigFileName));
}

struct DamagedFileCase {
  const char* what;
  const char* file;
  std::string (*damaged)();
  const char* told;  // the page's first text line (text line 4)
  bool folders;      // the machine's folders rename it; else it is copied and removed
};

// Only the first eight bytes change; the length and the entries stay as they were. The journal
// ends at invoice 11, level with the configuration used in the test, so no catch-up message mixes
// in.
std::string OverwrittenJournal() {
  std::string bytes = JournalOf(1, 11);
  bytes.replace(0, 8, "GARBAGE!");
  return bytes;
}
std::string JournalWithAFlippedByte() {
  std::string bytes = JournalOf(1, 11);
  // The exclusive-or flips a single bit and keeps the length, so the header still reads well and
  // the message is about an entry instead.
  bytes[bytes.size() - 30] ^= 0x20;  // inside the last entry
  return bytes;
}
std::string OverwrittenReceipt() {
  std::string bytes = journal::EncodeLastReceipt({11, "Receipt 11\r\n"});
  bytes.replace(0, 8, "GARBAGE!");
  return bytes;
}

const DamagedFileCase kDamagedFiles[] = {
    {"JournalHeaderRenamed", "QMKSALES.DAT", OverwrittenJournal,
     " QMKSALES.DAT, the sales journal, is damaged (it does", true},
    {"JournalHeaderCopied", "QMKSALES.DAT", OverwrittenJournal,
     " QMKSALES.DAT, the sales journal, is damaged (it does", false},
    {"JournalEntryRenamed", "QMKSALES.DAT", JournalWithAFlippedByte,
     " QMKSALES.DAT, the sales journal, is damaged (the", true},
    {"ReceiptRenamed", "QMKRCPT.DAT", OverwrittenReceipt,
     " QMKRCPT.DAT, the last receipt, is damaged (does not", true},
    {"ReceiptCopied", "QMKRCPT.DAT", OverwrittenReceipt,
     " QMKRCPT.DAT, the last receipt, is damaged (does not", false},
};

class DamagedRegisterFileTest : public ::testing::TestWithParam<DamagedFileCase> {};

// Runs each case through two starts of the same shop: the first tells of the damage and moves the
// file aside, the second must open straight at the customer prompt.
TEST_P(DamagedRegisterFileTest, IsToldAndKeptAsideUnderANumberedName) {
  const DamagedFileCase& c = GetParam();
  Shop shop;
  // Without this call the shop has no folders to rename in, which selects the copy-and-remove way.
  if (c.folders) shop.UseFolders(platform::RealFolders());
  shop.WriteFile(records::kConfigFileName, records::PackConfig(SetUpConfig(11)));
  // Kept so that the file set aside can be compared byte for byte after the run.
  const std::string damaged = c.damaged();
  shop.WriteFile(c.file, damaged);
  // Takes number 1 beforehand, so the program must go on to .damaged-2 and must not overwrite this
  // one.
  shop.WriteFile(std::string(c.file) + ".damaged-1", "an earlier one, kept as it is");
  const std::string kept = std::string(c.file) + ".damaged-2";
  shop.Then([&] {
        EXPECT_EQ(shop.ScreenNumber(), 5);
        EXPECT_EQ(shop.Text(9, 13, 54).find(c.told), 0u) << shop.Screen();
        EXPECT_TRUE(shop.ScreenHas("kept as " + kept)) << shop.Screen();
        EXPECT_TRUE(shop.ScreenHas("nothing of it")) << shop.Screen();
        EXPECT_EQ(shop.Bells(), 1);
        // Set aside before the clerk has read it: a power cut now loses nothing.
        EXPECT_FALSE(shop.FileExists(c.file));
      })
      .Type("Enter")
      .Then([&] { EXPECT_TRUE(shop.ScreenHas("Enter Customers Name")) << shop.Screen(); })
      .Type("Esc", "Alt-Q");
  EXPECT_EQ(shop.Run(), kExitQuit);
  EXPECT_EQ(shop.FileBytes(kept), damaged);
  EXPECT_EQ(shop.FileBytes(std::string(c.file) + ".damaged-1"), "an earlier one, kept as it is");
  EXPECT_FALSE(shop.FileExists(c.file));
  // A file set aside does not move the invoice number: it stays at 11.
  EXPECT_EQ(StoredConfig(shop).LastInvoiceNumber, 11);

  // The next start finds nothing to tell.
  shop.Then([&] { EXPECT_TRUE(shop.ScreenHas("Enter Customers Name")) << shop.Screen(); });
  shop.Run();
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedRegisterFileTest, ::testing::ValuesIn(kDamagedFiles),
                         [](const ::testing::TestParamInfo<DamagedFileCase>& info) {
                           // The name becomes part of the test's name, so it must be unique and
                           // hold only letters, digits and underscores.
                           return info.param.what;
                         });

// The configuration says 2 and the journal ends at 6, so 6 becomes the last invoice number and the
// message announces 7 as the next.
TEST(InvoiceCatchUpTest, AJournalAheadOfTheConfigurationNamesBothAndTheNextInvoiceFollowsIt) {
  Shop shop;
  shop.WriteFile(records::kConfigFileName, records::PackConfig(SetUpConfig(2)));
  shop.WriteFile(journal::kJournalFileName, JournalOf(1, 6));
  shop.Then([&] {
        EXPECT_EQ(shop.ScreenNumber(), 5);
        EXPECT_TRUE(shop.ScreenHas(" QMKCNFG.DAT's last invoice number is 2, but"))
            << shop.Screen();
        EXPECT_TRUE(shop.ScreenHas("QMKSALES.DAT already holds invoice 6")) << shop.Screen();
        EXPECT_TRUE(shop.ScreenHas(" invoice 7. The totals")) << shop.Screen();
        // Written before the clerk reads on: a kill now cannot number a sale 3 again.
        EXPECT_EQ(records::UnpackConfig(shop.FileBytes(records::kConfigFileName)).LastInvoiceNumber,
                  6);
      })
      .Type("Enter")
      .Then([&] { EXPECT_EQ(shop.program().config.LastInvoiceNumber, 6); })
      .Type("Esc", "Alt-Q");
  EXPECT_EQ(shop.Run(), kExitQuit);
  EXPECT_EQ(StoredConfig(shop).LastInvoiceNumber, 6);
  EXPECT_EQ(shop.FileBytes(journal::kJournalFileName), JournalOf(1, 6));  // left as it is
}

// There is no journal here, so the receipt alone must raise the number from 7 to 9.
TEST(InvoiceCatchUpTest, ALastReceiptAheadCountsToo) {
  Shop shop;
  shop.WriteFile(records::kConfigFileName, records::PackConfig(SetUpConfig(7)));
  shop.WriteFile(journal::kLastReceiptFileName, journal::EncodeLastReceipt({9, "Receipt 9\r\n"}));
  shop.Then([&] {
        EXPECT_TRUE(shop.ScreenHas("QMKRCPT.DAT already holds invoice 9")) << shop.Screen();
      })
      .Type("Enter", "Esc", "Alt-Q");
  shop.Run();
  EXPECT_EQ(StoredConfig(shop).LastInvoiceNumber, 9);
}

TEST(InvoiceCatchUpTest, NothingIsToldWhenTheConfigurationIsLevelOrAhead) {
  // With the journal ending at 6, 6 is the level case and 8 the case ahead; neither may be
  // changed, so 8 is not pulled back to 6.
  for (int32_t configured : {6, 8}) {
    Shop shop;
    shop.WriteFile(records::kConfigFileName, records::PackConfig(SetUpConfig(configured)));
    shop.WriteFile(journal::kJournalFileName, JournalOf(1, 6));
    shop.Then([&] { EXPECT_TRUE(shop.ScreenHas("Enter Customers Name")) << shop.Screen(); });
    shop.Run();
    EXPECT_EQ(StoredConfig(shop).LastInvoiceNumber, configured);
    // The bell goes with a message, so none rung confirms that nothing was told.
    EXPECT_EQ(shop.Bells(), 0);
  }
}

TEST(MisformedMembersTest, AreNamedAtStartAndLeftForTheOwner) {
  Shop shop;
  records::ConfigRecord config = SetUpConfig(11);
  config.TaxRate = "9x9z";
  config.DailyTotalSales = "GARBAGE!";
  // Packed once and kept, since the file must still hold exactly these bytes after the quit.
  const std::string bytes = records::PackConfig(config);
  shop.WriteFile(records::kConfigFileName, bytes);
  shop.Then([&] {
        EXPECT_EQ(shop.ScreenNumber(), 5);
        EXPECT_TRUE(shop.ScreenHas("TaxRate \"9x9z\"")) << shop.Screen();
        // Name and value are looked for separately, so they need not stand on the same row.
        EXPECT_TRUE(shop.ScreenHas("DailyTotalSales")) << shop.Screen();
        EXPECT_TRUE(shop.ScreenHas(" \"GARBAGE!\".")) << shop.Screen();
        EXPECT_TRUE(shop.ScreenHas("Correct them with F9")) << shop.Screen();
      })
      .Type("Enter")
      .Then([&] { EXPECT_TRUE(shop.ScreenHas("Enter Customers Name")) << shop.Screen(); })
      .Type("Esc", "Alt-Q");
  EXPECT_EQ(shop.Run(), kExitQuit);
  EXPECT_EQ(shop.FileBytes(records::kConfigFileName), bytes);  // it only warns
}

}  // namespace
}  // namespace qm::shell
