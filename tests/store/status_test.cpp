// Status numbers, texts and leading blanks as shown to the clerk.
#include <gtest/gtest.h>

#include <vector>

#include "store/store_status.h"

namespace qm::store {
namespace {

// Each status is put through the three lookups separately, so a wrong number, text or blank count
// shows up as its own failure.
TEST(StatusText, EveryCodeHasItsTextAndBlanks) {
  struct Row {
    StoreStatus status;
    int number;
    const char* text;
    int blanks;
  };
  // The blank count is not a function of the text length: "Key not found" and "File not Open" both
  // have 13 characters but expect 19 and 20 blanks. The doubled blanks inside some texts are part
  // of the expected value. Four statuses expect 224 and four expect 225, so a status cannot be
  // recovered from its number or text.
  const Row rows[] = {
      {StoreStatus::kKeyNotFound, 200, "Key not found", 19},
      {StoreStatus::kKeyExists, 201, "Key already exists", 17},
      {StoreStatus::kEndOfFile, 202, "End of file", 21},
      {StoreStatus::kTopOfFile, 203, "Top of file", 21},
      {StoreStatus::kEmptyFile, 204, "Empty file", 22},
      {StoreStatus::kDiskFull, 205, "Disk  full", 22},
      {StoreStatus::kDataPointerInvalid, 206, "Data pointer invalid", 16},
      {StoreStatus::kStackOverflow, 210, "Stack  overflow", 19},
      {StoreStatus::kNotImplemented, 211, "Function not  Implemented", 15},
      {StoreStatus::kRecordLengthInvalid, 220, "Record length invalid", 16},
      {StoreStatus::kKeyLengthInvalid, 221, "Key length  Invalid", 18},
      {StoreStatus::kFileNotOpen, 222, "File not Open", 20},
      {StoreStatus::kInvalidNullKey, 223, "Invalid null key assignment", 13},
      {StoreStatus::kInvalidRecordNumber, 224, "Invalid record number", 16},
      {StoreStatus::kFileDamaged, 224, "Invalid record number", 16},
      {StoreStatus::kIoFailed, 224, "Invalid record number", 16},
      {StoreStatus::kLogStuck, 224, "Invalid record number", 16},
      {StoreStatus::kNoMoreHandles, 225, "No more handles", 19},
      {StoreStatus::kSlotInUse, 225, "No more handles", 19},
      {StoreStatus::kTransactionOpen, 225, "No more handles", 19},
      {StoreStatus::kSyncFailed, 225, "No more handles", 19},
      {StoreStatus::kVolumeNotFound, 226, "File Not  Found", 19},
      {StoreStatus::kNeedsConversion, 227, "File needs to be  converted", 13},
      {StoreStatus::kWrongSignature, 228, "File not NODEX", 19},
      {StoreStatus::kLockInForce, 229, "Lock already in force", 16},
      {StoreStatus::kFileExists, 230, "File already exists", 17},
      {StoreStatus::kFileNotFound, 231, "File not  Found", 19},
      {StoreStatus::kGeneralLockFailure, 232, "General lock  Failure", 16},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(StatusNumber(row.status), row.number);
    // The number is streamed into the message because the text alone does not single out a row.
    EXPECT_EQ(StatusText(row.status), row.text) << row.number;
    EXPECT_EQ(StatusLeadingBlanks(row.status), row.blanks) << row.number;
  }
}

// The causes of one number are told apart, and each still has that number.
TEST(StatusCause, EachCauseIsItsOwnStatusWithItsNumber) {
  // Each inner list holds the statuses that share one number, 224 first and then 225; a new cause
  // of either belongs in its list as well as in the table above.
  const std::vector<std::vector<StoreStatus>> numbers = {
      {StoreStatus::kInvalidRecordNumber, StoreStatus::kFileDamaged, StoreStatus::kIoFailed,
       StoreStatus::kLogStuck},
      {StoreStatus::kNoMoreHandles, StoreStatus::kSlotInUse, StoreStatus::kTransactionOpen,
       StoreStatus::kSyncFailed},
  };
  for (const std::vector<StoreStatus>& causes : numbers) {
    for (size_t i = 0; i < causes.size(); ++i) {
      // Starting at i + 1 takes each pair once and never compares a status with itself, so a list
      // of four gives six pairs.
      for (size_t j = i + 1; j < causes.size(); ++j) {
        EXPECT_NE(causes[i], causes[j]) << StatusNumber(causes[i]);
        EXPECT_TRUE(SameNumber(causes[i], causes[j]));
      }
    }
  }
  // One cause of 224 against one of 225: without this, a SameNumber that always answered true
  // would pass.
  EXPECT_FALSE(SameNumber(StoreStatus::kFileDamaged, StoreStatus::kSyncFailed));
}

// Every cause of 224 leaves the file untrusted; no other answer does.
TEST(StatusCause, OnlyTheCausesOf224LeaveAFileUntrusted) {
  for (StoreStatus s : {StoreStatus::kInvalidRecordNumber, StoreStatus::kFileDamaged,
                        StoreStatus::kIoFailed, StoreStatus::kLogStuck}) {
    EXPECT_TRUE(IsUntrusted(s)) << StatusNumber(s);
  }
  // Failures stay in this list too: kSyncFailed and kSlotInUse, both 225, must not mark a file as
  // untrusted.
  for (StoreStatus s :
       {StoreStatus::kOk, StoreStatus::kDiskFull, StoreStatus::kEndOfFile, StoreStatus::kSyncFailed,
        StoreStatus::kSlotInUse, StoreStatus::kWrongSignature}) {
    EXPECT_FALSE(IsUntrusted(s)) << StatusNumber(s);
  }
}

TEST(StatusText, CodesWithoutTextAreEmpty) {
  // Apart from 0, these codes fall in the gaps of the table above: 207 to 209 between 206 and 210,
  // 212 and 219 between 211 and 220.
  for (int code : {0, 207, 208, 209, 212, 219}) {
    // The cast builds a status straight from the number, so both lookups need a fallback for
    // values they have no entry for.
    auto s = static_cast<StoreStatus>(code);
    EXPECT_EQ(StatusText(s), "") << code;
    EXPECT_EQ(StatusLeadingBlanks(s), 0) << code;
  }
}

}  // namespace
}  // namespace qm::store
