// Rebuilding a lost index: a key file that is missing, or too damaged to open, beside a data file
// that holds live records is written anew from those records, so that no record stays out of
// reach. The data files themselves are never rebuilt: they come back from a backup.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/file_system.h"
#include "store/record_store.h"
#include "store/store_checker.h"

namespace qm::store {

// A data file and the key files that index it; each index gives the key of a record.
struct StoreToRebuild {
  std::string data_file;
  std::vector<IndexToCheck> indexes;
};

// What was done for one key file.
struct RebuiltIndex {
  std::string file;
  std::string data_file;
  // Why it was rebuilt: kFileNotFound missing (or zero bytes alone, a create cut short),
  // kEmptyFile it held no key beside live records (what an index created anew over a full data
  // file holds), or what its open answered (kWrongSignature, kFileDamaged): then its bytes were
  // kept under kept_as.
  StoreStatus found = StoreStatus::kOk;
  std::string kept_as;
  uint32_t keys = 0;      // records reached by the new file
  uint32_t left_out = 0;  // live records whose key could not be stored (taken, or refused)
};

struct [[nodiscard]] RebuildOutcome {
  StoreStatus status = StoreStatus::kOk;  // not 0: nothing was rebuilt (the files are unchanged)
  std::string problem;                    // in plain words, when status is not 0
  std::vector<RebuiltIndex> rebuilt;      // empty when nothing needed it
};

// The name a damaged key file's bytes are kept under: "QMKINVN1.KEY.damaged-YYYYMMDD-HHMMSS",
// the stamp being DamagedStamp of the moment of the rebuild.
std::string KeptDamagedName(const std::string& file, const std::string& stamp);
std::string DamagedStamp(const platform::DateTime& when);

// Copies the bytes of `name` to a new file `kept` and forces them to disk; false when any step
// fails (a half-written copy is removed again).
bool KeepCopy(platform::FileSystem& files, const std::string& name, const std::string& kept);

// Finds every key file of `stores` that is missing (or holds zero bytes alone, as a create cut
// short leaves it), that
// holds no key, or that its open refuses as not a key file (kWrongSignature) or with a header it
// cannot use (kFileDamaged), while its data file opens and holds live records (records handed out
// and not on the free list), and writes each anew holding the key of every live record (the key of
// record n points at n). A damaged file's bytes are first copied to KeptDamagedName(file, stamp) in
// `files` (the shop folder as it is, outside the store's log) and forced to disk before the file is
// removed; an empty one is removed as it is. All new key files are written as one transaction of
// `store`, which must have no file open, and written back to the files at once (a checkpoint):
// either every one of them is there whole or, after a failure, none is (a removed file is then
// missing, and the next rebuild finds it so). Keys that cannot be stored (a key already taken by an
// earlier record, a key starting with byte 0 or 255) are counted in left_out.
RebuildOutcome RebuildLostIndexes(platform::FileSystem& files, RecordStore& store,
                                  const std::vector<StoreToRebuild>& stores,
                                  const std::string& stamp);

// What the rebuild did, in lines of at most 54 characters: per key file why it was rebuilt, where
// a damaged one was kept, and how many keys the new one holds; or, after a failure, that lost key
// files could not be rebuilt and why. Empty when nothing needed a rebuild.
std::vector<std::string> DescribeRebuild(const RebuildOutcome& outcome);

}  // namespace qm::store
