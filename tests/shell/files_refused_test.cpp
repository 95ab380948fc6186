// Start-up's refusals of the shop's files: a file the system will not let the program write, a
// configuration file of the wrong length, and an empty configuration file beside the shop's
// records, set up anew only when the clerk answers Y. A refused run writes nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "records/config_record.h"
#include "records/customer_record.h"
#include "shell/program.h"
#include "shell/run.h"
#include "shop.h"
#include "store/record_store.h"

namespace qm::shell {
namespace {

using harness::Shop;
using platform::IoStatus;

constexpr int kMessageLine = 7;  // the general page's first text line of a refusal
constexpr int kPromptRow = 24;
constexpr int kConfigScreen = 6;

// Files compares these seven names and no others. QMKSALES.DAT is not among them, so the test of
// the journal looks for that file itself.
const char* const kShopFiles[] = {"QMKCNFG.DAT",  "QMKCUST.DAT",  "QMKCUST.KEY", "QMKINVN.DAT",
                                  "QMKINVN1.KEY", "QMKINVN2.KEY", "QMKSTORE.LOG"};

// Every file of the shop with its bytes ("missing" for one that is not there).
std::map<std::string, std::string> Files(const Shop& shop) {
  std::map<std::string, std::string> files;
  for (const char* name : kShopFiles) {
    // An empty file maps to the empty string and an absent one to the word, so a run that merely
    // creates or removes a file makes two snapshots differ.
    files[name] = shop.FileExists(name) ? shop.FileBytes(name) : "missing";
  }
  return files;
}

std::string Line(const std::string& text) { return records::FitText(text, 54); }

// The system refuses to let the named files (every file when none are named) be opened for
// writing or created, for `reason`; opens for reading pass on.
class DeniedFiles : public platform::ForwardingFileSystem {
 public:
  DeniedFiles(platform::FileSystem& target, std::vector<std::string> names, std::string reason)
      : ForwardingFileSystem(target), names_(std::move(names)), reason_(std::move(reason)) {}
  IoStatus Create(const std::string& name, std::unique_ptr<platform::File>* file) override {
    return Denied(name) ? Refuse() : target_.Create(name, file);
  }
  IoStatus Open(const std::string& name, std::unique_ptr<platform::File>* file) override {
    return Denied(name) ? Refuse() : target_.Open(name, file);
  }
  IoStatus OpenReadOnly(const std::string& name, std::unique_ptr<platform::File>* file) override {
    return target_.OpenReadOnly(name, file);
  }
  std::string LastError() const override { return last_error_; }

 private:
  bool Denied(const std::string& name) const {
    if (names_.empty()) return true;
    for (const std::string& denied : names_) {
      if (denied == name) return true;
    }
    return false;
  }
  IoStatus Refuse() {
    last_error_ = reason_;
    return IoStatus::kDenied;
  }

