// QMKSALES.DAT, the sales journal: every finished transaction of the register (a sale, a paid-out,
// a payment received on account) appended in the same store transaction as its posting, so that
// the journal always ends with the last posting on file. It keeps what was posted (lines, amounts,
// customer, tender) for reports and exports, and the receipt's bytes as they first printed, so
// that any receipt can be printed again exactly.
//
// Layout (numbers little-endian; money as signed 64-bit counts of cents). Header at offset 0:
//   offset  size  meaning
//   0       8     signature "QMKSAL\r\n"
//   8       4     format version, 1
//   12      4     CRC-32 (zlib's) of bytes 0-11
// Entries follow from offset 16, one after another, oldest first; nothing is ever written over:
//   0       4     length B of the body (at most kMaxBodyBytes, what the largest body takes)
//   4       4     invoice number (signed 32-bit)
//   8       B     the body, below
//   8+B     4     CRC-32 of bytes 0 .. 7+B of the entry
// The body:
//   0       1     kind: 'S' sale, 'P' paid-out, 'R' received on account
//   1       10    date of the posting, MM-DD-YYYY
//   11      8     time of the posting, HH:MM:SS
//   19      30    customer name
//   49      8     tender type (CASH, CHECK, BANKCARD, CHARGE, "PAID OUT")
//   57      72    nine amounts of 8 bytes: sub-total, tax, total, cost total, discount, amount
//                 due, tendered, change, charged amount
//   129     1     number N of lines (0 to 14): the lines that hold anything, in order
//   130     90xN  lines: 1 line number (1 for A) to 14 for N)), 10 ISBN key, 50 title, 1 sale
//                 price mark ('*' or blank), 4 quantity (signed 32-bit, whole as posted), 8 price
//                 charged, 8 unit cost, 8 line amount
//   ...     4     length R of the receipt's bytes (at most kMaxReceiptBytes)
//   ...     4     length C of the receipt deflated
//   ...     C     the receipt's bytes exactly as sent to the printer (code page 437, lines ended
//                 by CR LF, control sequences included), deflated (zlib format)
// A missing or empty file holds no entries (the first posting creates it, its header and its
// first entry written in that posting's transaction).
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

