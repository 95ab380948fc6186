// What a test reads back from the shop's files between runs: the live records and keys of each
// file, through a fresh record store as the next start would see them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace qm::reliability {

struct StoredShop {
  bool opened = false;                 // all five store files opened with status 0
  std::vector<std::string> isbns;      // ISBN keys in key order, trailing blanks removed
  std::vector<std::string> items;      // the item records in ISBN order
  std::vector<std::string> customers;  // customer keys in key order, trailing blanks removed
};

StoredShop ReadStoredShop(platform::FileSystem& files);

}  // namespace qm::reliability
