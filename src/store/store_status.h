// The status every record-store operation answers, and the message texts shown to the clerk.
#pragma once

#include <cstdint>
#include <string_view>

namespace qm::store {

// The numbers and the texts are the stored system's. Where the system answers one number for
// several causes, each cause has a name of its own with that number (224 and 225 below), so that
// the code says which cause it means; equal numbers compare equal, so a check for one of them
// is true for all the names of its number, and a `switch` takes one case per number. (The
// formatter of this build misreads an enum's attribute, hence the markers around it.)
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
  kInvalidRecordNumber = 224,  // a record number outside the records the file holds
  kFileDamaged = 224,          // the file's bytes make no sense, or its slot was sealed by damage
  kIoFailed = 224,             // the system failed a read or a write (other than a full disk)
  kLogStuck = 224,             // the log holds an unfinished change: no writes till restart
  // 225, "No more handles": a slot, or the transaction, is already taken, or a flush's commit to
  // the disk failed.
  kNoMoreHandles = 225,    // the system's own name of the number
  kSlotInUse = 225,        // the slot asked for already holds an open file
  kTransactionOpen = 225,  // a transaction was begun while another one is open
  kSyncFailed = 225,       // the data reached the file, but forcing it to the disk failed
  kVolumeNotFound = 226,
  kNeedsConversion = 227,
  kWrongSignature = 228,
  kLockInForce = 229,
  kFileExists = 230,
  kFileNotFound = 231,
  kGeneralLockFailure = 232
};
// clang-format on

// True for every answer numbered 224, whatever its cause: the file it came from can no longer be
// trusted, so the operation is undone and its slot stops writing.
constexpr bool IsUntrusted(StoreStatus s) { return s == StoreStatus::kFileDamaged; }

int StatusNumber(StoreStatus s);
// The message text of a status exactly as shown to the clerk, and its count of leading blanks
// (empty text and 0 for codes without a text).
std::string_view StatusText(StoreStatus s);
int StatusLeadingBlanks(StoreStatus s);

}  // namespace qm::store