namespace qm::journal {

inline constexpr const char* kJournalFileName = "QMKSALES.DAT";
inline constexpr size_t kJournalHeaderSize = 16;
inline constexpr size_t kEntryFrameSize = 12;  // length, invoice number, CRC-32
inline constexpr size_t kMaxReceiptBytes = 64 * 1024;
inline constexpr int kMaxLines = 14;
// A body's bytes before its lines (kind to number of lines), of each line, and after the lines
// before the deflated receipt (its two lengths).
inline constexpr size_t kBodyHeadBytes = 130, kLineBytes = 90, kReceiptLengthsBytes = 8;
// The most bytes that deflating kMaxReceiptBytes can give: zlib's bound for it (compressBound),
// checked against the library's own in the tests.
inline constexpr size_t kMaxDeflatedReceiptBytes = kMaxReceiptBytes + (kMaxReceiptBytes >> 12) +
                                                   (kMaxReceiptBytes >> 14) +
                                                   (kMaxReceiptBytes >> 25) + 13;
// The largest body of the layout: fourteen lines and the largest receipt deflated. A frame whose
// length is more than this is damage, never a size to read.
inline constexpr size_t kMaxBodyBytes =
    kBodyHeadBytes + kMaxLines * kLineBytes + kReceiptLengthsBytes + kMaxDeflatedReceiptBytes;

enum class EntryKind : char { kSale = 'S', kPaidOut = 'P', kReceivedOnAccount = 'R' };

struct JournalLine {
  int lineNumber = 1;  // 1 for line A) to 14 for line N)
  std::string isbn;    // 10 characters, as on the line
  std::string title;   // 50 characters
  bool salePrice = false;
  int32_t quantity = 0;
  int64_t priceCents = 0;  // the price charged for one
  int64_t costCents = 0;   // the cost of one
  int64_t amountCents = 0;
  bool operator==(const JournalLine&) const = default;
};

struct JournalEntry {
  int32_t invoiceNumber = 0;
  EntryKind kind = EntryKind::kSale;
  std::string date;        // MM-DD-YYYY
  std::string time;        // HH:MM:SS
  std::string customer;    // 30 characters
  std::string tenderType;  // 8 characters
  int64_t subTotalCents = 0;
  int64_t taxCents = 0;
  int64_t totalCents = 0;
  int64_t costTotalCents = 0;
  int64_t discountCents = 0;
  int64_t amountDueCents = 0;
  int64_t tenderedCents = 0;
  int64_t changeCents = 0;
  int64_t chargedCents = 0;
  std::vector<JournalLine> lines;
  std::string receipt;  // the bytes as first printed (empty when read without receipts)
  bool operator==(const JournalEntry&) const = default;
};

// Where the walk of the journal stopped on damage.
struct JournalDamage {
  uint64_t offset = 0;                   // of the damaged entry (0 for the header)
  std::optional<int32_t> invoiceBefore;  // the last sound entry's invoice number
  std::optional<int32_t> invoiceNamed;   // the number the damaged entry's frame gives, if any
  std::string problem;                   // in words: "its CRC-32 does not match its contents"
};

struct JournalRead {
  bool present = false;                 // the file is there
  bool readable = true;                 // false: it could not be read at all
  std::vector<JournalEntry> entries;    // the sound entries before any damage, oldest first
  std::optional<JournalDamage> damage;  // nothing after it is trusted
};

// What a walk of the journal found beside the entries it handed on.
struct JournalWalk {
  bool present = false;                 // the file is there
  bool readable = true;                 // false: its size or some of its bytes could not be read
  std::optional<JournalDamage> damage;  // nothing after it is trusted
};

// Has each sound entry of a walk in turn; it may move from it.
using EntryVisitor = std::function<void(JournalEntry& entry)>;

// The bytes of one entry, frame included; the header's bytes.
std::string EncodeEntry(const JournalEntry& entry);
std::string JournalHeader();

// Walks the whole content of a journal file. Nothing is trusted: every frame's length against
// the file and the limit, every CRC-32, every body's layout and the receipt's inflation are
// checked, and the walk stops at the first entry that fails. Without `receipts` the receipts are
// not inflated (their bytes are still covered by the CRC-32).
JournalRead DecodeJournal(std::string_view file_bytes, bool receipts = true);

// Walks QMKSALES.DAT of files (the store's files, to see the committed postings) one entry at a
// time: the frame at each entry's offset first, then that entry's bytes, so that a walk holds one
// entry at most (its 66,979 bytes and its receipt) whatever the size of the file. `visit` has every
// sound entry before any damage, oldest first. The checks are DecodeJournal's and the walk stops
// where it does. A read that fails ends the walk with readable false, after the entries before it.
JournalWalk WalkJournal(platform::FileSystem& files, const EntryVisitor& visit,
                        bool receipts = true);

// The same walk with every entry kept (for tests and small journals: the program and the tools
// walk); a read that fails leaves no entries.
JournalRead ReadJournal(platform::FileSystem& files, bool receipts = true);

// The damage in words for a report: "entry at offset 1234 (after invoice 11): its CRC-32 ...".
std::string DescribeDamage(const JournalDamage& damage);

// QMKSALES.DAT opened for one posting. The caller opens it through the store's files before the
// store transaction begins and keeps this object until the transaction has ended, since the
// store undoes an append through the file it was made with. Appends are not synced here: the
// store's commit makes them durable with the rest of the posting.
class JournalFile {
 public:
  JournalFile() = default;
  JournalFile(const JournalFile&) = delete;
  JournalFile& operator=(const JournalFile&) = delete;

  // Opens the file, creating it empty first when it is missing (an empty journal holds nothing,
  // so a create outside the transaction leaves nothing to undo).
  platform::IoStatus Open(platform::FileSystem& files);

  using Appended = platform::Appended;
  // Appends the entry at the end (after a new header when the file is empty). kOtherFile when
  // the file does not begin with a journal's header (nothing is written then); kFailed with
  // `io` set when a read or write failed. The caller then undoes its transaction.
  Appended Append(const JournalEntry& entry, platform::IoStatus* io);

 private:
  std::unique_ptr<platform::File> file_;
};

}  // namespace qm::journal
