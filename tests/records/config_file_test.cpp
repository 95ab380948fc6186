// QMKCNFG.DAT: opened or created, record 1 read and written, failures reported.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "doubles/faulty_file_system.h"
#include "platform/memory_file_system.h"
#include "records/config_record.h"

namespace qm::records {
namespace {

using platform::IoStatus;

// The tests work through files_, which can inject failures, and check results in memory_ beneath
// it. files_ is built on memory_, so memory_ has to be declared first.
class ConfigFileTest : public ::testing::Test {
 protected:
  // The marker keeps a file that does not exist apart from one that exists but is empty.
  std::string Bytes() const { return memory_.Contents(kConfigFileName).value_or("(missing)"); }

  platform::MemoryFileSystem memory_;
  doubles::FaultyFileSystem files_{memory_};
  ConfigFile config_;
};

TEST_F(ConfigFileTest, ANewFileIsCreatedEmptyAndReadsAsZeroBytes) {
  ASSERT_EQ(config_.Open(files_), IoStatus::kOk);
  EXPECT_TRUE(config_.IsOpen());
  EXPECT_TRUE(files_.Exists("QMKCNFG.DAT"));
  EXPECT_EQ(Bytes(), "");
  ConfigRecord record;
  // Stale values are set first to show that a read past the end of the file clears the fields
  // rather than leaving them alone.
  record.BusinessName = "left over";
  record.LastInvoiceNumber = 7;
  ASSERT_EQ(config_.Read(record), IoStatus::kOk);
  EXPECT_TRUE(NeverSetUp(record));
  EXPECT_EQ(record.LastInvoiceNumber, 0);
  EXPECT_EQ(PackConfig(record), std::string(kConfigRecordLength, '\0'));
  EXPECT_EQ(Bytes(), "");  // reading writes nothing
}

TEST_F(ConfigFileTest, WritesRecordOneAndReadsItBack) {
  ASSERT_EQ(config_.Open(files_), IoStatus::kOk);
  ConfigRecord record = UnpackConfig("");
  record.BusinessName = "Corner Books";
  record.TaxRate = "0775";
  record.LastInvoiceNumber = 41;
  // Totals are kept as right-aligned text: 12.95 is read back below as eight characters, three of
  // them leading blanks.
  EXPECT_TRUE(AddToTotal(record, &ConfigRecord::DailyTotalSales, 12.95));
  ASSERT_EQ(config_.Write(record), IoStatus::kOk);
  EXPECT_EQ(Bytes(), PackConfig(record));

  // A second object reads through the same file system, so the values must come from the file and
  // not from state held in config_. Comparing the packed forms covers the whole stored record at
  // once.
  ConfigFile again;
  ASSERT_EQ(again.Open(files_), IoStatus::kOk);
  ConfigRecord read;
  ASSERT_EQ(again.Read(read), IoStatus::kOk);
  EXPECT_EQ(PackConfig(read), PackConfig(record));
  EXPECT_EQ(read.LastInvoiceNumber, 41);
  EXPECT_EQ(read.DailyTotalSales, "   12.95");
}

TEST_F(ConfigFileTest, OnlyRecordOneIsTouched) {
  // A file with more than one record keeps its other bytes.
  memory_.SetContents(kConfigFileName, std::string(2 * kConfigRecordLength, 'z'));
  ASSERT_EQ(config_.Open(files_), IoStatus::kOk);
  ConfigRecord record;
  ASSERT_EQ(config_.Read(record), IoStatus::kOk);
  EXPECT_EQ(record.Password, std::string(10, 'z'));
  ASSERT_EQ(config_.Write(UnpackConfig("")), IoStatus::kOk);
  const std::string bytes = Bytes();
  // An unchanged size shows that Write replaces the first record in place and does not truncate
  // the file behind it.
  EXPECT_EQ(bytes.size(), 2 * kConfigRecordLength);
  EXPECT_EQ(bytes.substr(0, kConfigRecordLength), std::string(kConfigRecordLength, '\0'));
  EXPECT_EQ(bytes.substr(kConfigRecordLength), std::string(kConfigRecordLength, 'z'));
}

TEST_F(ConfigFileTest, AShortFileReadsItsTailAsZeroBytes) {
  memory_.SetContents(kConfigFileName, "pass");
  ASSERT_EQ(config_.Open(files_), IoStatus::kOk);
  ConfigRecord record;
  ASSERT_EQ(config_.Read(record), IoStatus::kOk);
  // Password is the first ten bytes of the record: four come from the file and six are filled with
  // zeros. The explicit length is needed because a plain literal would end at its first zero byte.
  EXPECT_EQ(record.Password, std::string("pass\0\0\0\0\0\0", 10));
  EXPECT_EQ(record.LastInvoiceNumber, 0);
}

TEST_F(ConfigFileTest, OtherNamesWork) {
  ASSERT_EQ(config_.Open(files_, "OTHER.DAT"), IoStatus::kOk);
  EXPECT_TRUE(files_.Exists("OTHER.DAT"));
  EXPECT_FALSE(files_.Exists("QMKCNFG.DAT"));
}

TEST_F(ConfigFileTest, FailuresAreReportedAsValues) {
  ConfigRecord record;
  record.BusinessName = "kept";
  // Not open.
  EXPECT_EQ(config_.Read(record), IoStatus::kError);
  EXPECT_EQ(config_.Write(record), IoStatus::kError);
  EXPECT_EQ(config_.Sync(), IoStatus::kError);
  // An open failing: the object stays closed and no file is made.
  files_.FailNextOpen(IoStatus::kError);
  EXPECT_EQ(config_.Open(files_), IoStatus::kError);
  EXPECT_FALSE(config_.IsOpen());
  EXPECT_FALSE(memory_.Contents(kConfigFileName).has_value());
  // Reads and writes failing leave the record and the file as they were.
  ASSERT_EQ(config_.Open(files_), IoStatus::kOk);
  files_.FailNthRead(1);
  EXPECT_EQ(config_.Read(record), IoStatus::kError);
  // Read changes the caller's record only once the bytes have arrived, so a caller can go on using
  // the old values after an error.
  EXPECT_EQ(record.BusinessName, "kept");
  files_.SetDiskFull(true);
  EXPECT_EQ(config_.Write(record), IoStatus::kNoSpace);
  // Open had already created the file empty, so empty contents mean that no part of the record was
  // written. A full disk is told apart from other errors by kNoSpace.
  EXPECT_EQ(Bytes(), "");
}

TEST_F(ConfigFileTest, SyncForcesTheFile) {
  ASSERT_EQ(config_.Open(files_), IoStatus::kOk);
  ConfigRecord record = UnpackConfig("");
  record.LastInvoiceNumber = 9;
  ASSERT_EQ(config_.Write(record), IoStatus::kOk);
  EXPECT_EQ(config_.Sync(), IoStatus::kOk);
  // A count of one shows that neither Open nor Write forces the file by itself. A caller that
  // needs the record to survive a power cut has to call Sync after Write.
  EXPECT_EQ(files_.Syncs(), 1);
  memory_.DropUnsyncedData();  // a power cut after the sync keeps the record
  EXPECT_EQ(Bytes(), PackConfig(record));
  config_.Close();
  EXPECT_FALSE(config_.IsOpen());
}

}  // namespace
}  // namespace qm::records

