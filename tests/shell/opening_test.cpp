// The opening sequence at start-up and the closing sequence at the end of a run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/file_system.h"
#include "records/config_record.h"
#include "records/inventory_record.h"
#include "shell/classify_key.h"
#include "shell/program.h"
#include "shell/run.h"
#include "shell/stored_data.h"
#include "shop.h"
#include "store/record_store.h"
#include "store/redo_log.h"
#include "stored_records.h"

namespace qm::shell {
namespace {

using harness::Shop;

// The data and key files that the tests compare before and after a run. The configuration record
// is not among them.
const char* const kStoreFiles[] = {"QMKCUST.DAT", "QMKCUST.KEY", "QMKINVN.DAT", "QMKINVN1.KEY",
                                   "QMKINVN2.KEY"};

TEST(Opening, FirstStartCreatesTheFiles) {
  Shop shop;
  shop.Run();
  EXPECT_EQ(shop.FileBytes("QMKCUST.DAT").size(), 32u);
  EXPECT_EQ(shop.FileBytes("QMKINVN.DAT").size(), 32u);
  EXPECT_EQ(shop.FileBytes("QMKCUST.KEY").size(), 1024u);
  EXPECT_EQ(shop.FileBytes("QMKINVN1.KEY").size(), 1024u);
  EXPECT_EQ(shop.FileBytes("QMKINVN2.KEY").size(), 1024u);
  EXPECT_TRUE(shop.FileExists("QMKCNFG.DAT"));
  // The file is created but stays empty, since no set-up step runs in this test. The record in
  // memory is then 417 zero bytes, which is what NeverSetUp recognises.
  EXPECT_EQ(shop.FileBytes("QMKCNFG.DAT"), "");
  EXPECT_EQ(records::PackConfig(shop.program().config), std::string(417, '\0'));
  EXPECT_TRUE(records::NeverSetUp(shop.program().config));
  EXPECT_EQ(shop.program().config.LastInvoiceNumber, 0);
}

TEST(Opening, FirstStartShowsNoMessage) {
  Shop shop;
  shop.Run();
  EXPECT_TRUE(shop.ScreenHas("Enter Customers Name")) << shop.Screen();
  EXPECT_EQ(shop.Bells(), 0);
}

// The first run creates the files. The second opens and closes them without storing anything, and
// must leave every byte as it was, headers included.
TEST(Opening, LaterStartsChangeNothing) {
  Shop shop;
  shop.Type("Esc", "Alt-Q");
  ASSERT_EQ(shop.Run(), kExitQuit);
  std::string before[5];
  for (int i = 0; i < 5; ++i) before[i] = shop.FileBytes(kStoreFiles[i]);

  shop.Type("Esc", "Alt-Q");
  ASSERT_EQ(shop.Run(), kExitQuit);
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(shop.FileBytes(kStoreFiles[i]), before[i]) << kStoreFiles[i];
  EXPECT_EQ(shop.program().status, store::StoreStatus::kOk);  // the last close
}

TEST(Opening, TheConfigurationRecordIsReadAtStart) {
  Shop shop;
  records::ConfigRecord config;
  config.BusinessName = "CORNER BOOKS";
  config.LastInvoiceNumber = 1234;
  shop.WriteFile("QMKCNFG.DAT", records::PackConfig(config));
  shop.Run();
  // The name comes back filled with blanks to its 40 characters, so it is compared in that form.
  EXPECT_EQ(shop.program().config.BusinessName, records::FitText("CORNER BOOKS", 40));
  EXPECT_EQ(shop.program().config.LastInvoiceNumber, 1234);
  EXPECT_FALSE(records::NeverSetUp(shop.program().config));
}

TEST(Opening, AKeyFileOfAnotherKindIsReportedAndStartUpGoesOn) {
  Shop shop;
  // A real key file is needed first, so that its changed first byte is the only thing wrong with
  // it.
  shop.Run();  // creates the files
  std::string foreign = shop.FileBytes("QMKINVN1.KEY");
  foreign[0] = 'X';
  shop.WriteFile("QMKINVN1.KEY", foreign);

  shop.Then([&] {
    EXPECT_EQ(shop.ScreenNumber(), 5);
    EXPECT_EQ(shop.Text(9, 37, 5), " 228 ");
    // 19 blanks and the 14 characters of the message make the 33 compared.
    EXPECT_EQ(shop.Field(7).substr(0, 33), std::string(19, ' ') + "File not NODEX");
  });
  shop.Type("Enter").Then(
      [&] { EXPECT_TRUE(shop.ScreenHas("Enter Customers Name")) << shop.Screen(); });
  shop.Run();
  EXPECT_EQ(shop.KeysLeft(), 0u);
}

// One failed open must not stop the ones after it. Two damaged files give two messages, each
// waiting for its own Enter, and only then does the register come up.
TEST(Opening, EachFailedOpenIsReportedInTurn) {
  Shop shop;
  shop.Run();
  for (const char* name : {"QMKCUST.DAT", "QMKINVN2.KEY"}) {
    std::string bytes = shop.FileBytes(name);
    bytes[0] = '?';
    shop.WriteFile(name, bytes);
  }
  // The check is queued before the Enter, so it looks at the message while that is still waiting
  // for its key.
  shop.Then([&] { EXPECT_EQ(shop.Text(9, 37, 5), " 228 "); }).Type("Enter");
  shop.Then([&] { EXPECT_EQ(shop.Text(9, 37, 5), " 228 "); }).Type("Enter");
  shop.Then([&] { EXPECT_TRUE(shop.ScreenHas("Enter Customers Name")); });
  shop.Run();
}

TEST(Opening, TheFirstSetUpRunsOnlyWhenTheRecordWasNeverSetUpThenTheClosingCheck) {
  Shop shop;
  std::vector<std::string> steps;
  shop.activities().first_set_up = [&](Program&) { steps.push_back("set-up"); };
  shop.activities().closing_check = [&](Program&) { steps.push_back("check"); };
  shop.Run();
  EXPECT_EQ(steps, (std::vector<std::string>{"set-up", "check"}));

  records::ConfigRecord config;
  config.BusinessName = "CORNER BOOKS";
  shop.WriteFile("QMKCNFG.DAT", records::PackConfig(config));
  steps.clear();
  shop.Run();
  EXPECT_EQ(steps, (std::vector<std::string>{"check"}));
}

// Both ways out must close the store. With Alt-Q the activity reads Esc and the quit page reads
// Alt-Q; without it the script is empty, so the keyboard ends inside the activity, just after the
// record was added.
TEST(Closing, TheHeadersReachTheFilesWhenTheRunEnds) {
  for (const bool by_alt_q : {true, false}) {
    SCOPED_TRACE(by_alt_q ? "Alt-Q" : "script used up");
    Shop shop;
    shop.SetActivity(5, [](Program& program) {
      std::string key = "PARKER DOT~";
      std::string record = "PARKER DOT";
      program.status = program.store.AddRecord(0, 0, key, record);
      platform::Key next = program.keyboard().ReadKey();
      ClassifyKey(program, next);
    });
    if (by_alt_q) shop.Type("Esc", "Alt-Q");
    shop.Run();
    harness::StoredRecords stored = shop.Stored();
    EXPECT_EQ(stored.RecordCount(0), 1);  // the count lives in the header
    EXPECT_EQ(stored.Keys(0, 0), (std::vector<std::string>{"PARKER DOT~"}));
    EXPECT_EQ(shop.CheckFiles(), "");
  }
}

// A log left by a killed program, beside customer files put back from an older copy.
TEST(Opening, ALogThatDoesNotBelongToTheFilesIsToldAndNothingIsWritten) {
  Shop shop;
  shop.Type("Esc", "Alt-Q");
  ASSERT_EQ(shop.Run(), kExitQuit);
  // Copied while the files hold no customer. These are the older files put back later.
  const std::string older_data = shop.FileBytes("QMKCUST.DAT");
  const std::string older_keys = shop.FileBytes("QMKCUST.KEY");
  {
    // A store opened directly on the folder plays the program that gets killed. The inner block
    // destroys it before the older files are put back.
    std::unique_ptr<platform::FileSystem> files = platform::MakePosixFileSystem(shop.folder());
    store::RecordStore store(*files);
    ASSERT_EQ(store.OpenDataFile("QMKCUST.DAT", 0), store::StoreStatus::kOk);
    ASSERT_EQ(store.OpenKeyFile("QMKCUST.KEY", 0), store::StoreStatus::kOk);
    for (const char* name : {"FIRST CUSTOMER", "SECOND CUSTOMER"}) {
      std::string key = name, record = std::string(name) + std::string(196, ' ');
      ASSERT_EQ(store.AddRecord(0, 0, key, record), store::StoreStatus::kOk);
      ASSERT_EQ(store.FlushDataFile(0, -1), store::StoreStatus::kOk);
      // The checkpoint after the first customer brings that one into the files, so what the log
      // holds next follows on from files with one customer. The copies put back have none, which
      // is why the log does not belong to them.
      if (key[0] == 'F') {
        ASSERT_EQ(store.Checkpoint(), store::StoreStatus::kOk);
      }
    }
    // The program is killed here: the second customer is in the log only.
  }
  shop.WriteFile("QMKCUST.DAT", older_data);
  shop.WriteFile("QMKCUST.KEY", older_keys);
  std::vector<std::string> before;
  for (const char* name : kStoreFiles) before.push_back(shop.FileBytes(name));
  // Compared again after the refused start: the log holds the only copy of the second customer, so
  // refusing must neither empty nor remove it.
  const std::string log_before = shop.FileBytes(store::kLogFileName);

  shop.Then([&] {
    EXPECT_EQ(shop.ScreenNumber(), 5);
    EXPECT_TRUE(shop.ScreenHas(LogForeignMessage())) << shop.Screen();
  });
  shop.Type("Enter");
  // The key only dismisses the message. The run then ends with the refusal instead of going on to
  // the register, as it does after a damaged key file.
  EXPECT_EQ(shop.Run(), kExitFilesRefused);
  for (size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(shop.FileBytes(kStoreFiles[i]), before[i]) << kStoreFiles[i];
  }
  EXPECT_EQ(shop.FileBytes(store::kLogFileName), log_before);
  EXPECT_NE(shop.program().store.recovery_problem().find("does not belong"), std::string::npos);
}

}  // namespace
}  // namespace qm::shell

