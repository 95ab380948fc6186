// QMKCOUNT.DAT, the stock counts: every scan of the count under way, each appended in a store
// transaction of its own as the clerk scans, and the record of each count applied to the
// inventory. The count under way is every scan after the last applied entry, so that a count
// goes on over as many sittings as it takes, and a book scanned in two of them adds up.
//
// Layout (numbers little-endian). Header at offset 0:
//   offset  size  meaning
//   0       8     signature "QMKCNT\r\n"
//   8       4     format version, 1
//   12      4     CRC-32 (zlib's) of bytes 0-11
// Entries follow from offset 16, one after another, oldest first; nothing is ever written over:
//   0       4     length B of the body (at most kMaxBodyBytes)
//   4       B     the body, below
//   4+B     4     CRC-32 of bytes 0 .. 3+B of the entry
// A scan's body (16 bytes):
//   0       1     kind 'S'
//   1       10    the item's ISBN key
//   11      1     how: 'S' one copy scanned (+1), 'P' a pile typed (+quantity), 'T' the count
//                 of the title typed over (it becomes the quantity)
//   12      4     quantity (signed 32-bit): 1 for 'S', 1 to 99999 for 'P', 0 to 99999 for 'T'
// An applied count's body (64 + 19 x N bytes):
//   0       1     kind 'A'
//   1       10    date it was applied, MM-DD-YYYY
//   11      8     time it was applied, HH:MM:SS
//   19      1     'Y' the titles not counted went to 0, 'N' they kept their quantity
//   20      4     number N of lines (unsigned): C + Z
//   24      4     C, the titles counted
//   28      4     Z, the titles not counted that went from another quantity to 0
//   32      8     copies on hand before, of the titles counted (signed 64-bit)
//   40      8     copies counted
//   48      8     copies on hand before, of the Z titles set to 0
//   56      8     InventoryValue after the count, in cents (the sum over every title)
//   64      19xN  lines, the C counted first, then the Z: 10 ISBN key, 1 mark ('C' counted, 'Z'
//                 not counted and set to 0), 4 on hand before (signed 32-bit), 4 counted
//                 (signed 32-bit, 0 for 'Z')
// A missing or empty file holds no entries (the first scan creates it, its header and its first
// entry written in that scan's transaction).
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

namespace qm::stock_counts {

inline constexpr const char* kCountFileName = "QMKCOUNT.DAT";
inline constexpr size_t kCountHeaderSize = 16;
inline constexpr size_t kFrameSize = 8;  // length, CRC-32
inline constexpr size_t kScanBodyBytes = 16;
inline constexpr size_t kAppliedHeadBytes = 64, kAppliedLineBytes = 19;
// A title's count, as qtyOnHand (five characters) can hold it.
inline constexpr int32_t kMaxCount = 99999;
// The store numbers records in 24 bits: no count has more titles than that.
inline constexpr uint32_t kMaxAppliedLines = 0xFFFFFF;
inline constexpr size_t kMaxBodyBytes = kAppliedHeadBytes + kAppliedLineBytes * kMaxAppliedLines;

enum class ScanHow : char { kScanned = 'S', kPile = 'P', kTypedOver = 'T' };

struct Scan {
  std::string isbn;  // the 10-character key
  ScanHow how = ScanHow::kScanned;
  int32_t quantity = 1;
  bool operator==(const Scan&) const = default;
};

struct AppliedLine {
  std::string isbn;
  bool counted = true;  // false: not counted, set to 0
  int32_t onHandBefore = 0;
  int32_t countedQuantity = 0;
  bool operator==(const AppliedLine&) const = default;
};

struct AppliedCount {
  std::string date;  // MM-DD-YYYY
  std::string time;  // HH:MM:SS
  bool uncountedToZero = false;
  uint32_t titlesCounted = 0;
  uint32_t titlesZeroed = 0;
  int64_t copiesBefore = 0;
  int64_t copiesCounted = 0;
  int64_t copiesZeroed = 0;
  int64_t inventoryValueCents = 0;
  std::vector<AppliedLine> lines;  // the counted first, then the zeroed
  bool operator==(const AppliedCount&) const = default;
};

// One entry: a scan, or an applied count.
struct CountEntry {
  bool applied = false;
  Scan scan;           // when !applied
  AppliedCount count;  // when applied
};

// Where a walk stopped on damage.
struct CountDamage {
  uint64_t offset = 0;  // of the damaged entry (0 for the header)
  bool torn = false;    // the last entry, cut short at the end of the file
  std::string problem;  // in words
};

struct CountWalk {
  bool present = false;               // the file is there
  bool readable = true;               // false: its size or some of its bytes could not be read
  uint64_t entries = 0;               // sound entries walked
  std::optional<CountDamage> damage;  // nothing after it is trusted
};

std::string CountHeader();
std::string EncodeEntry(const CountEntry& entry);

// Walks QMKCOUNT.DAT of files one entry at a time (the frame first, then that entry's bytes), so
// that a walk holds one entry at most whatever the size of the file. Every frame's length is
// weighed against the file and the limit, every CRC-32 and every body's layout checked; the walk
// stops at the first entry that fails. `visit` has every sound entry before it, oldest first.
// An entry whose frame runs past the end of the file is torn: the last entry, cut short.
CountWalk WalkCounts(platform::FileSystem& files,
                     const std::function<void(const CountEntry&)>& visit);
// The same over the bytes of a file (tests and the fuzz targets).
CountWalk WalkCountBytes(std::string_view bytes,
                         const std::function<void(const CountEntry&)>& visit);

// "the entry at offset 1234 is damaged: its CRC-32 does not match; nothing after it is read".
std::string DescribeDamage(const CountDamage& damage);

// QMKCOUNT.DAT opened for one change. The caller opens it through the store's files before the
// store transaction begins and keeps this object until the transaction has ended, since the
// store undoes an append through the file it was made with. Appends are not synced here: the
// store's commit makes them durable with the rest of the change.
class CountFile {
 public:
  CountFile() = default;
  CountFile(const CountFile&) = delete;
  CountFile& operator=(const CountFile&) = delete;

  // Opens the file, creating it empty first when it is missing.
  platform::IoStatus Open(platform::FileSystem& files);

  using Appended = platform::Appended;
  // Appends the entry at the end (after a new header when the file is empty). kOtherFile when
  // the file does not begin with the header (nothing is written then); kFailed with `io` set
  // when a read or write failed. The caller then undoes its transaction.
  Appended Append(const CountEntry& entry, platform::IoStatus* io);

 private:
  std::unique_ptr<platform::File> file_;
};

}  // namespace qm::stock_counts
