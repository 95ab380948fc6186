// quillmark-check on files it may only read (a read-only backup medium, a user with read rights
// only), and on a configuration file of the wrong length or empty beside the shop's records: the
// check never opens a file for writing, and the program refuses what the check calls damaged
// without changing it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "check/shop_check.h"
#include "headless_program.h"
#include "platform/file_system.h"
#include "process.h"
#include "records/config_record.h"
#include "records/customer_record.h"
#include "scripted_day.h"
#include "shell/run.h"
#include "store/record_store.h"
#include "store/redo_log.h"

namespace qm::reliability {
namespace {

using platform::IoStatus;

// A medium nothing can be written to: every open for writing, create and remove is refused as
// the system refuses them there; opens for reading pass on. It counts the refusals.
class ReadOnlyMedium : public platform::ForwardingFileSystem {
 public:
  using ForwardingFileSystem::ForwardingFileSystem;
  IoStatus Create(const std::string&, std::unique_ptr<platform::File>*) override {
    return Refuse();
  }
  IoStatus Open(const std::string&, std::unique_ptr<platform::File>*) override { return Refuse(); }
  IoStatus OpenReadOnly(const std::string& name, std::unique_ptr<platform::File>* file) override {
    return target_.OpenReadOnly(name, file);
  }
  IoStatus Remove(const std::string&) override { return Refuse(); }
  std::string LastError() const override { return "Read-only file system"; }
  int refused() const { return refused_; }

 private:
  IoStatus Refuse() {
    ++refused_;
    return IoStatus::kDenied;
  }
  int refused_ = 0;
};

const char* const kShopFiles[] = {"QMKCNFG.DAT",  "QMKCUST.DAT",  "QMKCUST.KEY", "QMKINVN.DAT",
                                  "QMKINVN1.KEY", "QMKINVN2.KEY", "QMKSTORE.LOG"};

// A shop after the scripted day, in a folder of its own.
class ReadOnlyCheckTest : public ::testing::Test {
 protected:
  ReadOnlyCheckTest() { WorkTheWholeDay(*files_); }
  ~ReadOnlyCheckTest() override { RemoveFolder(folder_); }

  std::string Checked(platform::FileSystem& files) {
    return check::DescribeFindings(check::CheckShop(files));
  }
  std::map<std::string, std::string> Bytes() {
    std::map<std::string, std::string> all;
    for (const char* name : kShopFiles) {
      if (!platform::ReadWhole(*files_, name, &all[name])) all[name] = "missing";
    }
    return all;
  }
  // The program killed after adding one customer: the change is in the log only.
  void LeaveAChangeInTheLog() {
    store::RecordStore store(*files_);
    ASSERT_EQ(store.OpenDataFile(records::kCustomerDataFileName, 0), store::StoreStatus::kOk);
    ASSERT_EQ(store.OpenKeyFile(records::kCustomerIndexFileName, 0), store::StoreStatus::kOk);
    std::string record = "ZIMMER ANN" + std::string(186, ' ');
    std::string key = records::CustomerKey(record);
    ASSERT_EQ(store.AddRecord(0, 0, key, record), store::StoreStatus::kOk);
    ASSERT_EQ(store.FlushDataFile(0, -1), store::StoreStatus::kOk);
    ASSERT_GT(store::InspectLog(*files_).transactions, 0);
  }

