// QMKDLVR.DAT, the deliveries: every scan or typed change of the delivery under way, appended in a
// store transaction of its own as the clerk makes it, so that nothing scanned is lost to a kill or
// a power cut; and each delivery finished (appended in the same transaction that adds its copies
// to the stock) or dropped. The delivery under way is what follows the last finished or dropped
// entry. The file only ever grows: it is read one entry at a time.
//
// Layout (numbers little-endian; money as signed 64-bit counts of cents). Header at offset 0:
//   offset  size  meaning
//   0       8     signature "QMKDLV\r\n"
//   8       4     format version, 1
//   12      4     CRC-32 (zlib's) of bytes 0-11
// Entries follow from offset 16, one after another, oldest first; nothing is ever written over:
//   0       4     length B of the body (at most kMaxBodyBytes)
//   4       4     delivery number: 1 for the shop's first delivery, one more after each finished
//                 or dropped one (every entry of a delivery has its number)
//   8       B     the body, below
//   8+B     4     CRC-32 of bytes 0 .. 7+B of the entry
// The body begins alike for every kind:
//   0       1     kind: 'B' begun, 'L' line, 'F' finished, 'D' dropped
//   1       10    date the entry was made, MM-DD-YYYY
//   11      8     time the entry was made, HH:MM:SS
// then, by kind:
//   'B'  19  16   the supplier (as the items' source member holds it); the first entry of a
//                 delivery, and only that
//   'L'  19  72   one line as it now stands after a scan or a typed change (a line, below); a
//                 later 'L' of the same ISBN replaces it, a quantity of 0 takes the line off
//   'F'  19  16   the supplier
//        35  4    number N of lines (1 to kMaxLines), in the order they were first scanned
//        39  72xN the lines
//        ..  8    copies in all (the sum of the quantities)
//        ..  8    cost in all: the sum over the lines of quantity x cost
//   'D'  19  0    nothing more: the delivery's lines were not added to the stock
// A line: 10 ISBN key, 50 title, 4 quantity (signed 32-bit), 8 cost of one copy.
// A missing or empty file holds no entries (the first entry creates it, with its header).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/appended_file.h"
#include "platform/file_system.h"

namespace qm::deliveries {

inline constexpr const char* kDeliveriesFileName = "QMKDLVR.DAT";
inline constexpr size_t kHeaderSize = 16;
inline constexpr size_t kFrameSize = 12;  // length, delivery number, CRC-32
inline constexpr size_t kSupplierWidth = 16, kIsbnWidth = 10, kTitleWidth = 50;
inline constexpr size_t kBodyHeadBytes = 19, kLineBytes = 72;
// The most lines one delivery can hold: far more than a box or a pallet brings.
inline constexpr int kMaxLines = 5000;
inline constexpr size_t kMaxBodyBytes =
    kBodyHeadBytes + kSupplierWidth + 4 + kMaxLines * kLineBytes + 16;

enum class EntryKind : char { kBegun = 'B', kLine = 'L', kFinished = 'F', kDropped = 'D' };

struct DeliveryLine {
  std::string isbn;   // the 10-character key
  std::string title;  // 50 characters
  int32_t quantity = 0;
  int64_t costCents = 0;  // the cost of one copy
  bool operator==(const DeliveryLine&) const = default;
};

struct DeliveryEntry {
  int32_t delivery = 1;
  EntryKind kind = EntryKind::kLine;
  std::string date;                 // MM-DD-YYYY
  std::string time;                 // HH:MM:SS
  std::string supplier;             // 'B' and 'F'
  DeliveryLine line;                // 'L'
  std::vector<DeliveryLine> lines;  // 'F'
  int64_t copies = 0;               // 'F'
  int64_t costCents = 0;            // 'F'
  bool operator==(const DeliveryEntry&) const = default;
};

// The copies of the lines and what they cost in all (each line quantity x cost, whole cents).
int64_t CopiesOf(const std::vector<DeliveryLine>& lines);
int64_t CostOf(const std::vector<DeliveryLine>& lines);

// Where a walk stopped on damage.
struct DeliveryDamage {
  uint64_t offset = 0;  // of the damaged entry (0 for the header)
  std::string problem;  // in words
  // The last entry is cut short and nothing follows it: what a write torn at the end leaves.
  bool torn = false;
};

struct DeliveriesWalk {
  bool present = false;                  // the file is there
  bool readable = true;                  // false: its size or some of its bytes could not be read
  std::optional<DeliveryDamage> damage;  // nothing after it is trusted
};

using EntryVisitor = std::function<void(DeliveryEntry& entry)>;

std::string DeliveriesHeader();
std::string EncodeEntry(const DeliveryEntry& entry);

// Walks the entries of a file's bytes (tests, fuzzing) or of QMKDLVR.DAT in `files` (the store's
// files, to see what is committed), one entry in memory at a time. Every frame, CRC-32 and body
// is checked, and the order of the entries too (the delivery numbers in turn, 'B' first and once
// in a delivery); the walk stops at the first entry that fails.
DeliveriesWalk DecodeDeliveries(std::string_view file_bytes, const EntryVisitor& visit);
DeliveriesWalk WalkDeliveries(platform::FileSystem& files, const EntryVisitor& visit);

// "the entry at offset 1234 is damaged: ...; nothing after it can be read"
std::string DescribeDamage(const DeliveryDamage& damage);

// The delivery under way: the lines of the entries after the last finished or dropped one.
struct DeliveryUnderWay {
  int32_t delivery = 1;             // its number (the next one when none is begun)
  bool begun = false;               // a 'B' entry is on file for it
  std::string supplier;             // as the 'B' entry gives it
  std::string date;                 // the day it was begun
  std::vector<DeliveryLine> lines;  // in the order first scanned; none of quantity 0
};

struct DeliveriesState {
  DeliveriesWalk walk;
  DeliveryUnderWay underWay;
  int32_t finished = 0;  // finished deliveries on file
  int32_t dropped = 0;
};

// The delivery under way from a walk of `files`.
DeliveriesState ReadDeliveries(platform::FileSystem& files);

// Puts an 'L' entry's line into the lines (a new one at the end, an old one replaced, one of
// quantity 0 taken off).
void ApplyLine(std::vector<DeliveryLine>* lines, const DeliveryLine& line);

// QMKDLVR.DAT opened for one change. The caller opens it through the store's files before the
// store transaction begins and keeps this object until the transaction has ended (the store
// undoes an append through the file it was made with). Appends are not synced here: the commit
// makes them durable.
class DeliveryFile {
 public:
  DeliveryFile() = default;
  DeliveryFile(const DeliveryFile&) = delete;
  DeliveryFile& operator=(const DeliveryFile&) = delete;

  platform::IoStatus Open(platform::FileSystem& files);

  using Appended = platform::Appended;
  // Appends the entry at the end (after a new header when the file is empty). kOtherFile
  // when the file does not begin with the header (nothing written); kFailed with `io` set.
  Appended Append(const DeliveryEntry& entry, platform::IoStatus* io);

 private:
  std::unique_ptr<platform::File> file_;
};

// The failure of an append in words, or empty for kOk.
std::string AppendFailure(DeliveryFile::Appended appended);

}  // namespace qm::deliveries
