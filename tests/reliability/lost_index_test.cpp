// A key file lost beside its records (deleted, emptied, or damaged past opening): the start and
// quillmark-check --repair rebuild it from the records, and the check calls it an error until then.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>

#include "check/shop_check.h"
#include "headless_program.h"
#include "platform/file_system.h"
#include "platform/shop_lock.h"
#include "process.h"
#include "records/customer_record.h"
#include "records/inventory_record.h"
#include "scripted_day.h"
#include "store/key_file.h"

namespace qm::reliability {
namespace {

const char* const kIndexes[] = {records::kCustomerIndexFileName, records::kIsbnIndexFileName,
                                records::kNameIndexFileName};

std::string DataFileOf(const std::string& index) {
  return index == records::kCustomerIndexFileName ? records::kCustomerDataFileName
                                                  : records::kInventoryDataFileName;
}

int KeyLengthOf(const std::string& index) {
  if (index == records::kCustomerIndexFileName) return records::kCustomerKeyLength;
  return index == records::kIsbnIndexFileName ? records::kIsbnKeyLength : records::kNameKeyLength;
}

// How a key file is lost.
enum class Loss { kDeleted, kEmptied, kDamaged };

struct LossCase {
  Loss loss;
  const char* name;
  std::string told;  // the first line that tells of the loss, after the file's name
};
const LossCase kLosses[] = {{Loss::kDeleted, "deleted", " was missing."},
                            {Loss::kEmptied, "emptied", " held no keys."},
                            {Loss::kDamaged, "damaged", " was damaged; it is kept as"}};

// A shop after the scripted day (ended with Alt-Q: headers exact), in files of its own folder.
class LostIndexTest : public ::testing::Test {
 protected:
  LostIndexTest() { WorkTheWholeDay(*files_); }
  ~LostIndexTest() override { RemoveFolder(folder_); }

  std::string Bytes(const std::string& name) {
    std::string bytes;
    return platform::ReadWhole(*files_, name, &bytes) ? bytes : "";  // "" for a file not there
  }
  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(folder_ + "/" + name, std::ios::binary | std::ios::trunc) << bytes;
  }
  // The keys a sound key file holds besides the null key (its header's count, bytes 3-5).
  int KeysIn(const std::string& bytes) {
    const auto b = [&](int i) { return static_cast<uint8_t>(bytes[i]); };
    return (b(3) | b(4) << 8 | b(5) << 16) - 1;
  }
  void Lose(const std::string& index, Loss loss) {
    switch (loss) {
      case Loss::kDeleted:
        EXPECT_EQ(files_->Remove(index), platform::IoStatus::kOk);
        break;
      case Loss::kEmptied:  // what the start of an earlier version left after a deletion
        EXPECT_EQ(files_->Remove(index), platform::IoStatus::kOk);
        ASSERT_EQ(store::KeyFile::Create(*files_, index, KeyLengthOf(index)),
                  store::StoreStatus::kOk);
        break;
      case Loss::kDamaged: {
        std::string bytes = Bytes(index);
        bytes[0] = '?';
        Write(index, bytes);
        break;
      }
    }
  }
  std::map<std::string, std::string> Folder() {
    std::map<std::string, std::string> all;
    for (const std::string& name : FilesIn(folder_)) all[name] = Bytes(name);
    return all;
  }
  int Check(std::vector<std::string> args, std::string* output) {
    args.insert(args.begin(), QMK_CHECK_TOOL);
    return RunCommand(folder_, args, output);
  }
  std::string Findings() { return store::FormatFindings(check::CheckShop(*files_)); }
  // The kept copy of a damaged key file, or "" when there is none.
  std::string KeptCopyOf(const std::string& index) {
    for (const std::string& name : FilesIn(folder_)) {
      if (name.rfind(index + ".damaged-", 0) == 0) return name;
    }
    return "";
  }

  // Runs `body` once for each key file lost in each way, on the shop as the day left it (without
  // copies kept by an earlier case). `sound` is the folder as the day left it.
  void ForEachLoss(
      const std::function<void(const std::string& index, const LossCase& loss,
                               const std::map<std::string, std::string>& sound)>& body) {
    const std::map<std::string, std::string> sound = Folder();
    for (const char* index : kIndexes) {
      for (const LossCase& c : kLosses) {
        SCOPED_TRACE(std::string(index) + " " + c.name);
        for (const auto& [name, bytes] : sound) Write(name, bytes);
        if (const std::string kept = KeptCopyOf(index); !kept.empty()) {
          EXPECT_EQ(files_->Remove(kept), platform::IoStatus::kOk);
        }
        Lose(index, c.loss);
        body(index, c, sound);
      }
    }
  }