namespace qm::records {
namespace {

// The same file through the real file system, in a folder of its own.
TEST(ConfigFilePosixTest, CreatesWritesAndReadsARealFile) {
  // mkdtemp replaces the X characters in place, so this must be a writable array, and folder
  // points into it.
  char folder_template[] = "/tmp/qm_records_XXXXXX";
  const char* folder = mkdtemp(folder_template);
  ASSERT_NE(folder, nullptr);
  const std::string path = std::string(folder) + "/QMKCNFG.DAT";
  {
    // The file system is declared before the ConfigFile that uses it, so it is destroyed after it.
    // Ending the block discards both, and the next block has to get its values from the disk.
    std::unique_ptr<platform::FileSystem> files = platform::MakePosixFileSystem(folder);
    ConfigFile config;
    ASSERT_EQ(config.Open(*files), platform::IoStatus::kOk);
    ConfigRecord record;
    ASSERT_EQ(config.Read(record), platform::IoStatus::kOk);
    EXPECT_TRUE(NeverSetUp(record));
    record.BusinessName = "Corner Books";
    record.LastInvoiceNumber = 1;
    ASSERT_EQ(config.Write(record), platform::IoStatus::kOk);
    ASSERT_EQ(config.Sync(), platform::IoStatus::kOk);
  }
  {
    std::unique_ptr<platform::FileSystem> files = platform::MakePosixFileSystem(folder);
    ConfigFile config;
    ASSERT_EQ(config.Open(*files), platform::IoStatus::kOk);
    ConfigRecord record;
    ASSERT_EQ(config.Read(record), platform::IoStatus::kOk);
    // The name comes back fitted to its field width of 40, not as the 12 characters that were
    // assigned.
    EXPECT_EQ(record.BusinessName, FitText("Corner Books", 40));
    EXPECT_EQ(record.LastInvoiceNumber, 1);
    EXPECT_EQ(files->Remove("QMKCNFG.DAT"), platform::IoStatus::kOk);
  }
  // rmdir succeeds only on an empty folder, so the file is removed first, and success also shows
  // that nothing else was left there.
  EXPECT_EQ(rmdir(folder), 0);
}

}  // namespace
}  // namespace qm::records
