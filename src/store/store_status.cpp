// Message texts of the store's status codes.
#include "store/store_status.h"

namespace qm::store {
namespace {

// Turns a store status into the message text and the count of blanks that go before it, both taken
// from one constant table. The two public functions share a linear search of that table and fall
// back to an empty text and 0 when it finds no row.
struct StatusMessage {
  StoreStatus status;
  std::string_view text;
  int leading_blanks;
};

// One row serves every cause of a number, and the first match wins. Doubled spaces inside a text
// are part of it.
constexpr StatusMessage kMessages[] = {
    {StoreStatus::kKeyNotFound, "Key not found", 19},
    {StoreStatus::kKeyExists, "Key already exists", 17},
    {StoreStatus::kEndOfFile, "End of file", 21},
    {StoreStatus::kTopOfFile, "Top of file", 21},
    {StoreStatus::kEmptyFile, "Empty file", 22},
    {StoreStatus::kDiskFull, "Disk  full", 22},
    {StoreStatus::kDataPointerInvalid, "Data pointer invalid", 16},
    {StoreStatus::kStackOverflow, "Stack  overflow", 19},
    {StoreStatus::kNotImplemented, "Function not  Implemented", 15},
    {StoreStatus::kRecordLengthInvalid, "Record length invalid", 16},
    {StoreStatus::kKeyLengthInvalid, "Key length  Invalid", 18},
    {StoreStatus::kFileNotOpen, "File not Open", 20},
    {StoreStatus::kInvalidNullKey, "Invalid null key assignment", 13},
    {StoreStatus::kInvalidRecordNumber, "Invalid record number", 16},
    {StoreStatus::kNoMoreHandles, "No more handles", 19},
    {StoreStatus::kVolumeNotFound, "File Not  Found", 19},
    {StoreStatus::kNeedsConversion, "File needs to be  converted", 13},
    {StoreStatus::kWrongSignature, "File not NODEX", 19},
    {StoreStatus::kLockInForce, "Lock already in force", 16},
    {StoreStatus::kFileExists, "File already exists", 17},
    {StoreStatus::kFileNotFound, "File not  Found", 19},
    {StoreStatus::kGeneralLockFailure, "General lock  Failure", 16},
};

const StatusMessage* MessageOf(StoreStatus s) {
  for (const StatusMessage& m : kMessages) {
    // Compares low bytes only, so kIoFailed (736, low byte 224) finds the kInvalidRecordNumber
    // row; a plain == would find none.
    if (SameNumber(m.status, s)) return &m;
  }
  // Reached for kOk, which has no row, so callers must test for null.
  return nullptr;
}

}  // namespace

// The view points at a string literal, so it stays valid after the call.
std::string_view StatusText(StoreStatus s) {
  const StatusMessage* m = MessageOf(s);
  return m != nullptr ? m->text : std::string_view();
}

int StatusLeadingBlanks(StoreStatus s) {
  const StatusMessage* m = MessageOf(s);
  return m != nullptr ? m->leading_blanks : 0;
}

}  // namespace qm::store
