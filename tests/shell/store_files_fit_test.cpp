// Data files and key files that do not fit each other (a data file emptied or cut short beside
// the index naming its records, a partial record or block): start-up names the file, points to
// the backups, writes nothing and ends with status 5. And a run that met an untrusted file does not
// end as a clean quit.
#include "shell/store_files_fit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "records/config_record.h"
#include "records/customer_record.h"
#include "records/inventory_record.h"
#include "shell/files_refused.h"
#include "shell/program.h"
#include "shell/run.h"
#include "shop.h"
#include "store/record_store.h"

namespace qm::shell {
namespace {

using harness::Shop;

// Every file of the folder with its bytes.
std::map<std::string, std::string> Files(const Shop& shop) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(shop.folder())) {
    const std::string name = entry.path().filename().string();
    files[name] = shop.FileBytes(name);
  }
  return files;
}

// A set-up shop with five customers and three items, written through the store.
void StockShop(Shop& shop) {
  records::ConfigRecord config = records::UnpackConfig(std::string(417, '\0'));
  config.BusinessName = "QUILL BOOKS";
  config.TaxRate = "0775";
  config.LastInvoiceNumber = 11;
  shop.WriteFile(records::kConfigFileName, records::PackConfig(config));
  store::RecordStore store(shop.files());
  ASSERT_EQ(store.CreateDataFile("QMKCUST.DAT", 196), store::StoreStatus::kOk);
  ASSERT_EQ(store.CreateKeyFile("QMKCUST.KEY", 31), store::StoreStatus::kOk);
  ASSERT_EQ(store.CreateDataFile("QMKINVN.DAT", 233), store::StoreStatus::kOk);
  ASSERT_EQ(store.CreateKeyFile("QMKINVN1.KEY", 10), store::StoreStatus::kOk);
  ASSERT_EQ(store.CreateKeyFile("QMKINVN2.KEY", 51), store::StoreStatus::kOk);
  ASSERT_EQ(store.OpenDataFile("QMKCUST.DAT", 0), store::StoreStatus::kOk);
  ASSERT_EQ(store.OpenKeyFile("QMKCUST.KEY", 0), store::StoreStatus::kOk);
  ASSERT_EQ(store.OpenDataFile("QMKINVN.DAT", 1), store::StoreStatus::kOk);
  ASSERT_EQ(store.OpenKeyFile("QMKINVN1.KEY", 1), store::StoreStatus::kOk);
  ASSERT_EQ(store.OpenKeyFile("QMKINVN2.KEY", 2), store::StoreStatus::kOk);
  for (const char* name : {"ADAMS", "BAKER", "CLARK", "DAVIS", "EVANS"}) {
    std::string key = std::string(name) + "~";
    std::string record = name;
    ASSERT_EQ(store.AddRecord(0, 0, key, record), store::StoreStatus::kOk);
  }
  for (const char* isbn : {"0306406152", "0140449132", "0679783261"}) {
    std::string key = isbn;
    std::string record = std::string(isbn) + "A TITLE OF " + isbn;
    ASSERT_EQ(store.AddRecord(1, 1, key, record), store::StoreStatus::kOk);
    std::string name = std::string("A TITLE OF ") + isbn + "~";
    ASSERT_EQ(store.AddKey(2, 1, name), store::StoreStatus::kOk);
  }
  for (int slot : {0, 1, 2}) ASSERT_EQ(store.CloseKeyFile(slot), store::StoreStatus::kOk);
  for (int slot : {0, 1}) ASSERT_EQ(store.CloseDataFile(slot), store::StoreStatus::kOk);
}

struct MisfitCase {
  const char* what;
  void (*damage)(Shop& shop);
  const char* told;  // the start of the page's first text line
};

std::string Cut(const std::string& bytes, size_t less) {
  return bytes.substr(0, bytes.size() - less);
}

