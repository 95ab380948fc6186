// A checker of stored files: a data file and the key files that index it. It reads the files
// only and trusts nothing in them: the key file format, the B-tree (order, counts, every node
// reached once, node entry counts, the free node list), the data file's free list, every key
// pointing at a live record, every live record reached once from each index, and keys agreeing
// with their records.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace qm::store {

enum class Severity { kError, kWarning };

struct Finding {
  Severity severity = Severity::kError;
  std::string file;
  std::string text;
};

struct IndexToCheck {
  std::string file;
  int key_length = 0;
  // The key a record must have in this index (fitted to the key length by the checker); empty
  // when keys are not to be compared with records.
  std::function<std::string(const std::string& record)> key_of;
};

// Errors are damage; warnings are what an abnormal end may leave behind (a header lagging
// behind its file, records or nodes that nothing reaches). No findings: the files are sound.
std::vector<Finding> CheckStoreFiles(platform::FileSystem& files, const std::string& data_file,
                                     const std::vector<IndexToCheck>& indexes);

bool HasErrors(const std::vector<Finding>& findings);
// One finding a line, "error: FILE: text" or "warning: FILE: text".
std::string FormatFindings(const std::vector<Finding>& findings);

}  // namespace qm::store
