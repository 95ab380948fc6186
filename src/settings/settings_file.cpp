// quillmark.conf read line by line against the table of settings, and one setting rewritten.
#include "settings/settings_file.h"

#include <charconv>
#include <map>
#include <vector>

#include "platform/environment.h"

namespace qm::settings {
namespace {

// Turns the text of quillmark.conf into a Settings value, and rewrites one setting within such a
// text. File lines and environment values both pass through the store functions in kRules, so the
// same bounds apply to both. Parsing and overriding work on a copy that replaces the caller's
// Settings only when nothing was refused. The last step, LoadShopSettings, applies the environment
// itself, after it has adjusted the printer path that came from the file.
constexpr std::string_view kBlanks = " \t\r";

// The refusal of a quillmark.conf of `size` bytes, more than kMaxSettingsFileBytes.
std::string TooLarge(uint64_t size) {
  return std::string(kSettingsFile) + " is larger than " +
         std::to_string(kMaxSettingsFileBytes / (1024 * 1024)) + " MiB (" + std::to_string(size) +
         " bytes): no settings file is that long";
}

// CR counts as a blank, so a line ended by CR LF yields the same value as one ended by LF. The
// result is a view into the caller's text, empty when there are only blanks.
std::string_view Trimmed(std::string_view text) {
  const size_t start = text.find_first_not_of(kBlanks);
  if (start == std::string_view::npos) return {};
  return text.substr(start, text.find_last_not_of(kBlanks) - start + 1);
}

// A whole number from min to max, or nothing.
std::optional<int64_t> Number(std::string_view text, int64_t min, int64_t max) {
  int64_t value = 0;
  // std::from_chars takes a minus sign but no plus, so a leading plus is dropped first.
  if (!text.empty() && text[0] == '+') text.remove_prefix(1);
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end check refuses trailing characters: "60x" parses as 60 but stops at the x. A number too
  // big for 64 bits comes back as an error.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return {};
  if (value < min || value > max) return {};
  return value;
}

// Stores the value in its setting; nothing, or why the value is refused.
using Store = std::optional<std::string> (*)(std::string_view value, Settings& settings);

std::optional<std::string> WholeNumber(std::string_view value, int64_t min, int64_t max,
                                       int64_t& out) {
  const std::optional<int64_t> number = Number(value, min, max);
  if (!number) {
    return "\"" + std::string(value) + "\" is not a whole number from " + std::to_string(min) +
           " to " + std::to_string(max);
  }
  out = *number;
  return {};
}

// Checks the bounds in 64 bits before narrowing to the field's type, so a huge number is refused
// and not cut down to a plausible one. A refused value leaves the field alone.
template <typename Field>
std::optional<std::string> LimitInto(std::string_view value, int64_t min, int64_t max,
                                     Field& field) {
  int64_t number = 0;
  std::optional<std::string> refused = WholeNumber(value, min, max, number);
  if (!refused) field = static_cast<Field>(number);
  return refused;
}

// One row of the table. The store functions are plain function pointers, so they capture nothing
// and reach the settings only through their argument.
struct SettingRule {
  std::string_view name;
  const char* variable;  // the environment variable that overrides it, or null
  Store store;
};

const SettingRule kRules[] = {
    {"printer", "QMK_PRINTER",
     [](std::string_view value, Settings& s) -> std::optional<std::string> {
       // An empty value is accepted here, and selects the default printer file.
       s.printer = std::string(value);
       return {};
     }},
    {"print_format", "QMK_PRINT_FORMAT",
     [](std::string_view value, Settings& s) -> std::optional<std::string> {
       if (value == "raw") {
         s.print_format = platform::PrintFormat::kRaw;
       } else if (value == "text") {
         s.print_format = platform::PrintFormat::kText;
       } else {
         return "\"" + std::string(value) + "\" is neither raw nor text";
       }
       return {};
     }},
    {"text_page_lines", "QMK_TEXT_PAGE_LINES",
     [](std::string_view value, Settings& s) {
       return LimitInto(value, 1, platform::kMostTextPageLines, s.text_page_lines);
     }},
    {"backups", "QMK_BACKUPS",
     [](std::string_view value, Settings& s) -> std::optional<std::string> {
       if (value.empty()) return std::string("the backups folder has no name");
       s.backups = std::string(value);
       return {};
     }},
    {"backups_keep", "QMK_BACKUPS_KEEP",
     [](std::string_view value, Settings& s) {
       return LimitInto(value, 1, 100000, s.backups_keep);
     }},
    {"item_limit", "QMK_ITEM_LIMIT",
     [](std::string_view value, Settings& s) {
       return LimitInto(value, 1, kMostItems, s.item_limit);
     }},
    {"customer_limit", "QMK_CUSTOMER_LIMIT",
     [](std::string_view value, Settings& s) {
       return LimitInto(value, 1, kMostCustomers, s.customer_limit);
     }},
    {"clock_offset", nullptr,
     [](std::string_view value, Settings& s) -> std::optional<std::string> {
       int64_t offset = 0;
       // The offset may be negative, and its bound of 3,155,760,000 seconds does not fit in 32
       // bits, hence the 64-bit value throughout.
       std::optional<std::string> refused =
           WholeNumber(value, -kMostClockOffset, kMostClockOffset, offset);
       if (!refused) s.clock_offset = offset;
       return refused;
     }},
};

// Names match exactly, case included; null means no such setting.
const SettingRule* RuleFor(std::string_view name) {
  for (const SettingRule& rule : kRules) {
    if (rule.name == name) return &rule;
  }
  return nullptr;
}

// The text as lines without their LF (a last line without one counts too).
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  // Text left empty after an LF ends the loop, so "a\n" is one line and "a\n\nb" is three, the
  // middle one empty. The views point into the text, which must outlive them.
  while (!text.empty()) {
    const size_t end = text.find('\n');
    lines.push_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// The byte-order mark an editor that saves UTF-8 may put before the first line (empty when there
// is none): it is no part of the first setting's name.
std::string_view ByteOrderMark(std::string_view text) {
  constexpr std::string_view kMark = "\xEF\xBB\xBF";
  return text.substr(0, kMark.size()) == kMark ? kMark : std::string_view{};
}

// Only a '#' that begins the line makes a comment. In "backups_keep = 5 # few" the value is "5 #
// few", which is refused as a number.
bool Ignored(std::string_view line) {
  const std::string_view content = Trimmed(line);
  return content.empty() || content[0] == '#';
}

// The trimmed name of a setting line (one that is not ignored), empty when it has no '='.
std::string_view NameOf(std::string_view line) {
  // The first '=' splits the line, so a value may itself contain '='.
  const size_t equals = line.find('=');
  return equals == std::string_view::npos ? std::string_view{} : Trimmed(line.substr(0, equals));
}

}  // namespace

std::optional<std::string> ParseSettings(std::string_view text, Settings* settings) {
  text.remove_prefix(ByteOrderMark(text).size());
  Settings read = *settings;
  std::map<std::string_view, size_t> given;  // name -> line number
  const std::vector<std::string_view> lines = Lines(text);
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string where = std::string(kSettingsFile) + " line " + std::to_string(i + 1) + ": ";
    if (Ignored(lines[i])) continue;
    const size_t equals = lines[i].find('=');
    // Tested before the name is looked up, so that a line without '=' gets its own message and not
    // one about an unknown setting with an empty name.
    if (equals == std::string_view::npos) {
      return where + "\"" + std::string(Trimmed(lines[i])) + "\" is not of the form name = value";
    }
    const std::string_view name = NameOf(lines[i]);
    const SettingRule* rule = RuleFor(name);
    if (rule == nullptr) return where + "unknown setting \"" + std::string(name) + "\"";
    if (auto [at, fresh] = given.emplace(rule->name, i + 1); !fresh) {
      return where + std::string(name) + " is set already on line " + std::to_string(at->second);
    }
    if (std::optional<std::string> refused =
            rule->store(Trimmed(lines[i].substr(equals + 1)), read)) {
      return where + std::string(name) + ": " + *refused;
    }
  }
  *settings = std::move(read);
  return {};
}

std::optional<std::string> ApplyEnvironment(const Lookup& lookup, Settings* settings) {
  Settings read = *settings;
  for (const SettingRule& rule : kRules) {
    if (rule.variable == nullptr) continue;
    const char* value = lookup(rule.variable);
    // A value of blanks alone passes this test and reaches the rule as empty text: the printer
    // rule takes it, the backups rule refuses it.
    if (value == nullptr || *value == '\0') continue;
    if (std::optional<std::string> refused = rule.store(Trimmed(value), read)) {
      return std::string(rule.variable) + ": " + *refused;
    }
  }
  *settings = std::move(read);
  return {};
}

std::optional<std::string> SettingsFromText(std::string_view text, const Lookup& lookup,
                                            Settings* settings) {
  if (text.size() > kMaxSettingsFileBytes) return TooLarge(text.size());
  Settings read;
  if (std::optional<std::string> refused = ParseSettings(text, &read)) return refused;
  // An empty std::function tests false, so a caller that passes nullptr gets the defaults and the
  // file alone.
  if (lookup) {
    if (std::optional<std::string> refused = ApplyEnvironment(lookup, &read)) return refused;
  }
  *settings = std::move(read);
  return {};
}

SettingsText ReadSettingsText(platform::File& file) {
  SettingsText read;
  uint64_t size = 0;
  if (file.Size(&size) != platform::IoStatus::kOk) {
    read.unreadable = true;
  } else if (size > kMaxSettingsFileBytes) {
    // The size is judged before the buffer is allocated, so an oversized file costs no memory.
    read.refused = TooLarge(size);
  } else {
    read.text.assign(static_cast<size_t>(size), '\0');
    read.unreadable =
        size > 0 && file.ReadAt(0, read.text.data(), read.text.size()) != platform::IoStatus::kOk;
  }
  // A failed read may leave the buffer zero-filled or partly filled; clearing it keeps that from
  // being taken for settings.
  if (read.unreadable) read.text.clear();
  return read;
}

std::optional<std::string> LoadSettings(platform::FileSystem& files, const Lookup& lookup,
                                        Settings* settings) {
  std::string text;
  std::unique_ptr<platform::File> file;
  const platform::IoStatus opened = files.OpenReadOnly(kSettingsFile, &file);
  if (opened == platform::IoStatus::kOk) {
    SettingsText read = ReadSettingsText(*file);
    if (read.refused) return read.refused;
    if (read.unreadable) {
      return std::string(kSettingsFile) + ": cannot be read: " + files.LastError();
    }
    // When the file is not found the text stays empty, and the defaults and the environment still
    // go through the same path below.
    text = std::move(read.text);
  } else if (opened != platform::IoStatus::kNotFound) {
    return std::string(kSettingsFile) + ": cannot be opened: " + files.LastError();
  }
  return SettingsFromText(text, lookup, settings);
}

std::string WithSetting(std::string_view text, std::string_view name, std::string_view value,
                        size_t at_least) {
  const std::string line = std::string(name) + " = " + std::string(value);
  // A byte-order mark stays where it is, before the first line.
  std::string out(ByteOrderMark(text));
  const size_t mark = out.size();
  text.remove_prefix(mark);
  bool replaced = false;
  size_t padding_at = std::string::npos;  // where blanks go to keep the length
  const std::vector<std::string_view> lines = Lines(text);
  for (size_t i = 0; i < lines.size(); ++i) {
    // True only for a final line that had no LF, so that copying does not add one.
    const bool last_without_end = i + 1 == lines.size() && !text.empty() && text.back() != '\n';
    // Only the first line that sets the name is replaced. Comment lines are skipped, so "#
    // clock_offset = 0" stays as it is.
    if (!replaced && !Ignored(lines[i]) && NameOf(lines[i]) == name) {
      out += line;
      // The padding goes before any CR, at the end of the value, where Trimmed drops it at the
      // next read.
      padding_at = out.size();
      // A line ended by CR LF keeps its CR.
      if (!lines[i].empty() && lines[i].back() == '\r') out += '\r';
      replaced = true;
    } else {
      out += lines[i];
    }
    if (!last_without_end) out += '\n';
  }
  if (!replaced) {
    // Without this LF the new setting would run on from an unfinished last line. Text that is
    // empty, or a byte-order mark alone, needs none.
    if (out.size() > mark && out.back() != '\n') out += '\n';
    out += line;
    padding_at = out.size();
    out += '\n';
  }
  // Replacing "clock_offset = 3600" by "clock_offset = 0" saves three bytes, so three blanks go in
  // after the 0.
  if (out.size() < at_least) out.insert(padding_at, at_least - out.size(), ' ');
  return out;
}

platform::IoStatus WriteClockOffset(platform::FileSystem& files, int64_t offset) {
  std::unique_ptr<platform::File> file;
  platform::IoStatus io = files.Open(kSettingsFile, &file);
  if (io == platform::IoStatus::kNotFound) io = files.Create(kSettingsFile, &file);
  if (io != platform::IoStatus::kOk) return io;
  // Read in full before anything is written, since the new text is made from the old.
  const SettingsText read = ReadSettingsText(*file);
  if (read.unreadable || read.refused) return platform::IoStatus::kError;
  const std::string& old_text = read.text;
  // Passing the old size makes the new text cover every old byte; otherwise the tail of the old
  // file would remain after a shorter text and be parsed as settings.
  const std::string text =
      WithSetting(old_text, "clock_offset", std::to_string(offset), old_text.size());
  io = file->WriteAt(0, text.data(), text.size());
  return io == platform::IoStatus::kOk ? file->Sync() : io;
}

std::optional<std::string> LoadShopSettings(platform::FileSystem& files,
                                            const std::string& shop_folder, Settings* settings) {
  Settings loaded;
  // The null lookup holds the environment back, so the printer seen below can only come from the
  // file or the default.
  if (std::optional<std::string> refused = LoadSettings(files, nullptr, &loaded)) return refused;
  const std::string& printer = loaded.printer;
  // A value starting with '|' or '/' is left alone, and so is the empty default. With shop folder
  // "shop", "out.txt" becomes "shop/out.txt".
  if (!printer.empty() && printer.front() != '|' && printer.front() != '/' && shop_folder != ".") {
    loaded.printer = shop_folder + "/" + printer;
  }
  // Must follow the prefixing above, or a relative QMK_PRINTER would be moved into the shop's
  // folder too.
  if (std::optional<std::string> refused = ApplyEnvironment(platform::EnvironmentValue, &loaded)) {
    return refused;
  }
  *settings = loaded;
  return std::nullopt;
}

}  // namespace qm::settings
