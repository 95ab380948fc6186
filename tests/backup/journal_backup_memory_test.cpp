// A whole backup of a shop whose QMKSALES.DAT is 2 GiB (sparse: a sound header and entry, then a
// hole): the copy and the check of the copy need no more memory than their pieces (the peak
// resident memory of this process, measured), and the damage is named, nothing of it left.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "backup/backup.h"
#include "backup_shop.h"
#include "doubles/peak_memory.h"
#include "journal/sales_journal.h"

namespace qm::backup::testing {
namespace {

using qm::doubles::kMiB;

TEST(JournalBackupMemory, ATwoGigabyteJournalIsBackedUpAndCheckedInBoundedMemory) {
  closing::testing::ClosingShop shop;
  FillShop(shop);
  journal::JournalEntry entry;
  entry.invoiceNumber = 12;
  entry.date = "03-15-2024";
  entry.time = "10:30:00";
  entry.receipt = "Invoice 12\r\n";
  const std::string start = journal::JournalHeader() + journal::EncodeEntry(entry);
  const std::string path = shop.folder() + "/" + journal::kJournalFileName;
  ASSERT_TRUE(qm::doubles::WriteSparseFile(path, start, 2048 * kMiB + 5));

  const uint64_t resident = qm::doubles::ResetPeakMemory();
  const BackupResult result = TakeBackup(platform::RealFolders(), shop.folder(), shop.files(), {},
                                         Reason::kByHand, {2024, 3, 15, 10, 30, 0});
  const uint64_t peak = qm::doubles::PeakMemoryAbove(resident);
  EXPECT_LT(peak, 64 * kMiB) << "peak " << peak / kMiB << " MiB above the resident memory";

  EXPECT_FALSE(result.taken);
  EXPECT_NE(result.problem.find("QMKSALES.DAT the entry at offset " + std::to_string(start.size()) +
                                " (invoice 0) after invoice 12 is damaged"),
            std::string::npos)
      << result.problem;
  EXPECT_TRUE(ListBackups(platform::RealFolders(), shop.folder() + "/backups").empty());
  EXPECT_EQ(std::filesystem::file_size(path), 2048 * kMiB + 5);
}

}  // namespace
}  // namespace qm::backup::testing
