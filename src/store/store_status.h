// The status every record-store operation answers, and the message texts shown to the clerk.
#pragma once

#include <cstdint>
#include <string_view>

namespace qm::store {

// The numbers and the texts are the stored system's. Where the system answers one number for
// several causes (224 and 225 below), each cause is a value of its own, so that a status says
// which cause it is: `==` and a `switch` tell the causes apart, StatusNumber gives the number the
// clerk sees and StatusText its text, and SameNumber (or IsUntrusted, for 224) is the check for
// every cause of one number. A cause keeps its number in the low byte. (The formatter of this
// build misreads an enum's attribute, hence the markers around it.)
// clang-format off
enum class [[nodiscard]] StoreStatus : uint16_t {
  kOk = 0,
  kKeyNotFound = 200,
  kKeyExists = 201,
  kEndOfFile = 202,
  kTopOfFile = 203,
  kEmptyFile = 204,
  kDiskFull = 205,
  kDataPointerInvalid = 206,
  kStackOverflow = 210,
  kNotImplemented = 211,
  kRecordLengthInvalid = 220,
  kKeyLengthInvalid = 221,
  kFileNotOpen = 222,
  kInvalidNullKey = 223,
  // 224, "Invalid record number": the file can no longer be trusted, and its slot stops writing.
  kInvalidRecordNumber = 224,         // a record number outside the records the file holds
  kFileDamaged = 224 | 1 << 8,        // the file's bytes make no sense, or its slot was sealed
  kIoFailed = 224 | 2 << 8,           // the system failed a read or a write (other than a full disk)
  kLogStuck = 224 | 3 << 8,           // the log holds an unfinished change: no writes till restart
  // 225, "No more handles": a slot, or the transaction, is already taken, or a flush's commit to
  // the disk failed.
  kNoMoreHandles = 225,               // the system's own name of the number
  kSlotInUse = 225 | 1 << 8,          // the slot asked for already holds an open file
  kTransactionOpen = 225 | 2 << 8,    // a transaction was begun while another one is open
  kSyncFailed = 225 | 3 << 8,         // the data reached the file, but forcing it to the disk failed
  kVolumeNotFound = 226,
  kNeedsConversion = 227,
  kWrongSignature = 228,
  kLockInForce = 229,
  kFileExists = 230,
  kFileNotFound = 231,
  kGeneralLockFailure = 232
};
// clang-format on

// The number of a status as the clerk sees it: 224 for each cause of 224, and so on.
constexpr int StatusNumber(StoreStatus s) { return static_cast<int>(s) & 0xff; }

// True when two statuses have one number, whatever their causes.
constexpr bool SameNumber(StoreStatus a, StoreStatus b) {
  return StatusNumber(a) == StatusNumber(b);
}

// True for every answer numbered 224, whatever its cause: the file it came from can no longer be
// trusted, so the operation is undone and its slot stops writing.
constexpr bool IsUntrusted(StoreStatus s) {
  return SameNumber(s, StoreStatus::kInvalidRecordNumber);
}

// The message text of a status exactly as shown to the clerk, and its count of leading blanks
// (empty text and 0 for codes without a text).
std::string_view StatusText(StoreStatus s);
int StatusLeadingBlanks(StoreStatus s);

}  // namespace qm::store
