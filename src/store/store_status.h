// The status every record-store operation answers, and the message texts shown to the clerk.
#pragma once

#include <cstdint>
#include <string_view>

namespace qm::store {

enum class StoreStatus : uint16_t {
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
  kInvalidRecordNumber = 224,
  kNoMoreHandles = 225,
  kVolumeNotFound = 226,
  kNeedsConversion = 227,
  kWrongSignature = 228,
  kLockInForce = 229,
  kFileExists = 230,
  kFileNotFound = 231,
  kGeneralLockFailure = 232
};

int StatusNumber(StoreStatus s);
// The message text of a status exactly as shown to the clerk, and its count of leading blanks
// (empty text and 0 for codes without a text).
std::string_view StatusText(StoreStatus s);
int StatusLeadingBlanks(StoreStatus s);

}  // namespace qm::store
