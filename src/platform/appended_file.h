// What the program's append-only side files (the sales journal, the deliveries) share: a reader
// of the fixed-width numbers and texts of an entry as platform/coding.h lays them down, and the
// append of an entry after the file's own header, never over anything.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/coding.h"
#include "platform/file_system.h"

namespace qm::platform {

// Reads the bytes of an entry in order; a read past the end fails the reader, and later reads
// give 0 (or nothing).
class FieldReader {
 public:
  explicit FieldReader(std::string_view in) : in_(in) {}
  uint64_t Number(size_t size) {
    if (!Have(size)) return 0;
    const uint64_t value = GetFixed(in_.data() + at_, size);
    at_ += size;
    return value;
  }
  int64_t Cents() { return static_cast<int64_t>(Number(8)); }
  std::string Text(size_t width) { return std::string(View(width)); }
  // The next bytes where they are, without a copy.
  std::string_view View(size_t width) {
    if (!Have(width)) return {};
    const std::string_view bytes = in_.substr(at_, width);
    at_ += width;
    return bytes;
  }
  bool ok() const { return ok_; }
  bool AtEnd() const { return at_ == in_.size(); }

 private:
  bool Have(size_t size) {
    if (ok_ && in_.size() - at_ >= size) return true;
    ok_ = false;
    return false;
  }
  std::string_view in_;
  size_t at_ = 0;
  bool ok_ = true;
};

// clang-format off
enum class [[nodiscard]] Appended { kOk, kOtherFile, kFailed };
// clang-format on

// Appends `entry` at the end of the file (after `header` when the file is empty). kOtherFile when
// the file does not begin with `header` (nothing is written); kFailed with *io set when a read or
// a write failed (a missing file too).
Appended AppendAfterHeader(File* file, std::string_view header, std::string_view entry,
                           IoStatus* io);

}  // namespace qm::platform
