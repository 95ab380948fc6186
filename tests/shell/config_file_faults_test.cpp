// What the clerk is told when QMKCNFG.DAT cannot be opened or read at start-up, and when the
// store's files cannot be closed at the quit; and that a record that could not be read is never
// written over.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "doubles/faulty_file_system.h"
#include "records/config_record.h"
#include "shell/classify_key.h"
#include "shell/program.h"
#include "shell/run.h"
#include "shop.h"

namespace qm::shell {
namespace {

using harness::Shop;
using platform::IoStatus;

constexpr int kMessageLine = 7;  // the general page's text line of a message

// Every read of QMKCNFG.DAT fails; everything else passes on.
class UnreadableConfig : public platform::ForwardingFileSystem {
 public:
  using ForwardingFileSystem::ForwardingFileSystem;
  IoStatus Open(const std::string& name, std::unique_ptr<platform::File>* file) override {
    IoStatus status = target_.Open(name, file);
    if (status == IoStatus::kOk && name == records::kConfigFileName) {
      *file = std::make_unique<Unreadable>(std::move(*file));
    }
    return status;
  }

 private:
  class Unreadable : public platform::File {
   public:
    explicit Unreadable(std::unique_ptr<platform::File> file) : file_(std::move(file)) {}
    IoStatus ReadAt(uint64_t, void*, size_t, size_t* got) override {
      if (got) *got = 0;
      return IoStatus::kError;
    }
    IoStatus WriteAt(uint64_t offset, const void* bytes, size_t n) override {
      return file_->WriteAt(offset, bytes, n);
    }
    IoStatus Size(uint64_t* size) override { return file_->Size(size); }
    IoStatus Sync() override { return file_->Sync(); }

   private:
    std::unique_ptr<platform::File> file_;
  };
};

std::string MessageLine(const std::string& sentence) {
  return records::FitText(sentence, 54);  // text line 7 is 54 characters long
}

// A set-up shop whose business day was closed: the closing check would store today's date.
std::string SetUpRecordBytes() {
  records::ConfigRecord config = records::UnpackConfig(std::string(417, '\0'));
  config.BusinessName = "CORNER BOOKS";
  config.DailyTotalSales = "   12.50";
  config.LastInvoiceNumber = 77;
  return records::PackConfig(config);
}

TEST(ConfigFileFaults, AnUnreadableRecordIsToldAndNeitherSetUpAgainNorWrittenOver) {
  Shop shop;
  shop.WriteFile(records::kConfigFileName, SetUpRecordBytes());
  UnreadableConfig files(shop.files());
  shop.UseFiles(files);
  shop.WithStartUpSteps();
  shop.Then([&] {
    EXPECT_EQ(shop.ScreenNumber(), 5);
    EXPECT_EQ(shop.Field(kMessageLine),
              MessageLine(" QMKCNFG.DAT could not be read...Press Any Key"));
  });
  // The closing check finds no business date in the start values: its write is refused.
  shop.Type("Enter").Then([&] {
    EXPECT_NE(shop.Row(24).find("QMKCNFG.DAT could not be written: totals not saved"),
              std::string::npos)
        << shop.Screen();
  });
  shop.Type("Enter", "Esc", "Alt-Q");
  EXPECT_EQ(shop.Run(), kExitQuit);
  EXPECT_TRUE(shop.program().configUnread);
  EXPECT_EQ(shop.FileBytes(records::kConfigFileName), SetUpRecordBytes());
}

TEST(ConfigFileFaults, ARecordThatCannotBeOpenedIsToldOnce) {
  Shop shop;
  doubles::FaultyFileSystem files(shop.files());
  shop.UseFiles(files);
  files.FailNextOpen();  // QMKCNFG.DAT is the first file opened
  shop.Then([&] {
    EXPECT_EQ(shop.ScreenNumber(), 5);
    EXPECT_EQ(shop.Field(kMessageLine),
              MessageLine(" QMKCNFG.DAT could not be opened...Press Any Key"));
  });
  shop.Type("Enter").Then(
      [&] { EXPECT_TRUE(shop.ScreenHas("Enter Customers Name")) << shop.Screen(); });
  shop.Run();
  EXPECT_TRUE(shop.program().configUnread);
}

TEST(ConfigFileFaults, AReadableRecordShowsNothing) {
  Shop shop;
  shop.WriteFile(records::kConfigFileName, SetUpRecordBytes());
  shop.Then([&] { EXPECT_TRUE(shop.ScreenHas("Enter Customers Name")) << shop.Screen(); });
  shop.Run();
  EXPECT_FALSE(shop.program().configUnread);
  EXPECT_EQ(shop.Bells(), 0);
}

// A run that adds one customer, so that closing has a header to write.
void AddOneCustomer(Shop& shop) {
  shop.SetActivity(5, [](Program& program) {
    std::string key = "PARKER DOT~";
    std::string record = "PARKER DOT";
    program.status = program.store.AddRecord(0, 0, key, record);
    platform::Key next = program.keyboard().ReadKey();
    ClassifyKey(program, next);
  });
}

TEST(ConfigFileFaults, AFileThatCannotBeClosedAtTheQuitShowsItsStatus) {
  Shop shop;
  doubles::FaultyFileSystem files(shop.files());
  shop.UseFiles(files);
  AddOneCustomer(shop);
  shop.Type("Esc").Then([&] { files.FailNthWrite(1, IoStatus::kError, /*every_after=*/true); });
  shop.Type("Alt-Q").Then([&] {
    EXPECT_EQ(shop.ScreenNumber(), 5);
    EXPECT_NE(shop.Text(9, 37, 5), std::string(5, ' ')) << shop.Screen();
  });
  // Each message waits for a key; the sequence goes on and the run ends at the quit, with the
  // status that says files failed on the way.
  shop.Type("Enter", "Enter", "Enter", "Enter", "Enter");
  EXPECT_EQ(shop.Run(), kExitDamageMet);
}

TEST(ConfigFileFaults, AKeyboardThatEndsDuringACloseMessageEndsTheRunQuietly) {
  Shop shop;
  doubles::FaultyFileSystem files(shop.files());
  shop.UseFiles(files);
  AddOneCustomer(shop);
  shop.Type("Esc").Then([&] { files.FailNthWrite(1, IoStatus::kError, /*every_after=*/true); });
  shop.Type("Alt-Q");
  EXPECT_EQ(shop.Run(), kExitScriptUsedUp);
  files.Heal();
  // The headers that could not be written lag behind the records: warnings, never errors.
  const std::string findings = shop.CheckFiles();
  for (size_t at = 0; at < findings.size(); at = findings.find('\n', at) + 1) {
    EXPECT_EQ(findings.compare(at, 8, "warning:"), 0) << findings;
  }
}

}  // namespace
}  // namespace qm::shell