namespace qm::shell {
namespace {

// A text line of the general page as it stands: 54 characters.
std::string PageLine(std::string text) {
  // Fills a short text with blanks, but would also cut one longer than 54 characters.
  text.resize(54, ' ');
  return text;
}

// Two items stored through the store, as the inventory screen stores them.
void StoreTwoItems(Shop& shop) {
  // This run only creates the files. The ASSERTs in this helper return from the helper alone, so
  // after a failure the calling test still goes on.
  shop.Type("Esc", "Alt-Q");
  ASSERT_EQ(shop.Run(), kExitQuit);
  harness::StoredRecords stored(shop.files());
  for (const char* isbn : {"0306406152", "0140449132"}) {
    records::ItemFields fields = records::ItemFields::Blank();
    fields.Field(1) = isbn;
    fields.Field(2) = std::string("TITLE ") + isbn;
    records::PackedItem item = records::PackItem(fields);
    // The record goes in together with its ISBN key. AddKey is given no record, so the name key
    // has to follow before the next item is added.
    ASSERT_EQ(stored.store().AddRecord(kIsbnIndex, kInventoryData, item.isbnKey, item.record),
              store::StoreStatus::kOk);
    ASSERT_EQ(stored.store().AddKey(kNameIndex, kInventoryData, item.nameKey),
              store::StoreStatus::kOk);
  }
  // The headers as the entry screen's flush after an add writes them.
  ASSERT_EQ(stored.store().FlushDataFile(kInventoryData, 1), store::StoreStatus::kOk);
  ASSERT_EQ(stored.store().FlushKeyFile(kIsbnIndex, 1), store::StoreStatus::kOk);
  ASSERT_EQ(stored.store().FlushKeyFile(kNameIndex, 1), store::StoreStatus::kOk);
  // Comes last, so that both items are in the files themselves before the test removes one of the
  // indexes.
  ASSERT_EQ(stored.store().Checkpoint(), store::StoreStatus::kOk);
}

TEST(Opening, AMissingIndexIsRebuiltFromTheRecordsAndTheClerkTold) {
  Shop shop;
  StoreTwoItems(shop);
  // Only the ISBN index goes. The records stay in QMKINVN.DAT, and the rebuild takes one key from
  // each of them, hence the 2 keys in the message.
  EXPECT_EQ(shop.files().Remove("QMKINVN1.KEY"), platform::IoStatus::kOk);
  shop.Then([&] {
    EXPECT_EQ(shop.ScreenNumber(), 5);
    EXPECT_EQ(shop.Field(4), PageLine("QMKINVN1.KEY was missing."));
    EXPECT_EQ(shop.Field(5), PageLine("Rebuilt from QMKINVN.DAT: 2 keys."));
    EXPECT_EQ(shop.Field(6), PageLine("...Press Any Key"));
  });
  shop.Type("Enter").Then(
      [&] { EXPECT_TRUE(shop.ScreenHas("Enter Customers Name")) << shop.Screen(); });
  shop.Type("Esc", "Alt-Q");
  EXPECT_EQ(shop.Run(), kExitQuit);
  EXPECT_EQ(shop.CheckFiles(), "");
  // The keys come back in key order, not in the order stored: 0306406152 was added first but sorts
  // after 0140449132.
  EXPECT_EQ(shop.Stored().Keys(kIsbnIndex, kInventoryData),
            (std::vector<std::string>{"0140449132", "0306406152"}));
}

TEST(Opening, AnIndexOfAnotherKindBesideNoRecordsIsOnlyReported) {
  // Nothing to rebuild from: the open's own message, as always, and the file stays as it is.
  Shop shop;
  shop.Type("Esc", "Alt-Q");
  ASSERT_EQ(shop.Run(), kExitQuit);
  // The length is that of a new key file, so only the contents are wrong.
  shop.WriteFile("QMKINVN2.KEY", std::string(1024, 'x'));
  shop.Then([&] { EXPECT_TRUE(shop.ScreenHas("File not NODEX")) << shop.Screen(); });
  // Enter dismisses the message, then Esc and Alt-Q quit. The file is compared after that, so the
  // closing must not write a header over it either.
  shop.Type("Enter", "Esc", "Alt-Q");
  shop.Run();
  EXPECT_EQ(shop.FileBytes("QMKINVN2.KEY"), std::string(1024, 'x'));
}

}  // namespace
}  // namespace qm::shell
