// quillmark.conf: `name = value` lines, whole-line `#` comments and blank lines; reading it,
// overriding it from the environment, and rewriting one setting in it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "settings/settings.h"

namespace qm::settings {

// Reads the text of a settings file into *settings over the values it holds already. Nothing or
// the reason the text is refused, naming the line: "quillmark.conf line 3: unknown setting
// "printr"". An unknown name, a line without '=', a value out of range and a setting given twice
// are refused; *settings is then left as it was.
std::optional<std::string> ParseSettings(std::string_view text, Settings* settings);

// The environment variable that overrides each setting (clock_offset has none: F7 sets it).
// `lookup` answers a variable's value or null; an empty value counts as unset. Nothing or the
// reason a value is refused, naming the variable; *settings is then left as it was.
using Lookup = std::function<const char*(const char*)>;
std::optional<std::string> ApplyEnvironment(const Lookup& lookup, Settings* settings);

// The settings of a quillmark.conf holding `text`: the defaults, then the file's lines, then the
// environment when `lookup` is given. Nothing or the reason for a refusal (also of a text longer
// than kMaxSettingsFileBytes, as a file of that size is refused).
std::optional<std::string> SettingsFromText(std::string_view text, const Lookup& lookup,
                                            Settings* settings);

// The most bytes quillmark.conf may hold. Its settings take a few hundred; a larger file is not
// the shop's settings, and it is refused without being read into memory.
inline constexpr uint64_t kMaxSettingsFileBytes = 1024 * 1024;

// The text of an open quillmark.conf, read only when it is at most kMaxSettingsFileBytes long.
struct SettingsText {
  std::string text;
  bool unreadable = false;             // its size or its bytes could not be read
  std::optional<std::string> refused;  // why a file too large is refused, naming the file
};
SettingsText ReadSettingsText(platform::File& file);

// The shop's settings: the defaults, then quillmark.conf of `files` (a missing file changes
// nothing), then the environment when `lookup` is given. Nothing or the reason for a refusal
// (a file that cannot be read or is larger than kMaxSettingsFileBytes is refused too).
std::optional<std::string> LoadSettings(platform::FileSystem& files, const Lookup& lookup,
                                        Settings* settings);

// The settings a command of the shop in `shop_folder` starts with: LoadSettings with the process's
// environment. A relative `printer` path written in the file names a file in the shop's folder,
// as the printer's default LPT1.TXT does; one from QMK_PRINTER stays relative to the folder the
// command was started in, as the shell that set it takes it.
std::optional<std::string> LoadShopSettings(platform::FileSystem& files,
                                            const std::string& shop_folder, Settings* settings);

// The settings text with `name` set to `value`: the line that sets it now says `name = value`,
// or one such line is added at the end; every other line stays as it was. The new text is
// blank-padded at that line to at least `at_least` bytes, so that it covers the old file whole
// (a file written through the store's log does not shrink).
std::string WithSetting(std::string_view text, std::string_view name, std::string_view value,
                        size_t at_least = 0);

// Writes clock_offset into quillmark.conf of `files` (the store's files, inside a transaction),
// keeping every other line; creates the file when it is missing. kError, with nothing written,
// when it is larger than kMaxSettingsFileBytes or cannot be read.
platform::IoStatus WriteClockOffset(platform::FileSystem& files, int64_t offset);

}  // namespace qm::settings
