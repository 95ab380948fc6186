// Reading a screen's source file: legend, picture, attribute letters and field table.
#include "shell/screen/picture_source.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <sstream>

#include "platform/cp437.h"

namespace qm::screen {
namespace {

// The file as lines, without their line ends (a '\r' before '\n' is dropped too).
std::vector<std::string_view> SplitLines(std::string_view text) {
  // The lines are views into text, which must outlive them. A line end at the very end of the text
  // adds no empty line: "a\nb\n" gives two lines.
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// Decodes one UTF-8 character at the front of text and removes it; nothing when the bytes are
// not well-formed UTF-8.
std::optional<char32_t> TakeUtf8(std::string_view& text) {
  // Reads the first byte unchecked, so text must not be empty; ReadPicture calls this only while
  // something is left of the line.
  auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
  uint8_t first = byte(0);
  // The high bits of the first byte give the length; 0 marks a byte that cannot start a character,
  // such as a continuation byte.
  size_t length = first < 0x80           ? 1
                  : (first >> 5) == 0x6  ? 2
                  : (first >> 4) == 0xE  ? 3
                  : (first >> 3) == 0x1E ? 4
                                         : 0;
  if (length == 0 || text.size() < length) return std::nullopt;
  // The shift leaves the payload bits of the first byte: 0x1F, 0x0F or 0x07 for two, three or four
  // bytes. E2 94 80 starts as 2, becomes 0x94 and then 0x2500.
  char32_t value = length == 1 ? first : first & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return std::nullopt;
    value = (value << 6) | (byte(i) & 0x3F);
  }
  // Bytes are removed only on success; after a failure text still stands at the faulty character.
  text.remove_prefix(length);
  return value;
}

bool IsComment(std::string_view line) {
  size_t start = line.find_first_not_of(" \t");
  return start == std::string_view::npos || line[start] == '#';
}

std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  size_t at = 0;
  while ((at = line.find_first_not_of(" \t", at)) != std::string_view::npos) {
    size_t end = line.find_first_of(" \t", at);
    // For the last word end is npos: substr stops at the end of the line, and the next search from
    // npos ends the loop.
    words.push_back(line.substr(at, end - at));
    at = end;
  }
  return words;
}

std::optional<int> Number(std::string_view word, int base) {
  int value = 0;
  // The whole word must be digits of the base, so "12x" is refused, as is a value too large for
  // int. A leading minus is accepted, which is why ReadFieldLine checks for negative values
  // itself.
  auto [end, failure] = std::from_chars(word.data(), word.data() + word.size(), value, base);
  if (failure != std::errc() || end != word.data() + word.size()) return std::nullopt;
  return value;
}

// Reads the file in one pass, for one Run per object. Run and the block readers share line_ as
// their cursor, and the first failure, recorded in message_, ends the pass. A legend letter must
// be defined before the [attributes] block that uses it, because letters are looked up as the
// block is read.
class Parser {
 public:
  explicit Parser(std::string_view text) : lines_(SplitLines(text)) {}

  std::optional<Picture> Run(std::string* error) {
    bool have_picture = false;
    bool have_attributes = false;
    // ReadPicture and ReadAttributes leave line_ on the 25th line of their block, so the increment
    // here moves to the line after it.
    for (line_ = 0; line_ < lines_.size(); ++line_) {
      std::string_view line = lines_[line_];
      // Headers must match the whole line exactly; one with a trailing blank is treated as
      // ordinary text.
      if (line == "[legend]") {
        section_ = Section::kLegend;
      } else if (line == "[fields]") {
        section_ = Section::kFields;
      } else if (line == "[picture]") {
        if (!ReadPicture()) break;
        have_picture = true;
        // With no section open, a 26th line that is neither blank, a comment nor a header is
        // reported as text outside any section.
        section_ = Section::kNone;
      } else if (line == "[attributes]") {
        if (!ReadAttributes()) break;
        have_attributes = true;
        section_ = Section::kNone;
      } else if (IsComment(line)) {
        continue;
      } else if (section_ == Section::kLegend) {
        if (!ReadLegendLine(line)) break;
      } else if (section_ == Section::kFields) {
        if (!ReadFieldLine(line)) break;
      } else {
        Fail("text outside any section");
        break;
      }
    }
    // A missing section is reported only when nothing failed earlier, so the first message is
    // kept.
    if (message_.empty() && !have_picture) Fail("no [picture] section");
    if (message_.empty() && !have_attributes) Fail("no [attributes] section");
    if (!message_.empty()) {
      if (error != nullptr) *error = message_;
      return std::nullopt;
    }
    return picture_;
  }

 private:
  enum class Section { kNone, kLegend, kFields };

  // Returns false so that a reader can record the message and give up in one statement.
  bool Fail(const std::string& what) {
    std::ostringstream out;
    // line_ may stand past the last line when the file ended too soon; the number is then held to
    // the last line, 30 for a file of 30 lines, and is 1 for an empty file.
    out << "line " << std::min(line_ + 1, std::max<size_t>(lines_.size(), 1)) << ": " << what;
    message_ = out.str();
    return false;
  }