  std::string folder_ = MakeFolder();
  std::unique_ptr<platform::FileSystem> files_ = platform::MakePosixFileSystem(folder_);
};

TEST_F(LostIndexTest, TheCheckFindsItAndOnlyRepairChangesTheFolder) {
  ForEachLoss([&](const std::string& index, const LossCase& c,
                  const std::map<std::string, std::string>& sound) {
    const std::string lost = Bytes(index);

    // Every record of that store is out of reach: an error, and the check alone changes nothing.
    const std::string findings = Findings();
    EXPECT_NE(findings.find("error: " + std::string(index) + ": "), std::string::npos) << findings;
    if (c.loss == Loss::kEmptied) {
      EXPECT_NE(findings.find("live record 1 has no key: the program cannot reach it"),
                std::string::npos)
          << findings;
    }
    const std::map<std::string, std::string> before = Folder();
    std::string output;
    EXPECT_EQ(Check({}, &output), 1) << output;
    EXPECT_EQ(Folder(), before);

    EXPECT_EQ(Check({"--repair"}, &output), 0) << output;
    const std::string rebuilt = "Rebuilt from " + DataFileOf(index) + ": " +
                                std::to_string(KeysIn(sound.at(index))) + " keys.\n";
    EXPECT_NE(output.find(index + c.told), std::string::npos) << output;
    EXPECT_NE(output.find(rebuilt), std::string::npos) << output;
    EXPECT_NE(output.find("The shop's files are sound."), std::string::npos) << output;
    EXPECT_EQ(Findings(), "");
    EXPECT_EQ(KeysIn(Bytes(index)), KeysIn(sound.at(index)));
    if (c.loss == Loss::kDamaged) {
      ASSERT_NE(KeptCopyOf(index), "");
      EXPECT_EQ(Bytes(KeptCopyOf(index)), lost);
    } else {
      EXPECT_EQ(KeptCopyOf(index), "");
    }
    // The data files and the configuration are never touched.
    for (const char* name : {records::kConfigFileName, records::kCustomerDataFileName,
                             records::kInventoryDataFileName}) {
      EXPECT_EQ(Bytes(name), sound.at(name)) << name;
    }
    EXPECT_EQ(Check({"--repair"}, &output), 0);
    EXPECT_EQ(output, "No key file needed rebuilding.\nThe shop's files are sound.\n");
  });
}

TEST_F(LostIndexTest, TheStartRebuildsItAndTellsTheClerk) {
  ForEachLoss([&](const std::string& index, const LossCase& c,
                  const std::map<std::string, std::string>& sound) {
    HeadlessProgram program(*files_);
    program.clock().Set(DayDate());
    program.CollectScreens(true);
    program.Run(NamedKeysOf({"Enter", "Esc", "Alt-Q"}));
    ASSERT_FALSE(program.screens_seen().empty());
    const std::string& told = program.screens_seen().front();
    EXPECT_NE(told.find(index + c.told), std::string::npos) << told;
    EXPECT_NE(told.find("Rebuilt from " + DataFileOf(index) + ": " +
                        std::to_string(KeysIn(sound.at(index))) + " keys."),
              std::string::npos)
        << told;
    EXPECT_NE(told.find("...Press Any Key"), std::string::npos) << told;
    EXPECT_EQ(Findings(), "");
    if (c.loss == Loss::kDamaged) {
      EXPECT_NE(told.find(index + std::string(".damaged-20")), std::string::npos) << told;
      EXPECT_NE(KeptCopyOf(index), "");
    }
  });
}

TEST_F(LostIndexTest, RepairWaitsForTheProgramToEnd) {
  EXPECT_EQ(files_->Remove(records::kIsbnIndexFileName), platform::IoStatus::kOk);
  platform::ShopLock::Result held = platform::ShopLock::Acquire(folder_);
  ASSERT_EQ(held.outcome, platform::ShopLock::Outcome::kLocked);
  const std::map<std::string, std::string> before = Folder();
  std::string output;
  EXPECT_EQ(Check({"--repair"}, &output), 2);
  EXPECT_NE(output.find("Nothing was checked"), std::string::npos) << output;
  EXPECT_EQ(Folder(), before);
}

TEST_F(LostIndexTest, HelpTellsOfRepair) {
  std::string output;
  EXPECT_EQ(Check({"--help"}, &output), 0);
  EXPECT_NE(output.find("usage: quillmark-check [--quiet] [--repair] [FOLDER]"), std::string::npos)
      << output;
}

}  // namespace
}  // namespace qm::reliability
