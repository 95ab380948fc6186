// The CRC-32 of the byte coding, computed by zlib.
#include "platform/coding.h"

#include <zlib.h>

#include <algorithm>

namespace qm::platform {

uint32_t Crc32(const void* bytes, size_t n, uint32_t crc) {
  // zlib counts in uInt: a longer run is taken a gigabyte at a time.
  const auto* at = static_cast<const Bytef*>(bytes);
  while (n > 0) {
    const auto chunk = static_cast<uInt>(std::min<size_t>(n, size_t{1} << 30));
    crc = static_cast<uint32_t>(crc32(crc, at, chunk));
    at += chunk;
    n -= chunk;
  }
  return crc;
}

}  // namespace qm::platform
