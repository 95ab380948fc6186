// The power-cut file system: a plain file system until the cut, dead after it, and a disk after
// it that holds the synced bytes with each later write kept, lost or kept in part by sector.
#include "doubles/power_cut_file_system.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/memory_file_system.h"

namespace qm::platform {
namespace {

std::string Read(File& file) {
  uint64_t size = 0;
  EXPECT_EQ(file.Size(&size), IoStatus::kOk);
  std::string bytes(size, '\0');
  if (size > 0) {
    EXPECT_EQ(file.ReadAt(0, bytes.data(), size), IoStatus::kOk);
  }
  return bytes;
}

std::unique_ptr<File> Opened(doubles::PowerCutFileSystem& fs, const std::string& name) {
  std::unique_ptr<File> file;
  EXPECT_EQ(fs.Open(name, &file), IoStatus::kOk);
  return file;
}

void Write(File& file, uint64_t offset, const std::string& bytes) {
  ASSERT_EQ(file.WriteAt(offset, bytes.data(), bytes.size()), IoStatus::kOk);
}

TEST(PowerCutFileSystemTest, BeforeTheCutReadsSeeEveryWriteAndTheCountersCount) {
  doubles::PowerCutFileSystem fs;
  std::unique_ptr<File> file;
  ASSERT_EQ(fs.Create("A", &file), IoStatus::kOk);
  Write(*file, 0, "hello");
  Write(*file, 7, "!!");
  ASSERT_EQ(file->Sync(), IoStatus::kOk);
  ASSERT_EQ(file->Truncate(6), IoStatus::kOk);
  EXPECT_EQ(Read(*Opened(fs, "A")), std::string("hello\0", 6));
  EXPECT_EQ(fs.Contents("A"), std::string("hello\0", 6));
  EXPECT_EQ(fs.writes(), 3);  // the truncate counts as a write
  EXPECT_EQ(fs.syncs(), 1);
  EXPECT_EQ(fs.Remove("A"), IoStatus::kOk);
  EXPECT_EQ(fs.writes(), 4);
  EXPECT_FALSE(fs.Exists("A"));
  EXPECT_TRUE(fs.Disk(doubles::CutPolicy::AllLost()).empty()) << "a removal is on the disk at once";
  EXPECT_FALSE(fs.cut());
}

TEST(PowerCutFileSystemTest, UnderTheFolderRuleANewNameLastsOnlyOnceItsFolderIsSynced) {
  doubles::PowerCutFileSystem fs;
  fs.SetContents("OLD", "kept long ago");
  std::unique_ptr<File> file;
  ASSERT_EQ(fs.Create("NEW", &file), IoStatus::kOk);
  Write(*file, 0, "synced bytes");
  ASSERT_EQ(file->Sync(), IoStatus::kOk);
  const doubles::CutPolicy lost = doubles::CutPolicy::AllLost();
  // Where names reach the disk with their file's first sync, the file is there.
  EXPECT_EQ(fs.Disk(lost).count("NEW"), 1u);
  // Where they need their folder synced, its bytes are lost with its name.
  EXPECT_EQ(fs.Disk(lost.NamesNeedFolderSync()).count("NEW"), 0u);
  EXPECT_EQ(fs.Disk(lost.NamesNeedFolderSync()).count("OLD"), 1u);
  const int syncs = fs.syncs();
  ASSERT_EQ(fs.SyncFolder(), IoStatus::kOk);
  EXPECT_EQ(fs.syncs(), syncs + 1);  // a cut may fall on it
  EXPECT_EQ(fs.Disk(lost.NamesNeedFolderSync()).at("NEW"), "synced bytes");
  EXPECT_EQ(lost.NamesNeedFolderSync().Name(), "all lost, names kept by folder syncs");
}

// Which call the cut falls on, and that it and everything after fail and change nothing.
struct CutCase {
  const char* what;
  int before_write;
  int before_sync;
  int writes_done;
  int syncs_done;
  std::string seen;     // what reads saw just before the cut
  std::string on_disk;  // the synced bytes
};

class PowerCutArmedTest : public ::testing::TestWithParam<CutCase> {};

TEST_P(PowerCutArmedTest, TheCallItFallsOnAndAllLaterOnesFailAndChangeNothing) {
  const CutCase& c = GetParam();
  doubles::PowerCutFileSystem fs;
  fs.CutBeforeWrite(c.before_write);
  fs.CutBeforeSync(c.before_sync);
  std::unique_ptr<File> file;
  ASSERT_EQ(fs.Create("F", &file), IoStatus::kOk);
  // Three writes and two syncs: w1 s1 w2 w3 s2; the day stops at the first failure.
  auto step = [&](int i) {
    switch (i) {
      case 0:
        return file->WriteAt(0, "aaaa", 4);
      case 1:
        return file->Sync();
      case 2:
        return file->WriteAt(1, "bb", 2);
      case 3:
        return file->WriteAt(4, "cc", 2);
      default:
        return file->Sync();
    }
  };
  for (int i = 0; i < 5 && step(i) == IoStatus::kOk; ++i) {
  }
  EXPECT_TRUE(fs.cut());
  EXPECT_EQ(fs.writes(), c.writes_done);
  EXPECT_EQ(fs.syncs(), c.syncs_done);
  EXPECT_EQ(fs.Contents("F"), c.seen);

  // Dead: every call fails, nothing changes, nothing is counted.
  char byte = 0;
  uint64_t size = 0;
  std::unique_ptr<File> other;
  FreeSpace space;
  EXPECT_EQ(file->WriteAt(0, "z", 1), IoStatus::kError);
  EXPECT_EQ(file->Truncate(0), IoStatus::kError);
  EXPECT_EQ(file->Sync(), IoStatus::kError);
  EXPECT_EQ(file->ReadAt(0, &byte, 1), IoStatus::kError);
  EXPECT_EQ(file->Size(&size), IoStatus::kError);
  EXPECT_EQ(fs.Create("G", &other), IoStatus::kError);
  EXPECT_EQ(fs.Open("F", &other), IoStatus::kError);
  EXPECT_EQ(fs.Remove("F"), IoStatus::kError);
  EXPECT_EQ(fs.QueryFreeSpace("F", &space), IoStatus::kError);
  EXPECT_FALSE(fs.Exists("F"));
  EXPECT_EQ(fs.writes(), c.writes_done);
  EXPECT_EQ(fs.syncs(), c.syncs_done);
  EXPECT_EQ(fs.Contents("F"), c.seen);
  EXPECT_EQ(fs.Contents("G"), std::nullopt);

  // The disk: nothing of the writes after the sync when all is lost, all of them when kept.
  const std::map<std::string, std::string> lost = fs.Disk(doubles::CutPolicy::AllLost());
  if (c.syncs_done == 0) {
    EXPECT_EQ(lost.count("F"), 0u) << "a file never synced may be gone";
  } else {
    EXPECT_EQ(lost.at("F"), c.on_disk);
  }
  EXPECT_EQ(fs.Disk(doubles::CutPolicy::AllKept()).at("F"), c.seen);
}

INSTANTIATE_TEST_SUITE_P(Points, PowerCutArmedTest,
                         ::testing::Values(CutCase{"first write", 1, 0, 0, 0, "", ""},
                                           CutCase{"first sync", 0, 1, 1, 0, "aaaa", ""},
                                           CutCase{"second write", 2, 0, 1, 1, "aaaa", "aaaa"},
                                           CutCase{"third write", 3, 0, 2, 1, "abba", "aaaa"},
                                           CutCase{"second sync", 0, 2, 3, 1, "abbacc", "aaaa"},
                                           CutCase{"the earlier of both", 3, 2, 2, 1, "abba",
                                                   "aaaa"}),
                         [](const auto& info) {
                           std::string name = info.param.what;
                           for (char& c : name) c = c == ' ' ? '_' : c;
                           return name;
                         });

TEST(PowerCutFileSystemTest, SectorsOfAWriteSurviveEachOnItsOwn) {
  // Old bytes 'o' over three sectors; one write of 'n' from the middle of the first sector to
  // the middle of the third touches three sectors in three pieces.
  doubles::PowerCutFileSystem fs;
  fs.SetContents("F", std::string(3 * doubles::kSectorSize, 'o'));
  const uint64_t from = doubles::kSectorSize / 2,
                 to = 2 * doubles::kSectorSize + doubles::kSectorSize / 2;
  Write(*Opened(fs, "F"), from, std::string(to - from, 'n'));

  std::set<std::string> seen;
  for (uint64_t seed = 0; seed < 64; ++seed) {
    const std::string disk = fs.Disk(doubles::CutPolicy::RandomSectors(seed)).at("F");
    ASSERT_EQ(disk.size(), 3 * doubles::kSectorSize);
    // Every sector is wholly old or wholly new within the write's range; outside it, old.
    std::string pattern;
    for (uint64_t sector = 0; sector < 3; ++sector) {
      const uint64_t begin = std::max(from, sector * doubles::kSectorSize);
      const uint64_t end = std::min(to, (sector + 1) * doubles::kSectorSize);
      const std::string piece = disk.substr(begin, end - begin);
      ASSERT_TRUE(piece == std::string(piece.size(), 'o') ||
                  piece == std::string(piece.size(), 'n'))
          << "seed " << seed << " sector " << sector;
      pattern += piece[0];
    }
    EXPECT_EQ(disk.substr(0, from), std::string(from, 'o'));
    EXPECT_EQ(disk.substr(to), std::string(3 * doubles::kSectorSize - to, 'o'));
    // The same seed gives the same disk.
    EXPECT_EQ(fs.Disk(doubles::CutPolicy::RandomSectors(seed)).at("F"), disk);
    seen.insert(pattern);
  }
  // Over 64 seeds, all eight combinations of three sectors turn up.
  EXPECT_EQ(seen.size(), 8u);
  EXPECT_EQ(fs.Disk(doubles::CutPolicy::AllLost()).at("F"),
            std::string(3 * doubles::kSectorSize, 'o'));
  EXPECT_EQ(fs.Disk(doubles::CutPolicy::AllKept()).at("F"), *fs.Contents("F"));
}

TEST(PowerCutFileSystemTest, LaterWritesMaySurviveWhereEarlierOnesAreLost) {
  doubles::PowerCutFileSystem fs;
  fs.SetContents("F", "....");
  std::unique_ptr<File> file = Opened(fs, "F");
  Write(*file, 0, "1");
  Write(*file, 1, "2");
  Write(*file, 0, "3");  // over the first one: kept after it, or lost with it kept
  std::set<std::string> seen;
  for (uint64_t seed = 0; seed < 64; ++seed)
    seen.insert(fs.Disk(doubles::CutPolicy::RandomSectors(seed))["F"]);
  EXPECT_EQ(seen, (std::set<std::string>{"....", "1...", ".2..", "12..", "3...", "32.."}));
}

TEST(PowerCutFileSystemTest, AFileNeverSyncedMayBeGoneAndASyncedOneStays) {
  doubles::PowerCutFileSystem fs;
  std::unique_ptr<File> fresh, synced;
  ASSERT_EQ(fs.Create("NEW", &fresh), IoStatus::kOk);
  Write(*fresh, 0, "new");
  ASSERT_EQ(fs.Create("OLD", &synced), IoStatus::kOk);
  ASSERT_EQ(synced->Sync(), IoStatus::kOk);  // created empty, on the disk from now on
  Write(*synced, 0, "data");

  EXPECT_EQ(fs.Disk(doubles::CutPolicy::AllLost()),
            (std::map<std::string, std::string>{{"OLD", ""}}));
  EXPECT_EQ(fs.Disk(doubles::CutPolicy::AllKept()),
            (std::map<std::string, std::string>{{"NEW", "new"}, {"OLD", "data"}}));
  std::set<std::string> fates;
  for (uint64_t seed = 0; seed < 32; ++seed) {
    const std::map<std::string, std::string> disk =
        fs.Disk(doubles::CutPolicy::RandomSectors(seed));
    ASSERT_EQ(disk.count("OLD"), 1u);
    fates.insert(disk.count("NEW") ? "NEW " + disk.at("NEW") : "no NEW");
  }
  EXPECT_EQ(fates, (std::set<std::string>{"no NEW", "NEW ", "NEW new"}));
}

TEST(PowerCutFileSystemTest, ATruncateSinceTheSyncIsKeptOrLostWhole) {
  doubles::PowerCutFileSystem fs;
  fs.SetContents("F", "0123456789");
  ASSERT_EQ(Opened(fs, "F")->Truncate(4), IoStatus::kOk);
  EXPECT_EQ(fs.Disk(doubles::CutPolicy::AllLost()).at("F"), "0123456789");
  EXPECT_EQ(fs.Disk(doubles::CutPolicy::AllKept()).at("F"), "0123");
  std::set<std::string> seen;
  for (uint64_t seed = 0; seed < 16; ++seed)
    seen.insert(fs.Disk(doubles::CutPolicy::RandomSectors(seed))["F"]);
  EXPECT_EQ(seen, (std::set<std::string>{"0123456789", "0123"}));
}

TEST(PowerCutFileSystemTest, MaterializeGivesAMemoryDiskThatOpensAndTheLiveFilesGoOn) {
  doubles::PowerCutFileSystem fs;
  fs.SetContents("CFG", "config");
  std::unique_ptr<File> file = Opened(fs, "CFG");
  Write(*file, 0, "CONFIG");
  // A snapshot without a cut: the disk of this moment, and the program goes on writing.
  MemoryFileSystem lost, kept;
  fs.Materialize(doubles::CutPolicy::AllLost(), &lost);
  fs.Materialize(doubles::CutPolicy::AllKept(), &kept);
  Write(*file, 6, "+");
  EXPECT_EQ(lost.Contents("CFG"), "config");
  EXPECT_EQ(kept.Contents("CFG"), "CONFIG");
  EXPECT_EQ(fs.Contents("CFG"), "CONFIG+");
  // The copy is a disk of its own, its files synced.
  kept.DropUnsyncedData();
  EXPECT_EQ(kept.Contents("CFG"), "CONFIG");
  EXPECT_FALSE(fs.cut());
}

TEST(PowerCutFileSystemTest, PolicyNames) {
  EXPECT_EQ(doubles::CutPolicy::AllLost().Name(), "all lost");
  EXPECT_EQ(doubles::CutPolicy::AllKept().Name(), "all kept");
  EXPECT_EQ(doubles::CutPolicy::RandomSectors(7).Name(), "random sectors, seed 7");
}

}  // namespace
}  // namespace qm::platform