  std::string folder_ = MakeFolder();
  std::unique_ptr<platform::FileSystem> files_ = platform::MakePosixFileSystem(folder_);
};

TEST_F(ReadOnlyCheckTest, ASoundShopOnAReadOnlyMediumIsSound) {
  ReadOnlyMedium medium(*files_);
  EXPECT_EQ(Checked(medium), "The shop's files are sound.\n");
  EXPECT_EQ(medium.refused(), 0);
}

TEST_F(ReadOnlyCheckTest, ChangesInTheLogAreCheckedOnCopiesWithoutWritingTheMedium) {
  LeaveAChangeInTheLog();
  const std::string writable = Checked(*files_);
  EXPECT_NE(writable.find("committed changes are written to the files at the next start"),
            std::string::npos)
      << writable;
  EXPECT_EQ(writable.find("error"), std::string::npos) << writable;
  ReadOnlyMedium medium(*files_);
  EXPECT_EQ(Checked(medium), writable);
  EXPECT_EQ(medium.refused(), 0);
}

TEST_F(ReadOnlyCheckTest, DamageOnAReadOnlyMediumIsStillFound) {
  std::string config;
  ASSERT_TRUE(platform::ReadWhole(*files_, records::kConfigFileName, &config));
  ASSERT_EQ(files_->Remove(records::kConfigFileName), IoStatus::kOk);
  std::unique_ptr<platform::File> file;
  ASSERT_EQ(files_->Create(records::kConfigFileName, &file), IoStatus::kOk);
  ASSERT_EQ(file->WriteAt(0, config.data(), 100), IoStatus::kOk);
  file.reset();
  ReadOnlyMedium medium(*files_);
  const std::vector<store::Finding> findings = check::CheckShop(medium);
  EXPECT_EQ(store::FormatFindings(findings),
            "error: QMKCNFG.DAT: is 100 bytes long, not one record of 417 bytes\n");
  EXPECT_EQ(medium.refused(), 0);
}

// The command itself on files of mode 0444 in a folder of mode 0555. Root reads and writes
// whatever the modes say, so the test means something only for another user.
TEST_F(ReadOnlyCheckTest, TheCommandChecksFilesItMayOnlyRead) {
  if (::geteuid() == 0) GTEST_SKIP() << "root ignores file modes";
  namespace fs = std::filesystem;
  for (const char* name : kShopFiles) {
    if (fs::exists(folder_ + "/" + name)) {
      fs::permissions(folder_ + "/" + name, fs::perms(0444), fs::perm_options::replace);
    }
  }
  fs::permissions(folder_, fs::perms(0555), fs::perm_options::replace);
  std::string output;
  const int status = RunCommand(folder_, {QMK_CHECK_TOOL}, &output);
  fs::permissions(folder_, fs::perms(0755), fs::perm_options::replace);
  EXPECT_EQ(status, 0) << output;
  EXPECT_EQ(output, "The shop's files are sound.\n");
}

// A configuration file cut short, and one emptied beside the records: the check calls both
// damaged, the program refuses the first and, without a Y, the second, and both stay as they were.
TEST_F(ReadOnlyCheckTest, TheProgramWritesNothingOverAConfigurationTheCheckCallsDamaged) {
  struct Case {
    const char* name;
    size_t length;
    const char* finding;
  };
  for (const Case& c : {Case{"cut to 100 bytes", 100, "is 100 bytes long"},
                        Case{"emptied", 0, "is empty beside item or customer records"}}) {
    SCOPED_TRACE(c.name);
    std::string config;
    ASSERT_TRUE(platform::ReadWhole(*files_, records::kConfigFileName, &config));
    ASSERT_EQ(files_->Remove(records::kConfigFileName), IoStatus::kOk);
    std::unique_ptr<platform::File> file;
    ASSERT_EQ(files_->Create(records::kConfigFileName, &file), IoStatus::kOk);
    ASSERT_EQ(file->WriteAt(0, config.data(), c.length), IoStatus::kOk);
    file.reset();
    const std::string before = Checked(*files_);
    EXPECT_NE(before.find(c.finding), std::string::npos) << before;
    EXPECT_NE(before.find("The shop's files are damaged."), std::string::npos);
    const std::map<std::string, std::string> bytes = Bytes();

    HeadlessProgram program(*files_);
    program.clock().Set(DayDate());
    EXPECT_EQ(program.Run(NamedKeysOf({"N", "N"})), shell::kExitFilesRefused);
    EXPECT_EQ(program.keys_read(), 1u);
    EXPECT_EQ(Bytes(), bytes);
    EXPECT_EQ(Checked(*files_), before);
  }
}

}  // namespace
}  // namespace qm::reliability
