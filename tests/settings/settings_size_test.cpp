// quillmark.conf larger than any settings file: refused by its size without being read into
// memory (the peak resident memory of this process, measured), by the loading of the settings,
// by the start through the store's files, by F7's rewrite and by the real program; the check
// names it as the error that stops the start.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "check/shop_check.h"
#include "doubles/peak_memory.h"
#include "platform/memory_file_system.h"
#include "process.h"
#include "settings/settings_file.h"
#include "shell/run.h"
#include "shop.h"

namespace qm::settings {
namespace {

using doubles::kMiB;

constexpr uint64_t kHugeSize = 2048 * kMiB + 5;
const std::string kRefusal =
    "quillmark.conf is larger than 1 MiB (2147483653 bytes): no settings file is that long";

// A settings file of `size` bytes: a setting, then a comment that fills it.
std::string SettingsOfSize(size_t size) {
  const std::string start = "item_limit = 12\n# ";
  return start + std::string(size - start.size() - 1, 'x') + "\n";
}

TEST(SettingsSize, AFileUpToTheLimitIsReadAndOneByteMoreIsRefused) {
  platform::MemoryFileSystem files;
  files.SetContents(kSettingsFile, SettingsOfSize(kMaxSettingsFileBytes));
  Settings settings;
  ASSERT_EQ(LoadSettings(files, nullptr, &settings), std::nullopt);
  EXPECT_EQ(settings.item_limit, 12);

  files.SetContents(kSettingsFile, SettingsOfSize(kMaxSettingsFileBytes + 1));
  Settings refused;
  EXPECT_EQ(LoadSettings(files, nullptr, &refused),
            "quillmark.conf is larger than 1 MiB (1048577 bytes): no settings file is that long");
  EXPECT_EQ(refused.item_limit, Settings().item_limit);
  // The check names it as an error, as the start refuses it.
  const std::vector<store::Finding> found = check::CheckShop(files, check::SettingsCheck::kRead);
  bool named = false;
  for (const store::Finding& f : found) {
    named = named || (f.severity == store::Severity::kError && f.file == kSettingsFile &&
                      f.text ==
                          "is larger than 1 MiB (1048577 bytes): no settings file is that "
                          "long: the program will not start");
  }
  EXPECT_TRUE(named) << store::FormatFindings(found);
  // F7's rewrite leaves such a file as it is.
  EXPECT_EQ(WriteClockOffset(files, 3600), platform::IoStatus::kError);
  EXPECT_EQ(files.Contents(kSettingsFile), SettingsOfSize(kMaxSettingsFileBytes + 1));
}

// A 2 GiB sparse quillmark.conf: the loading of the settings and the start through the store's
// files refuse it with a few pieces of a mebibyte, not the 2 GiB that reading it whole takes.
TEST(SettingsSize, ATwoGigabyteFileIsRefusedInBoundedMemory) {
  harness::Shop shop;
  const std::string path = shop.folder() + "/" + kSettingsFile;
  ASSERT_TRUE(doubles::WriteSparseFile(path, "item_limit = 12\n", kHugeSize));
  std::unique_ptr<platform::FileSystem> files = platform::MakePosixFileSystem(shop.folder());

  const uint64_t resident = doubles::ResetPeakMemory();
  Settings settings;
  const std::optional<std::string> refused = LoadSettings(*files, nullptr, &settings);
  const int status = shop.Run();
  const uint64_t peak = doubles::PeakMemoryAbove(resident);
  EXPECT_LT(peak, 64 * kMiB) << "peak " << peak / kMiB << " MiB above the resident memory";

  EXPECT_EQ(refused, kRefusal);
  EXPECT_EQ(status, shell::kExitFilesRefused);
  EXPECT_EQ(std::filesystem::file_size(path), kHugeSize);
}

TEST(SettingsSize, TheProgramRefusesATwoGigabyteFileAndTouchesNothing) {
  const std::string folder = reliability::MakeFolder();
  ASSERT_TRUE(doubles::WriteSparseFile(folder + "/" + kSettingsFile, "", kHugeSize));
  std::string output;
  EXPECT_EQ(reliability::RunCommand(folder, {QMK_PROGRAM}, &output), 6);
  EXPECT_NE(output.find("quillmark: " + kRefusal + "\n"), std::string::npos) << output;
  EXPECT_EQ(reliability::FilesIn(folder), std::vector<std::string>{kSettingsFile});
  reliability::RemoveFolder(folder);
}

}  // namespace
}  // namespace qm::settings
