// QMKDLVR.DAT: its bytes, the delivery under way read back, and the check of a whole, a damaged
// and a torn file.
#include "deliveries/delivery_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "check/delivery_check.h"
#include "platform/memory_file_system.h"
#include "store/store_checker.h"

namespace qm::deliveries {
namespace {

// Builds delivery entries, encodes them into the bytes of a whole file and checks what the readers
// make of them. The small builders rest on each other, from a bare entry to a line, a finished
// delivery, a history and the file's bytes. Tests put such bytes into a file system in memory,
// then read the delivery under way, run the check or append. Damaged cases are made by changing a
// sound image at a chosen place or by encoding entries in an order the check refuses.
DeliveryEntry Entry(int32_t delivery, EntryKind kind) {
  DeliveryEntry e;
  e.delivery = delivery;
  e.kind = kind;
  e.date = "12-23-2026";
  e.time = "09:30:15";
  // Just the entries that begin or finish a delivery get a supplier; for lines and drops it stays
  // empty, as the read-back test expects.
  if (kind == EntryKind::kBegun || kind == EntryKind::kFinished) e.supplier = "PENGUIN";
  return e;
}

DeliveryEntry Line(int32_t delivery, const std::string& isbn, int32_t quantity, int64_t cost) {
  DeliveryEntry e = Entry(delivery, EntryKind::kLine);
  e.line = {isbn, std::string(50, 'T'), quantity, cost};
  return e;
}

DeliveryEntry Finished(int32_t delivery, std::vector<DeliveryLine> lines) {
  DeliveryEntry e = Entry(delivery, EntryKind::kFinished);
  e.supplier = std::string("PENGUIN") + std::string(9, ' ');
  e.lines = std::move(lines);
  e.copies = CopiesOf(e.lines);
  e.costCents = CostOf(e.lines);
  return e;
}

// A file of a finished delivery, a dropped one, and a third under way.
std::vector<DeliveryEntry> History() {
  // The same book is entered twice in delivery 1, and the finished entry holds just the later
  // line, 3 at 550. In delivery 3 a quantity of 0 takes 0306406152 out again, so 0140449132 is the
  // one line left under way.
  const DeliveryLine odyssey{"0140449132", std::string(50, 'T'), 3, 550};
  return {
      Entry(1, EntryKind::kBegun),   Line(1, "0140449132", 1, 600), Line(1, "0140449132", 3, 550),
      Finished(1, {odyssey}),        Entry(2, EntryKind::kBegun),   Line(2, "0306406152", 1, 800),
      Entry(2, EntryKind::kDropped), Entry(3, EntryKind::kBegun),   Line(3, "0306406152", 2, 800),
      Line(3, "0140449132", 1, 600), Line(3, "0306406152", 0, 800)};
}

std::string FileOf(const std::vector<DeliveryEntry>& entries) {
  std::string bytes = DeliveriesHeader();
  for (const DeliveryEntry& e : entries) bytes += EncodeEntry(e);
  return bytes;
}

TEST(DeliveryFile, TheHeaderAndAnEntryHaveTheirLayout) {
  const std::string header = DeliveriesHeader();
  ASSERT_EQ(header.size(), kHeaderSize);
  EXPECT_EQ(header.substr(0, 8), "QMKDLV\r\n");
  EXPECT_EQ(header.substr(8, 4), std::string("\x01\0\0\0", 4));
  const std::string line = EncodeEntry(Line(7, "0140449132", 2, 600));
  ASSERT_EQ(line.size(), kFrameSize + kBodyHeadBytes + kLineBytes);
  EXPECT_EQ(line.substr(0, 4), std::string("\x5b\0\0\0", 4));  // 19 + 72 = 91
  EXPECT_EQ(line.substr(4, 4), std::string("\x07\0\0\0", 4));
  EXPECT_EQ(line.substr(8, 19), "L12-23-202609:30:15");
  EXPECT_EQ(line.substr(27, 10), "0140449132");
  // The quantity follows the ISBN at 27 and the 50 characters of the title: 27 + 10 + 50 = 87. The
  // cost comes next in eight bytes, lowest first, 0x0258 being 600.
  EXPECT_EQ(line.substr(87, 4), std::string("\x02\0\0\0", 4));
  EXPECT_EQ(line.substr(91, 8), std::string("\x58\x02\0\0\0\0\0\0", 8));
}

TEST(DeliveryFile, EveryEntryReadsBackAsItWasWritten) {
  const std::vector<DeliveryEntry> written = History();
  std::vector<DeliveryEntry> read;
  const DeliveriesWalk walk =
      DecodeDeliveries(FileOf(written), [&](DeliveryEntry& e) { read.push_back(e); });
  EXPECT_FALSE(walk.damage);
  ASSERT_EQ(read.size(), written.size());
  for (size_t i = 0; i < read.size(); ++i) {
    DeliveryEntry expected = written[i];
    // A supplier written as PENGUIN comes back filled to 16 characters, while an entry without one
    // comes back empty.
    expected.supplier = expected.supplier.empty() ? "" : "PENGUIN" + std::string(9, ' ');
    EXPECT_EQ(read[i], expected) << i;
  }
}

TEST(DeliveryFile, TheDeliveryUnderWayIsWhatFollowsTheLastFinishedOrDropped) {
  platform::MemoryFileSystem files;
  files.SetContents(kDeliveriesFileName, FileOf(History()));
  const DeliveriesState state = ReadDeliveries(files);
  EXPECT_EQ(state.finished, 1);
  EXPECT_EQ(state.dropped, 1);
  EXPECT_EQ(state.underWay.delivery, 3);
  EXPECT_TRUE(state.underWay.begun);
  ASSERT_EQ(state.underWay.lines.size(), 1U);
  EXPECT_EQ(state.underWay.lines[0].isbn, "0140449132");

  EXPECT_TRUE(check::CheckDeliveries(files).empty());
}

TEST(DeliveryFile, NoFileAndAnEmptyOneHoldNothingAndAreSound) {
  platform::MemoryFileSystem files;
  EXPECT_FALSE(ReadDeliveries(files).underWay.begun);
  EXPECT_TRUE(check::CheckDeliveries(files).empty());
  files.SetContents(kDeliveriesFileName, "");
  // With nothing on file the next delivery is number 1.
  EXPECT_EQ(ReadDeliveries(files).underWay.delivery, 1);
  EXPECT_TRUE(check::CheckDeliveries(files).empty());
}

// Damage is an error and names the entry; a last entry cut short is a warning.
TEST(DeliveryFile, TheCheckFindsDamageAndATornEnd) {
  const std::string whole = FileOf(History());
  // Offset of the second entry, the first line of delivery 1, which the damage message has to
  // name.
  const size_t second = kHeaderSize + EncodeEntry(History()[0]).size();
  struct Case {
    const char* what;
    std::string bytes;
    store::Severity severity;
    std::string words;
  };
  std::string flipped = whole;
  // Byte 30 of the entry falls in its ISBN, at 27 to 36, so the lengths stay right and the CRC-32
  // gives the damage away.
  flipped[second + 30] ^= 0x20;
  // Both entries are encoded whole, so their contents are undamaged; what is wrong is a line for
  // delivery 2 while delivery 1 is under way.
  std::string out_of_turn = DeliveriesHeader() + EncodeEntry(Entry(1, EntryKind::kBegun)) +
                            EncodeEntry(Line(2, "0140449132", 1, 600));
  std::string twice = DeliveriesHeader() + EncodeEntry(Entry(1, EntryKind::kBegun)) +
                      EncodeEntry(Entry(1, EntryKind::kBegun));
  std::string header = whole;
  // Byte 9 is the second of the four that hold the 1, so the number becomes 0x0201.
  header[9] = 2;
  const std::vector<Case> cases = {
      {"a flipped bit", flipped, store::Severity::kError,
       "the entry at offset " + std::to_string(second) +
           " is damaged: its CRC-32 does not match its contents; nothing after it can be read"},
      {"a number out of turn", out_of_turn, store::Severity::kError,
       "its delivery number is out of turn"},
      {"begun twice", twice, store::Severity::kError, "it begins a delivery already begun"},
      {"the header", header, store::Severity::kError, "its header is damaged"},
      {"a torn end", whole.substr(0, whole.size() - 5), store::Severity::kWarning,
       "is cut short (a write torn at the end of the file)"},
  };
  for (const Case& c : cases) {
    platform::MemoryFileSystem files;
    files.SetContents(kDeliveriesFileName, c.bytes);
    const std::vector<store::Finding> findings = check::CheckDeliveries(files);
    // One finding is expected even where sound entries follow the bad one, because the check
    // cannot read on past it.
    ASSERT_EQ(findings.size(), 1U) << c.what;
    EXPECT_EQ(findings[0].severity, c.severity) << c.what;
    EXPECT_EQ(findings[0].file, kDeliveriesFileName) << c.what;
    EXPECT_NE(findings[0].text.find(c.words), std::string::npos)
        << c.what << ": " << findings[0].text;
    // The reader reports damage for the torn end too, though the check counts it a warning.
    EXPECT_TRUE(ReadDeliveries(files).walk.damage) << c.what;
  }
}

TEST(DeliveryFile, AnAppendGoesOnlyAfterTheDeliveriesHeader) {
  platform::MemoryFileSystem files;
  DeliveryFile file;
  ASSERT_EQ(file.Open(files), platform::IoStatus::kOk);
  platform::IoStatus io = platform::IoStatus::kOk;
  ASSERT_EQ(file.Append(Entry(1, EntryKind::kBegun), &io), DeliveryFile::Appended::kOk);
  ASSERT_EQ(file.Append(Line(1, "0140449132", 1, 600), &io), DeliveryFile::Appended::kOk);
  // The file was missing before, and the header now stands once, ahead of both entries.
  EXPECT_EQ(*files.Contents(kDeliveriesFileName),
            FileOf({Entry(1, EntryKind::kBegun), Line(1, "0140449132", 1, 600)}));

  files.SetContents(kDeliveriesFileName, "something else entirely");
  DeliveryFile other;
  ASSERT_EQ(other.Open(files), platform::IoStatus::kOk);
  // Open accepts the file; the refusal comes at the append and leaves its bytes as they were.
  EXPECT_EQ(other.Append(Entry(1, EntryKind::kBegun), &io), DeliveryFile::Appended::kOtherFile);
  EXPECT_EQ(*files.Contents(kDeliveriesFileName), "something else entirely");
}

}  // namespace
}  // namespace qm::deliveries