  std::vector<std::string> names_;
  std::string reason_;
  std::string last_error_;
};

std::string SetUpRecordBytes() {
  // 417 zero bytes are one whole record with nothing filled in. The business name set next is what
  // makes start-up treat the record as set up.
  records::ConfigRecord config = records::UnpackConfig(std::string(417, '\0'));
  config.BusinessName = "CORNER BOOKS";
  config.TaxRate = "0775";
  config.LastInvoiceNumber = 77;
  return records::PackConfig(config);
}

// A shop that has been used: its files made by a first run, one customer on file, and a set-up
// record.
void UsedShop(Shop& shop) {
  // ASSERT macros leave just the function they stand in, so a failure here is reported but the
  // calling test still goes on. They also need a function that returns void.
  shop.Type("Esc", "Alt-Q");
  ASSERT_EQ(shop.Run(), kExitQuit);
  {
    // The block ends the store's life before the shop runs again. In AddRecord the first number is
    // the index slot and the second the data slot; both files are opened in slot 0 here.
    store::RecordStore store(shop.files());
    ASSERT_EQ(store.OpenDataFile(records::kCustomerDataFileName, 0), store::StoreStatus::kOk);
    ASSERT_EQ(store.OpenKeyFile(records::kCustomerIndexFileName, 0), store::StoreStatus::kOk);
    std::string record = records::FitText("PARKER DOT", records::kCustomerRecordLength);
    std::string key = records::CustomerKey(record);
    ASSERT_EQ(store.AddRecord(0, 0, key, record), store::StoreStatus::kOk);
    ASSERT_EQ(store.CloseKeyFile(0), store::StoreStatus::kOk);
    ASSERT_EQ(store.CloseDataFile(0), store::StoreStatus::kOk);  // the last close writes back
  }
  // The first run leaves QMKCNFG.DAT empty, so the set-up record is put there directly afterwards.
  shop.WriteFile(records::kConfigFileName, SetUpRecordBytes());
}

// Runs the shop over `files` with two keys typed, of which a refusal takes one: shows the refusal's
// first line and its prompt, ends with kExitFilesRefused and writes nothing.
void ExpectRefused(Shop& shop, const std::string& first_line) {
  const std::map<std::string, std::string> before = Files(shop);
  shop.WithStartUpSteps();
  // Queued ahead of the keys, this check runs while the refusal is waiting for its first key.
  // Queued after Enter it would find the run already over.
  shop.Then([&] {
    EXPECT_EQ(shop.ScreenNumber(), 5);
    EXPECT_EQ(shop.Field(kMessageLine), Line(first_line)) << shop.Screen();
    EXPECT_NE(shop.Row(kPromptRow).find("Press Any Key to end the program"), std::string::npos);
    EXPECT_FALSE(shop.ScreenHas("Invalid record number"));
  });
  shop.Type("Enter", "Enter");
  EXPECT_EQ(shop.Run(), kExitFilesRefused);
  EXPECT_EQ(shop.KeysLeft(), 1u);  // one message, one key
  EXPECT_EQ(Files(shop), before);
}

TEST(FilesRefused, AFileTheSystemWillNotLetTheProgramWriteIsNamedWithTheReason) {
  struct Case {
    const char* file;
    const char* reason;
  };
  // The cases cover the configuration, a data file, an index and the log. For QMKINVN1.KEY the
  // expected line is 53 characters long, so it fits the text line with one blank to spare.
  for (const Case& c :
       {Case{"QMKCNFG.DAT", "Permission denied"}, Case{"QMKCUST.DAT", "Permission denied"},
        Case{"QMKINVN1.KEY", "Read-only file system"}, Case{"QMKSTORE.LOG", "Permission denied"}}) {
    SCOPED_TRACE(c.file);
    Shop shop;
    UsedShop(shop);
    // The denial starts after UsedShop, whose own run and store have to create and write these
    // same files.
    DeniedFiles files(shop.files(), {c.file}, c.reason);
    shop.UseFiles(files);
    ExpectRefused(shop, std::string(" ") + c.file + " cannot be opened: " + c.reason);
  }
}

TEST(FilesRefused, AFirstStartInAFolderThatCannotBeWrittenMakesNoFile) {
  Shop shop;
  // The empty list denies all names. QMKCNFG.DAT is opened first, so it is the one named, and
  // start-up must stop there instead of going on to the other six.
  DeniedFiles files(shop.files(), {}, "Read-only file system");
  shop.UseFiles(files);
  ExpectRefused(shop, " QMKCNFG.DAT cannot be opened: Read-only file system");
  for (const char* name : kShopFiles) EXPECT_FALSE(shop.FileExists(name)) << name;
}

TEST(FilesRefused, AConfigurationFileOfAnyOtherLengthThanOneRecordIsDamaged) {
  const std::string record = SetUpRecordBytes();
  // The sizes stand just below and just above 417, far below it, and at exactly two records, 2 x
  // 417 = 834. Size 0 is absent because an empty file leads to a question, not to this refusal.
  for (const size_t size : {size_t{1}, size_t{100}, size_t{416}, size_t{418}, size_t{834}}) {
    SCOPED_TRACE(size);
    Shop shop;
    UsedShop(shop);
    std::string bytes = record + record;
    // Two records joined are 834 bytes, the largest size tried, so the fill character is never
    // used. At 418 the file is a whole good record followed by one extra byte.
    bytes.resize(size, 'x');
    shop.WriteFile(records::kConfigFileName, bytes);
    ExpectRefused(shop, " QMKCNFG.DAT is damaged: " + std::to_string(size) + " bytes, not 417.");
  }
}

TEST(FilesRefused, TheDamageIsToldWithTheBackupToRestore) {
  Shop shop;
  UsedShop(shop);
  shop.WriteFile(records::kConfigFileName, SetUpRecordBytes().substr(0, 100));
  shop.WithStartUpSteps();
  shop.Then([&] {
    EXPECT_EQ(shop.Field(kMessageLine + 1),
              Line(" Nothing was written. Restore the shop's files from"));
    EXPECT_EQ(shop.Field(kMessageLine + 2),
              Line(" the last backup; quillmark-check tells what else is"));
  });
  shop.Type("Enter");
  EXPECT_EQ(shop.Run(), kExitFilesRefused);
  EXPECT_EQ(shop.FileBytes(records::kConfigFileName).size(), 100u);
}

// An empty or missing QMKCNFG.DAT beside a customer on file.
struct NoRecordCase {
  const char* name;
  bool missing;
};
// The order matters: tests that need just the empty file take entry 0.
constexpr NoRecordCase kNoRecordCases[] = {{"empty", false}, {"missing", true}};

void LoseTheRecord(Shop& shop, const NoRecordCase& c) {
  UsedShop(shop);
  if (c.missing) {
    ASSERT_EQ(shop.files().Remove(records::kConfigFileName), IoStatus::kOk);
  } else {
    shop.WriteFile(records::kConfigFileName, "");
  }
}

TEST(FilesRefused, AnEmptyConfigurationBesideRecordsAsksBeforeTheFirstSetUp) {
  for (const NoRecordCase& c : kNoRecordCases) {
    SCOPED_TRACE(c.name);
    Shop shop;
    LoseTheRecord(shop, c);
    const std::map<std::string, std::string> before = Files(shop);
    // UsedShop already rang the bell when Esc brought up the quit page, so the test counts from
    // here and expects one ring more.
    const int bells = shop.Bells();
    shop.WithStartUpSteps();
    shop.Then([&] {
      EXPECT_EQ(shop.ScreenNumber(), 5);
      EXPECT_EQ(shop.Field(kMessageLine),
                Line(" QMKCNFG.DAT is empty, but the item and customer files"))
          << shop.Screen();
      EXPECT_NE(shop.Row(kPromptRow).find("Set the shop up anew? Y/N"), std::string::npos);
      EXPECT_EQ(shop.Bells(), bells + 1);
    });
    shop.Type("N", "Enter");
    EXPECT_EQ(shop.Run(), kExitFilesRefused);
    EXPECT_EQ(shop.KeysLeft(), 1u);
    // For the missing file this also shows that it was not created before the answer: its entry
    // must still be the word missing, not an empty string.
    EXPECT_EQ(Files(shop), before);
  }
}

TEST(FilesRefused, AnyKeyButYEndsTheRunWithoutWriting) {
  for (const char* key : {"Enter", "Esc", "F1", "n", "Space"}) {
    SCOPED_TRACE(key);
    Shop shop;
    LoseTheRecord(shop, kNoRecordCases[0]);
    const std::map<std::string, std::string> before = Files(shop);
    shop.WithStartUpSteps();
    shop.Type(key);
    EXPECT_EQ(shop.Run(), kExitFilesRefused);
    EXPECT_EQ(Files(shop), before);
  }
}

TEST(FilesRefused, YGoesOnToTheFirstSetUp) {
  for (const char* key : {"Y", "y"}) {
    for (const NoRecordCase& c : kNoRecordCases) {
      SCOPED_TRACE(std::string(key) + " " + c.name);
      Shop shop;
      LoseTheRecord(shop, c);
      shop.WithStartUpSteps();
      // This check is queued after the answer, so it sees the set-up screen waiting for input. The
      // answer alone stores no record: the file reads as empty in both cases.
      shop.Type(key).Then([&] {
        EXPECT_EQ(shop.ScreenNumber(), kConfigScreen) << shop.Screen();
        EXPECT_EQ(shop.FileBytes(records::kConfigFileName), "");
      });
      EXPECT_EQ(shop.Run(), kExitScriptUsedUp);
      EXPECT_EQ(shop.Stored().RecordCount(0), 1);  // the customer is still there
    }
  }
}

TEST(FilesRefused, YKeepsTheEarlierSalesJournalAsideForTheNewInvoiceNumbers) {
  Shop shop;
  LoseTheRecord(shop, kNoRecordCases[0]);
  const std::string journal = "the journal of invoices 1 to 500";
  shop.WriteFile("QMKSALES.DAT", journal);
  shop.WithStartUpSteps();
  shop.Type("Y");
  EXPECT_EQ(shop.Run(), kExitScriptUsedUp);
  EXPECT_FALSE(shop.FileExists("QMKSALES.DAT"));
  std::vector<std::string> kept;
  for (const auto& entry : std::filesystem::directory_iterator(shop.folder())) {
    const std::string name = entry.path().filename().string();
    // A backward search from position 0 can match only at the start, so this is a prefix test. The
    // rest of the name is not fixed, hence the walk through the folder.
    if (name.rfind("QMKSALES.DAT.before-set-up-", 0) == 0) kept.push_back(name);
  }
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(shop.FileBytes(kept.front()), journal);
}

TEST(FilesRefused, ANewShopIsSetUpWithoutAQuestion) {
  Shop shop;
  shop.WithStartUpSteps();
  // Without a customer or an item on file there is nothing an empty configuration could
  // contradict, so start-up goes to the set-up screen with no bell and no key taken.
  shop.Then([&] {
    EXPECT_EQ(shop.ScreenNumber(), kConfigScreen) << shop.Screen();
    EXPECT_EQ(shop.Bells(), 0);
  });
  EXPECT_EQ(shop.Run(), kExitScriptUsedUp);
}

}  // namespace
}  // namespace qm::shell