const MisfitCase kMisfits[] = {
    {"EmptiedCustomerFile", [](Shop& s) { s.WriteFile("QMKCUST.DAT", ""); },
     " QMKCUST.DAT is damaged: it is empty, but QMKCUST.KEY"},
    {"MissingCustomerFile", [](Shop& s) { std::filesystem::remove(s.folder() + "/QMKCUST.DAT"); },
     " QMKCUST.DAT is damaged: it is missing, but"},
    {"CustomerFileCutToItsHeader",
     [](Shop& s) { s.WriteFile("QMKCUST.DAT", s.FileBytes("QMKCUST.DAT").substr(0, 32)); },
     " QMKCUST.DAT is damaged: its header has given out 5"},
    {"InventoryCutInsideARecord",
     [](Shop& s) { s.WriteFile("QMKINVN.DAT", Cut(s.FileBytes("QMKINVN.DAT"), 100)); },
     " QMKINVN.DAT is damaged: it is 631 bytes long: its"},
    {"InventoryCutByARecord",
     [](Shop& s) { s.WriteFile("QMKINVN.DAT", Cut(s.FileBytes("QMKINVN.DAT"), 233)); },
     " QMKINVN.DAT is damaged: its header has given out 3"},
    {"OtherRecordLength",
     [](Shop& s) {
       std::string bytes = s.FileBytes("QMKCUST.DAT");
       bytes[1] = static_cast<char>(195);
       s.WriteFile("QMKCUST.DAT", bytes);
     },
     " QMKCUST.DAT is damaged: its header gives records of"},
    {"IsbnIndexWithAPartialBlock",
     [](Shop& s) { s.WriteFile("QMKINVN1.KEY", s.FileBytes("QMKINVN1.KEY") + "junk"); },
     " QMKINVN1.KEY is damaged: it is 1028 bytes long: its"},
    {"CustomerIndexCutShort",
     [](Shop& s) { s.WriteFile("QMKCUST.KEY", Cut(s.FileBytes("QMKCUST.KEY"), 24)); },
     " QMKCUST.KEY is damaged: it is 1000 bytes long: its"},
};

class MisfitTest : public ::testing::TestWithParam<MisfitCase> {};

TEST_P(MisfitTest, IsNamedWithTheBackupsAndNothingIsWritten) {
  Shop shop;
  StockShop(shop);
  GetParam().damage(shop);
  const std::map<std::string, std::string> before = Files(shop);
  shop.WithStartUpSteps();
  shop.Then([&] {
    EXPECT_EQ(shop.ScreenNumber(), 5);
    EXPECT_EQ(shop.Text(12, 13, 54).find(GetParam().told), 0u) << shop.Screen();
    EXPECT_TRUE(shop.ScreenHas("backups/")) << shop.Screen();
    EXPECT_TRUE(shop.ScreenHas("Press Any Key to end the program")) << shop.Screen();
  });
  shop.Type("Enter");
  EXPECT_EQ(shop.Run(), kExitFilesRefused);
  EXPECT_EQ(Files(shop), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, MisfitTest, ::testing::ValuesIn(kMisfits),
                         [](const ::testing::TestParamInfo<MisfitCase>& info) {
                           return info.param.what;
                         });

TEST(StoreFilesFitTest, TheRefusalForStderrNamesEveryFileAndTheBackups) {
  Shop shop;
  StockShop(shop);
  shop.WriteFile("QMKCUST.DAT", "");
  shop.WriteFile("QMKINVN1.KEY", shop.FileBytes("QMKINVN1.KEY") + "junk");
  const std::vector<StoreFileDamage> damage = StoreFilesThatDoNotFit(shop.files());
  const FilesRefused refused = StoreFilesRefused(damage, "/media/usb/quill-backups");
  EXPECT_EQ(refused.problem,
            "QMKCUST.DAT is damaged: it is empty, but QMKCUST.KEY names 5 customers; "
            "QMKINVN1.KEY is damaged: it is 1028 bytes long: its last block is cut short");
  EXPECT_EQ(refused.advice,
            "nothing was written; restore the shop's files from the last backup in "
            "/media/usb/quill-backups/ (quillmark-restore)");
  for (const std::string& line : refused.screen) EXPECT_LE(line.size(), 54u) << line;
}

TEST(StoreFilesFitTest, SoundFilesAndAFirstStartCutShortGoOn) {
  Shop sound;
  StockShop(sound);
  sound.Then([&] { EXPECT_TRUE(sound.ScreenHas("Enter Customers Name")) << sound.Screen(); });
  sound.Type("Esc", "Alt-Q");
  EXPECT_EQ(sound.Run(), kExitQuit);

  // The first start's files, cut short before the key file's root node reached the disk: nothing
  // can be lost, and the opening sequence deals with them.
  Shop first;
  first.Run();
  first.WriteFile("QMKCUST.KEY", first.FileBytes("QMKCUST.KEY").substr(0, 512));
  first.Then([&] { EXPECT_FALSE(first.ScreenHas("is damaged")) << first.Screen(); });
  EXPECT_NE(first.Run(), kExitFilesRefused);
}

TEST(StoreFilesFitTest, AQuitAfterStatus224DoesNotEndAsACleanQuit) {
  Shop shop;
  StockShop(shop);
  // A free list that leaves the file: the store writes that file no more, and its close at the
  // quit answers kFileDamaged.
  std::string bytes = shop.FileBytes("QMKCUST.DAT");
  bytes[6] = 99;
  shop.WriteFile("QMKCUST.DAT", bytes);
  shop.Type("Esc", "Alt-Q").Then([&] { EXPECT_TRUE(shop.ScreenHas(" 224 ")) << shop.Screen(); });
  shop.Type("Enter");
  EXPECT_EQ(shop.Run(), kExitDamageMet);
}

}  // namespace
}  // namespace qm::shell
