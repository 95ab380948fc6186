// The one way the program's files code their numbers and checksums: unsigned numbers of a fixed
// width stored low byte first (little-endian) at every width, and the CRC-32 that guards the
// files of the program's own. Every file format reads and writes its numbers through these
// helpers, so that byte order is stated here once and nowhere else.
//
// Get reads a number at a place, Put writes one in place (the caller makes sure the bytes are
// there), Append adds one to the end of a text. A value wider than its field keeps only its low
// bytes: Put16(p, 0x12345) writes 45 23.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qm::platform {

// The largest 24-bit number.
constexpr uint32_t kMax24 = 0xFFFFFF;

// A number of `width` bytes (0 to 8) at `at`, low byte first.
inline uint64_t GetFixed(const void* at, size_t width) {
  const auto* bytes = static_cast<const uint8_t*>(at);
  uint64_t value = 0;
  for (size_t i = 0; i < width; ++i) value |= uint64_t{bytes[i]} << (8 * i);
  return value;
}

// Writes the low `width` bytes (0 to 8) of value at `at`, low byte first.
inline void PutFixed(void* at, uint64_t value, size_t width) {
  auto* bytes = static_cast<uint8_t*>(at);
  for (size_t i = 0; i < width; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
}

// Adds the low `width` bytes (0 to 8) of value to the end of out, low byte first.
inline void AppendFixed(std::string* out, uint64_t value, size_t width) {
  char bytes[8];
  PutFixed(bytes, value, width);
  out->append(bytes, width);
}

inline uint16_t Get16(const void* at) { return static_cast<uint16_t>(GetFixed(at, 2)); }
inline uint32_t Get24(const void* at) { return static_cast<uint32_t>(GetFixed(at, 3)); }
inline uint32_t Get32(const void* at) { return static_cast<uint32_t>(GetFixed(at, 4)); }
inline uint64_t Get64(const void* at) { return GetFixed(at, 8); }

inline void Put16(void* at, uint16_t value) { PutFixed(at, value, 2); }
inline void Put24(void* at, uint32_t value) { PutFixed(at, value, 3); }
inline void Put32(void* at, uint32_t value) { PutFixed(at, value, 4); }
inline void Put64(void* at, uint64_t value) { PutFixed(at, value, 8); }

inline void Append16(std::string* out, uint16_t value) { AppendFixed(out, value, 2); }
inline void Append24(std::string* out, uint32_t value) { AppendFixed(out, value, 3); }
inline void Append32(std::string* out, uint32_t value) { AppendFixed(out, value, 4); }
inline void Append64(std::string* out, uint64_t value) { AppendFixed(out, value, 8); }

// The CRC-32 of n bytes (zlib's, the polynomial of Ethernet and PNG), continuing from crc: 0
// starts one, and Crc32(b + k, n - k, Crc32(b, k)) == Crc32(b, n). Any length, however large.
uint32_t Crc32(const void* bytes, size_t n, uint32_t crc = 0);

inline uint32_t Crc32(std::string_view bytes) { return Crc32(bytes.data(), bytes.size()); }

}  // namespace qm::platform
