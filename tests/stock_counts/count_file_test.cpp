// QMKCOUNT.DAT's bytes as its header's table gives them, the walk of its entries, and its check:
// a sound file finds nothing, a damaged entry is an error, a torn last entry a warning.
#include "stock_counts/count_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "check/count_check.h"
#include "check/shop_check.h"
#include "doubles/doubles.h"
#include "platform/coding.h"
#include "stock_counts/stock_count.h"

namespace qm::stock_counts::testing {
namespace {

// Leaves applied at its default, so EncodeEntry gets an entry whose only filled part is the scan.
CountEntry ScanOf(const std::string& isbn, ScanHow how, int32_t quantity) {
  CountEntry entry;
  entry.scan = {isbn, how, quantity};
  return entry;
}

// The totals agree with the two lines: the counted title went from 5 to 3 copies, the other from 7
// to 0. The four 64-bit values 5, 3, 7 and 3000 all differ, so two of them swapped in the encoding
// would show in the byte test.
CountEntry AppliedOf() {
  CountEntry entry;
  entry.applied = true;
  entry.count.date = "03-15-2024";
  entry.count.time = "10:30:00";
  entry.count.uncountedToZero = true;
  entry.count.titlesCounted = 1;
  entry.count.titlesZeroed = 1;
  entry.count.copiesBefore = 5;
  entry.count.copiesCounted = 3;
  entry.count.copiesZeroed = 7;
  entry.count.inventoryValueCents = 3000;
  entry.count.lines = {{"0306406152", true, 5, 3}, {"0679783261", false, 7, 0}};
  return entry;
}

// Collects the entries in file order and asserts nothing about damage. A caller that cares passes
// walk and looks at it itself.
std::vector<CountEntry> Walked(std::string_view bytes, CountWalk* walk = nullptr) {
  std::vector<CountEntry> entries;
  const CountWalk w = WalkCountBytes(bytes, [&](const CountEntry& e) { entries.push_back(e); });
  if (walk) *walk = w;
  return entries;
}

// A file of two scans and an applied count, then a scan of the next count.
std::string SampleFile() {
  // With a 16-byte header and 24 bytes for each scan, the entries begin at offsets 16, 40, 64 and
  // 174; the applied one takes 110 bytes. The damage tests count on these places, so a change of
  // order or size here moves them.
  return CountHeader() + EncodeEntry(ScanOf("0306406152", ScanHow::kScanned, 1)) +
         EncodeEntry(ScanOf("0679783261", ScanHow::kPile, 12)) + EncodeEntry(AppliedOf()) +
         EncodeEntry(ScanOf("0306406152", ScanHow::kTypedOver, 4));
}

TEST(CountFile, TheBytesAreTheTablesOfTheHeader) {
  const std::string header = CountHeader();
  ASSERT_EQ(header.size(), kCountHeaderSize);
  EXPECT_EQ(header.substr(0, 8), "QMKCNT\r\n");
  EXPECT_EQ(platform::Get32(header.data() + 8), 1u);
  // The header's CRC covers the 12 bytes before it.
  EXPECT_EQ(platform::Get32(header.data() + 12), platform::Crc32(header.substr(0, 12)));

  const std::string scan = EncodeEntry(ScanOf("0306406152", ScanHow::kPile, 12));
  ASSERT_EQ(scan.size(), kFrameSize + kScanBodyBytes);
  EXPECT_EQ(platform::Get32(scan.data()), kScanBodyBytes);
  // The body begins after the 4-byte length: S for a scan, the ten characters of the ISBN, then P
  // for a pile.
  EXPECT_EQ(scan.substr(4, 12), "S0306406152P");
  EXPECT_EQ(platform::Get32(scan.data() + 16), 12u);
  // The CRC takes in the length as well as the body, 4 + 16 = 20 bytes, so a changed length is
  // caught too.
  EXPECT_EQ(platform::Get32(scan.data() + 20), platform::Crc32(scan.substr(0, 20)));

  const std::string applied = EncodeEntry(AppliedOf());
  // Drops the length in front and the CRC behind, so the offsets below count from the start of the
  // body.
  const std::string body = applied.substr(4, applied.size() - kFrameSize);
  ASSERT_EQ(body.size(), kAppliedHeadBytes + 2 * kAppliedLineBytes);
  EXPECT_EQ(body.substr(0, 20), "A03-15-202410:30:00Y");
  // The final Y is uncountedToZero.
  EXPECT_EQ(platform::Get32(body.data() + 20), 2u);
  EXPECT_EQ(platform::Get32(body.data() + 24), 1u);
  EXPECT_EQ(platform::Get32(body.data() + 28), 1u);
  EXPECT_EQ(platform::Get64(body.data() + 32), 5u);
  EXPECT_EQ(platform::Get64(body.data() + 40), 3u);
  EXPECT_EQ(platform::Get64(body.data() + 48), 7u);
  EXPECT_EQ(platform::Get64(body.data() + 56), 3000u);
  // The lines follow the 64-byte head, each of 10 + 1 + 4 + 4 = 19 bytes, so the second begins at
  // 64 + 19 = 83. C marks a counted title, Z one set to 0.
  EXPECT_EQ(body.substr(64, 11), "0306406152C");
  EXPECT_EQ(platform::Get32(body.data() + 75), 5u);
  EXPECT_EQ(platform::Get32(body.data() + 79), 3u);
  EXPECT_EQ(body.substr(83, 11), "0679783261Z");
}

TEST(CountFile, AWalkGivesBackEveryEntryAndTheCountUnderWayFollowsTheLastApplied) {
  CountWalk walk;
  const std::vector<CountEntry> entries = Walked(SampleFile(), &walk);
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_FALSE(walk.damage);
  EXPECT_EQ(entries[1].scan, (Scan{"0679783261", ScanHow::kPile, 12}));
  EXPECT_TRUE(entries[2].applied);
  EXPECT_EQ(entries[2].count, AppliedOf().count);
  EXPECT_EQ(entries[3].scan, (Scan{"0306406152", ScanHow::kTypedOver, 4}));
}

// Findings of the count check over a shop folder in memory holding these bytes.
std::vector<store::Finding> Check(const std::string& bytes) {
  platform::MemoryFileSystem files;
  std::unique_ptr<platform::File> file;
  EXPECT_EQ(files.Create(kCountFileName, &file), platform::IoStatus::kOk);
  EXPECT_EQ(file->WriteAt(0, bytes.data(), bytes.size()), platform::IoStatus::kOk);
  return check::CheckCounts(files);
}

struct DamageCase {
  const char* name;
  std::string bytes;
  store::Severity severity;
  const char* says;
};

TEST(CountCheck, ASoundFileFindsNothingAndDamageIsNamed) {
  EXPECT_TRUE(Check(SampleFile()).empty());
  // An empty file counts as sound, although it lacks even the header.
  EXPECT_TRUE(Check("").empty());
  const std::string sound = SampleFile();
  // 16 + 8 + 16 = 40, the offset the first case expects in its message.
  const size_t second = kCountHeaderSize + kFrameSize + kScanBodyBytes;  // the second entry
  std::string flipped = sound;
  // Past the length and the S, this is the second digit of the ISBN; the CRC is left as it was.
  flipped[second + 6] ^= 0x20;
  std::string bad_kind = CountHeader() + EncodeEntry(ScanOf("0306406152", ScanHow::kScanned, 1));
  // Body byte 11 is the letter for the kind of scan, after the S and the ISBN.
  bad_kind[kCountHeaderSize + 4 + 11] = 'X';
  // The CRC made right over the wrong kind: the layout check finds it.
  platform::Put32(bad_kind.data() + kCountHeaderSize + 20,
                  platform::Crc32(bad_kind.substr(kCountHeaderSize, 20)));
  std::string other = sound;
  other[0] = 'X';
  const std::vector<DamageCase> cases = {
      {"a flipped byte", flipped, store::Severity::kError,
       "the entry at offset 40 is damaged: its CRC-32 does not match"},
      {"an unknown kind of scan", bad_kind, store::Severity::kError, "kind of scan is unknown"},
      {"another file", other, store::Severity::kError, "does not begin with the stock counts'"},
      {"a torn last entry", sound.substr(0, sound.size() - 3), store::Severity::kWarning,
       "the last entry at offset"},
      {"a torn frame", sound + "\x10\x00", store::Severity::kWarning, "it is cut short"},
  };
  for (const DamageCase& c : cases) {
    const std::vector<store::Finding> findings = Check(c.bytes);
    // Stops the test before findings[0] is read from an empty list. One finding is expected even
    // where further entries follow the damaged one.
    ASSERT_EQ(findings.size(), 1u) << c.name;
    EXPECT_EQ(findings[0].severity, c.severity) << c.name;
    EXPECT_EQ(findings[0].file, kCountFileName) << c.name;
    EXPECT_NE(findings[0].text.find(c.says), std::string::npos)
        << c.name << ": " << findings[0].text;
  }
}

TEST(CountCheck, TheShopCheckNamesADamagedCountFile) {
  platform::MemoryFileSystem files;
  std::string bytes = SampleFile();
  // Turns the ISBN's first digit from 0 to 1. It is still a digit, so the CRC is what gives the
  // change away.
  bytes[kCountHeaderSize + 5] ^= 1;
  std::unique_ptr<platform::File> file;
  ASSERT_EQ(files.Create(kCountFileName, &file), platform::IoStatus::kOk);
  ASSERT_EQ(file->WriteAt(0, bytes.data(), bytes.size()), platform::IoStatus::kOk);
  const std::string described = check::DescribeFindings(check::CheckShop(files));
  EXPECT_NE(described.find("QMKCOUNT.DAT: the entry at offset 16 is damaged"), std::string::npos)
      << described;
}

}  // namespace
}  // namespace qm::stock_counts::testing
