// The print commands in a shop's settings, read in pieces, and their shown form.
#include "backup/print_commands.h"

#include <algorithm>
#include <memory>

#include "settings/settings_file.h"

namespace qm::backup {

namespace {

constexpr size_t kPiece = 64 * 1024;

// The printer a line sets when it is a `printer = |command` line on its own.
void AddWhenCommand(const std::string& line, std::vector<std::string>* commands) {
  // The printer is emptied first, so that a value found after parsing can only have come from this
  // line.
  settings::Settings alone;
  alone.printer.clear();
  if (settings::ParseSettings(line, &alone)) return;  // not a setting line the program takes
  if (!alone.printer.empty() && alone.printer.front() == '|') commands->push_back(alone.printer);
}

}  // namespace

bool PrintCommands(platform::FileSystem& files, std::vector<std::string>* commands) {
  commands->clear();
  // A shop without settings has no commands, which is not a failure.
  if (!files.Exists(settings::kSettingsFile)) return true;
  std::unique_ptr<platform::File> file;
  uint64_t size = 0;
  if (files.OpenReadOnly(settings::kSettingsFile, &file) != platform::IoStatus::kOk ||
      file->Size(&size) != platform::IoStatus::kOk) {
    return false;
  }
  std::string piece;
  std::string line;
  // line lives outside this loop, because a settings line may run from one piece into the next.
  for (uint64_t at = 0; at < size; at += piece.size()) {
    piece.resize(static_cast<size_t>(std::min<uint64_t>(kPiece, size - at)));
    if (file->ReadAt(at, piece.data(), piece.size()) != platform::IoStatus::kOk) return false;
    for (size_t start = 0; start < piece.size();) {
      const size_t end = std::min(piece.find('\n', start), piece.size());
      // Adds only what still fits in kLongestLine: with 4,090 bytes held, 20 more add 6. The rest
      // is dropped, yet the search for the line's end goes on, so the tail is not taken for a new
      // line.
      line.append(piece, start,
                  std::min(end - start, kLongestLine - std::min(kLongestLine, line.size())));
      if (end == piece.size()) break;
      AddWhenCommand(line, commands);
      line.clear();
      start = end + 1;
    }
  }
  // The last line may have no newline after it.
  if (!line.empty()) AddWhenCommand(line, commands);
  return true;
}

std::string Shown(std::string_view text, size_t most) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string shown;
  // The cut counts bytes of text before they are escaped, so 200 control bytes show as 800
  // characters.
  for (const char c : text.substr(0, most)) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == '\\') {
      shown += "\\\\";
    } else if (byte < 0x20 || byte > 0x7e) {
      shown += "\\x";
      // The byte 0x1b gives 1 and 11, shown as \x1b.
      shown += kHex[byte >> 4];
      shown += kHex[byte & 15];
    } else {
      shown += c;
    }
  }
  if (text.size() > most) shown += "...";
  return shown;
}

}  // namespace qm::backup