  // Moves to the next line of a block that must have exactly 25 lines.
  bool NextBlockLine(const char* block) {
    if (line_ + 1 >= lines_.size()) {
      line_ = lines_.size();
      return Fail(std::string("the ") + block + " ends before its 25th line");
    }
    ++line_;
    return true;
  }

  // Lines are taken raw, so a '#' or a blank line here is part of the drawing. Cells right of a
  // short line keep the blank that PictureCell starts with.
  bool ReadPicture() {
    for (int row = 0; row < kScreenRows; ++row) {
      if (!NextBlockLine("picture")) return false;
      std::string_view rest = lines_[line_];
      int column = 0;
      while (!rest.empty()) {
        std::optional<char32_t> glyph = TakeUtf8(rest);
        if (!glyph) return Fail("not UTF-8");
        std::optional<uint8_t> byte = platform::Cp437FromUnicode(*glyph);
        if (!byte) return Fail("character not in code page 437");
        // Columns count decoded characters, not bytes, so a line of 80 box-drawing glyphs fits
        // although its UTF-8 is longer. The check comes before the write, which would otherwise
        // run into the next row.
        if (column >= kScreenColumns) return Fail("picture line longer than 80 columns");
        picture_.cells[row * kScreenColumns + column].character = *byte;
        ++column;
      }
    }
    return true;
  }

  // Sets only the attribute half of each cell, so this block may come before or after the picture.
  bool ReadAttributes() {
    for (int row = 0; row < kScreenRows; ++row) {
      if (!NextBlockLine("attribute block")) return false;
      std::string_view line = lines_[line_];
      if (line.size() != kScreenColumns) return Fail("attribute line is not 80 letters");
      for (int column = 0; column < kScreenColumns; ++column) {
        auto found = legend_.find(line[column]);
        if (found == legend_.end()) {
          return Fail(std::string("letter '") + line[column] + "' is not in the legend");
        }
        picture_.cells[row * kScreenColumns + column].attribute = found->second;
      }
    }
    return true;
  }

  bool ReadLegendLine(std::string_view line) {
    std::vector<std::string_view> words = Words(line);
    if (words.size() < 2 || words[0].size() != 1 || words[1].size() != 2) {
      return Fail("legend line is not \"<letter> <hex attribute> ...\"");
    }
    std::optional<int> attribute = Number(words[1], 16);
    if (!attribute) return Fail("legend attribute is not two hex digits");
    // A letter given twice keeps its last attribute. '#' cannot serve as a letter, because Run
    // takes such a line for a comment.
    legend_[words[0][0]] = static_cast<uint8_t>(*attribute);
    return true;
  }

  bool ReadFieldLine(std::string_view line) {
    // What follows a '#' is a note on the field.
    std::vector<std::string_view> words = Words(line.substr(0, line.find('#')));
    if (words.size() != 5) return Fail("field line is not \"number row column length attribute\"");
    std::optional<int> number = Number(words[0], 10);
    std::optional<int> row = Number(words[1], 10);
    std::optional<int> column = Number(words[2], 10);
    std::optional<int> length = Number(words[3], 10);
    std::optional<int> attribute = words[4].size() == 2 ? Number(words[4], 16) : std::nullopt;
    if (!number || !row || !column || !length || !attribute) return Fail("bad number in field");
    // The next number is one more than the fields read so far, so a gap, a repeat or a start at 0
    // is refused.
    if (*number != static_cast<int>(picture_.fields.size()) + 1) {
      return Fail("fields must be numbered 1, 2, 3 ... in order");
    }
    // A field may end exactly at the right edge: column 70 with length 10 passes, with length 11
    // it does not. These limits also let the values fit the single bytes they are cast to below.
    if (*row < 0 || *row >= kScreenRows || *column < 0 || *length < 1 ||
        *column + *length > kScreenColumns) {
      return Fail("field does not lie on the screen");
    }
    picture_.fields.push_back(ScreenField{static_cast<uint8_t>(*row), static_cast<uint8_t>(*column),
                                          static_cast<uint8_t>(*length),
                                          static_cast<uint8_t>(*attribute)});
    return true;
  }

  // Views into the text given to the constructor, which must stay alive while Run works.
  std::vector<std::string_view> lines_;
  size_t line_ = 0;
  Section section_ = Section::kNone;
  std::map<char, uint8_t> legend_;
  Picture picture_;
  // Empty as long as nothing has failed; Run decides between picture and error by it.
  std::string message_;
};

}  // namespace

// The picture returned owns its data, so text need only last for this call. A null error is
// allowed, and *error is left alone on success.
std::optional<Picture> ParsePicture(std::string_view text, std::string* error) {
  return Parser(text).Run(error);
}

}  // namespace qm::screen
