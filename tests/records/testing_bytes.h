// Byte texts written as lists of numbers, for comparing packed records.
#pragma once

#include <initializer_list>
#include <string>

namespace qm::records::testing {

inline std::string Bytes(std::initializer_list<int> values) {
  std::string bytes;
  for (int value : values) bytes += static_cast<char>(value);
  return bytes;
}

}  // namespace qm::records::testing
