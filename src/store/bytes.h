// Reading and writing the little-endian 16- and 24-bit numbers of the store's files. Every
// number in a data file or key file goes through these helpers: low byte first.
#pragma once

#include <cstdint>

namespace qm::store {

inline uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

inline void Put16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v & 0xFF);
  p[1] = static_cast<uint8_t>(v >> 8);
}

// 24-bit numbers: the low 16 bits, then the high 8 bits.
inline uint32_t Get24(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16);
}

inline void Put24(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v & 0xFF);
  p[1] = static_cast<uint8_t>((v >> 8) & 0xFF);
  p[2] = static_cast<uint8_t>((v >> 16) & 0xFF);
}

constexpr uint32_t kMax24 = 0xFFFFFF;

}  // namespace qm::store
