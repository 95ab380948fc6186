// The machinery shared by the record layouts: a layout is a table of (member, name, span) in file
// order, and these templates read a record text into its members, write the members back, and
// check at compile time that a table covers its record without gaps.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "records/text.h"

namespace qm::records {

// True when the entries follow each other without gaps or overlaps and end at `length`.
template <class Entry, size_t N>
constexpr bool LayoutIsContiguous(const std::array<Entry, N>& layout, size_t length) {
  size_t next = 0;
  for (const Entry& entry : layout) {
    if (entry.span.offset != next) return false;
    next += entry.span.width;
  }
  return next == length;
}

// True when the edit fields are the layout's members in order, `skipped` left out, with the same
// widths.
template <class Entry, size_t N, size_t F>
constexpr bool FieldsFollowLayout(const std::array<Entry, N>& layout,
                                  const std::array<size_t, F>& widths,
                                  decltype(Entry::member) skipped) {
  size_t field = 0;
  for (const Entry& entry : layout) {
    if (entry.member == skipped) continue;
    if (field == F || widths[field++] != entry.span.width) return false;
  }
  return field == F;
}

// The span of a member in its layout (an empty span when it has none).
template <class Entry, size_t N>
constexpr Span SpanIn(const std::array<Entry, N>& layout, decltype(Entry::member) member) {
  for (const Entry& entry : layout) {
    if (entry.member == member) return entry.span;
  }
  return {};
}

// The members of a record text; bytes missing from a short text count as `fill`.
template <class Record, class Entry, size_t N>
Record ParseMembers(const std::array<Entry, N>& layout, std::string_view text, size_t length,
                    char fill) {
  std::string full(text.substr(0, length));
  full.resize(length, fill);
  Record record;
  for (const Entry& entry : layout) {
    record.*entry.member = full.substr(entry.span.offset, entry.span.width);
  }
  return record;
}

// The record text of the members, each fitted to its width.
template <class Record, class Entry, size_t N>
std::string FormatMembers(const std::array<Entry, N>& layout, const Record& record) {
  std::string text;
  for (const Entry& entry : layout) text += FitText(record.*entry.member, entry.span.width);
  return text;
}

// The edit texts of a record text: each member but `skipped`, in order; a short text reads as if
// blank-filled.
template <size_t F, class Entry, size_t N>
std::array<std::string, F> UnpackFields(const std::array<Entry, N>& layout, std::string_view text,
                                        size_t length, decltype(Entry::member) skipped) {
  const std::string full = FitText(text, length);
  std::array<std::string, F> fields;
  size_t field = 0;
  for (const Entry& entry : layout) {
    if (entry.member == skipped) continue;
    fields[field++] = full.substr(entry.span.offset, entry.span.width);
  }
  return fields;
}

// Every text filled with blanks to its width.
template <size_t F>
std::array<std::string, F> BlankFields(const std::array<size_t, F>& widths) {
  std::array<std::string, F> fields;
  for (size_t i = 0; i < F; ++i) fields[i] = std::string(widths[i], ' ');
  return fields;
}

}  // namespace qm::records
