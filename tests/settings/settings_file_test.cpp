// quillmark.conf: each setting read, the environment over the file, refusals that name their
// line, and the rewriting of one setting that keeps the owner's lines.
#include "settings/settings_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <string>

#include "platform/memory_file_system.h"

namespace qm::settings {
namespace {

// Makes the named file hold exactly `text`.
bool PutFile(platform::FileSystem& files, const std::string& name, const std::string& text) {
  // Removed first, because writing from offset 0 would leave the tail of a longer old text in
  // place.
  if (files.Exists(name)) {
    EXPECT_EQ(files.Remove(name), platform::IoStatus::kOk);
  }
  std::unique_ptr<platform::File> file;
  // The order matters: file is set only by a successful Create, and && skips the write otherwise.
  return files.Create(name, &file) == platform::IoStatus::kOk &&
         file->WriteAt(0, text.data(), text.size()) == platform::IoStatus::kOk;
}

// For texts that must be accepted. ParseSettings returns the reason for a refusal, or nullopt when
// it took the text; the text is printed on failure because many rows come through here.
Settings Read(const std::string& text) {
  Settings settings;
  const std::optional<std::string> refused = ParseSettings(text, &settings);
  EXPECT_EQ(refused, std::nullopt) << text;
  return settings;
}

TEST(SettingsFile, EachSettingIsRead) {
  // The settings differ in type, so each row carries a predicate instead of an expected value.
  struct Case {
    const char* text;
    std::function<bool(const Settings&)> holds;
  };
  // Besides the values, the rows fix what the parser tolerates: no newline at the end, CR LF line
  // ends, no blanks around the equals sign, blanks after the value, a plus sign, indented comments
  // and a leading byte-order mark. A blank inside a value is kept, as in "/srv/shop backups". The
  // two limits are tried at the highest number allowed.
  const Case cases[] = {
      {"printer = |lp -d front\n", [](const Settings& s) { return s.printer == "|lp -d front"; }},
      {"printer = /dev/usb/lp0", [](const Settings& s) { return s.printer == "/dev/usb/lp0"; }},
      {"printer =\n", [](const Settings& s) { return s.printer.empty(); }},
      {"print_format = text\n",
       [](const Settings& s) { return s.print_format == platform::PrintFormat::kText; }},
      {"print_format=raw\n",
       [](const Settings& s) { return s.print_format == platform::PrintFormat::kRaw; }},
      {"backups = /srv/shop backups\n",
       [](const Settings& s) { return s.backups == "/srv/shop backups"; }},
      {"backups_keep = 7\n", [](const Settings& s) { return s.backups_keep == 7; }},
      {"item_limit = 20000\n", [](const Settings& s) { return s.item_limit == 20000; }},
      {"item_limit = 262140\n", [](const Settings& s) { return s.item_limit == kMostItems; }},
      {"customer_limit = 3000\r\n", [](const Settings& s) { return s.customer_limit == 3000; }},
      {"customer_limit = 393210\n",
       [](const Settings& s) { return s.customer_limit == kMostCustomers; }},
      {"clock_offset = -86400\n", [](const Settings& s) { return s.clock_offset == -86400; }},
      {"text_page_lines = 60\n", [](const Settings& s) { return s.text_page_lines == 60; }},
      {"\xEF\xBB\xBFprinter = |lp\n", [](const Settings& s) { return s.printer == "|lp"; }},
      {"  # a comment\n\n\t\nclock_offset = +60  \n",
       [](const Settings& s) { return s.clock_offset == 60; }},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(c.holds(Read(c.text))) << c.text;
  }
}

TEST(SettingsFile, AMissingFileMeansEveryDefault) {
  platform::MemoryFileSystem files;
  Settings settings;
  settings.item_limit = 5;  // overwritten: a load starts from the defaults
  // A null lookup leaves the environment out, so the result does not depend on the machine running
  // the test.
  EXPECT_EQ(LoadSettings(files, nullptr, &settings), std::nullopt);
  EXPECT_EQ(settings.printer, "");
  EXPECT_EQ(settings.print_format, platform::PrintFormat::kRaw);
  EXPECT_EQ(settings.backups, "backups");
  EXPECT_EQ(settings.backups_keep, 60);
  EXPECT_EQ(settings.item_limit, 1001);
  EXPECT_EQ(settings.customer_limit, 501);
  // No offset is distinct from an offset of 0, so the field is an optional.
  EXPECT_EQ(settings.clock_offset, std::nullopt);
}

TEST(SettingsFile, TheEnvironmentOverridesTheFile) {
  platform::MemoryFileSystem files;
  // Every value here differs from the one in the environment, so each check below shows which
  // source won.
  const std::string text =
      "printer = LPT1.TXT\nprint_format = raw\nbackups = old\nbackups_keep = 3\n"
      "item_limit = 10\ncustomer_limit = 10\n";
  ASSERT_TRUE(PutFile(files, kSettingsFile, text));
  const std::map<std::string, std::string> environment = {
      {"QMK_PRINTER", "|lp"},      {"QMK_PRINT_FORMAT", "text"}, {"QMK_BACKUPS", "/mnt/usb"},
      {"QMK_BACKUPS_KEEP", "9"},   {"QMK_ITEM_LIMIT", "5000"},   {"QMK_CUSTOMER_LIMIT", ""},
      {"QMK_CLOCK_OFFSET", "100"},  // no such variable: F7 alone sets the offset
  };
  // Follows the contract of getenv: a pointer to the value, or null when the variable is unset.
  // The pointers stay valid because the map outlives the load.
  const Lookup lookup = [&](const char* name) -> const char* {
    auto at = environment.find(name);
    return at == environment.end() ? nullptr : at->second.c_str();
  };
  Settings settings;
  ASSERT_EQ(LoadSettings(files, lookup, &settings), std::nullopt);
  EXPECT_EQ(settings.printer, "|lp");
  EXPECT_EQ(settings.print_format, platform::PrintFormat::kText);
  EXPECT_EQ(settings.backups, "/mnt/usb");
  EXPECT_EQ(settings.backups_keep, 9);
  EXPECT_EQ(settings.item_limit, 5000);
  EXPECT_EQ(settings.customer_limit, 10);  // an empty variable counts as unset
  EXPECT_EQ(settings.clock_offset, std::nullopt);
}

TEST(SettingsFile, AShopsRelativePrinterFileIsInItsFolderAndQmkPrinterChoosesTheBinding) {
  platform::MemoryFileSystem files;
  ASSERT_TRUE(PutFile(files, kSettingsFile, "printer = receipts.txt\n"));
  // LoadShopSettings takes no lookup and reads the real process environment, so the test has to
  // change that and put it back at the end.
  const char* saved = std::getenv("QMK_PRINTER");
  // Copied at once, since setenv and unsetenv may invalidate the pointer getenv returned.
  // Afterwards saved only tells whether the variable was set.
  const std::string previous = saved ? saved : "";
  ::unsetenv("QMK_PRINTER");
  Settings settings;
  ASSERT_EQ(LoadShopSettings(files, "/srv/shop", &settings), std::nullopt);
  EXPECT_EQ(settings.printer, "/srv/shop/receipts.txt");
  // For the current folder the name stays as written, with no "./" in front.
  ASSERT_EQ(LoadShopSettings(files, ".", &settings), std::nullopt);
  EXPECT_EQ(settings.printer, "receipts.txt");
  // The environment's binding is taken as the shell gave it.
  ::setenv("QMK_PRINTER", "env.prn", 1);
  ASSERT_EQ(LoadShopSettings(files, "/srv/shop", &settings), std::nullopt);
  EXPECT_EQ(settings.printer, "env.prn");
  // A variable that was unset must be unset again, not set to an empty string.
  if (saved) {
    ::setenv("QMK_PRINTER", previous.c_str(), 1);
  } else {
    ::unsetenv("QMK_PRINTER");
  }
}

TEST(SettingsFile, ABadEnvironmentValueNamesTheVariable) {
  Settings settings;
  const Lookup lookup = [](const char* name) -> const char* {
    return std::string(name) == "QMK_PRINT_FORMAT" ? "pdf" : nullptr;
  };
  // The refusal starts with the variable's name where one from the file starts with the file name
  // and line number.
  EXPECT_EQ(ApplyEnvironment(lookup, &settings),
            "QMK_PRINT_FORMAT: \"pdf\" is neither raw nor text");
  EXPECT_EQ(settings.print_format, platform::PrintFormat::kRaw);
}

TEST(SettingsFile, AMalformedLineIsRefusedByItsNumberAndNothingIsTaken) {
  struct Case {
    const char* text;
    const char* refusal;
  };
  const Case cases[] = {
      {"printr = x\n", "quillmark.conf line 1: unknown setting \"printr\""},
      {"# shop\n\nprinter\n", "quillmark.conf line 3: \"printer\" is not of the form name = value"},
      {"item_limit = many\n",
       "quillmark.conf line 1: item_limit: \"many\" is not a whole number from 1 to 262140"},
      {"item_limit = 0\n",
       "quillmark.conf line 1: item_limit: \"0\" is not a whole number from 1 to 262140"},
      {"customer_limit = 393211\n",
       "quillmark.conf line 1: customer_limit: \"393211\" is not a whole number from 1 to 393210"},
      {"backups_keep = 2.5\n",
       "quillmark.conf line 1: backups_keep: \"2.5\" is not a whole number from 1 to 100000"},
      {"print_format = TEXT\n",
       "quillmark.conf line 1: print_format: \"TEXT\" is neither raw nor text"},
      {"backups =\n", "quillmark.conf line 1: backups: the backups folder has no name"},
      {"clock_offset = 1e9\n",
       "quillmark.conf line 1: clock_offset: \"1e9\" is not a whole number from -3155760000 to "
       "3155760000"},
      {"item_limit = 5\nitem_limit = 6\n",
       "quillmark.conf line 2: item_limit is set already on line 1"},
      {"= 5\n", "quillmark.conf line 1: unknown setting \"\""},
      {"text_page_lines = 0\n",
       "quillmark.conf line 1: text_page_lines: \"0\" is not a whole number from 1 to 1000"},
  };
  for (const Case& c : cases) {
    Settings settings;
    // 42 and 77 are neither defaults nor values in the rows, so a reset to the defaults would show
    // as well as a value taken over. In the row that sets item_limit twice the first line is
    // valid, yet 77 must remain: nothing may be stored before the whole text has passed.
    settings.backups_keep = 42;
    settings.item_limit = 77;
    EXPECT_EQ(ParseSettings(c.text, &settings), c.refusal) << c.text;
    EXPECT_EQ(settings.backups_keep, 42);
    EXPECT_EQ(settings.item_limit, 77);
  }
}

TEST(SettingsFile, SettingOneValueKeepsEveryOtherLineAsWritten) {
  struct Case {
    const char* before;
    const char* after;
  };
  // A setting not yet there is added at the end, after a newline if the last line lacks one. One
  // already there is replaced on its own line, losing its indentation and odd spacing but keeping
  // its CR LF. A commented-out setting does not count as present.
  const Case cases[] = {
      {"", "clock_offset = 30\n"},
      {"# Quill Books\nprinter = |lp\n", "# Quill Books\nprinter = |lp\nclock_offset = 30\n"},
      {"printer = |lp", "printer = |lp\nclock_offset = 30\n"},
      {"# clock_offset = 1\n  clock_offset=  -5 \nitem_limit = 9\n",
       "# clock_offset = 1\nclock_offset = 30\nitem_limit = 9\n"},
      {"clock_offset = 1\r\nprinter = x\r\n", "clock_offset = 30\r\nprinter = x\r\n"},
      // An editor's byte-order mark stays before the first line, which is still replaced.
      {"\xEF\xBB\xBF"
       "clock_offset = 1\n",
       "\xEF\xBB\xBF"
       "clock_offset = 30\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WithSetting(c.before, "clock_offset", "30"), c.after) << c.before;
    // The rewritten text must also be readable, so that a saved offset survives the next load.
    EXPECT_EQ(Read(c.after).clock_offset, 30);
  }
}

TEST(SettingsFile, ARewriteNeverShrinksTheFile) {
  const std::string before = "clock_offset = -1234567\n# end\n";
  // The last argument is the least size of the result. The old line has 23 characters and
  // "clock_offset = 0" has 16, so 7 blanks fill it up and "# end" keeps its position. The parser
  // ignores blanks after a value, so the padding does no harm.
  const std::string after = WithSetting(before, "clock_offset", "0", before.size());
  EXPECT_EQ(after, "clock_offset = 0       \n# end\n");
  EXPECT_EQ(Read(after).clock_offset, 0);
}

TEST(SettingsFile, TheClockOffsetIsWrittenIntoTheFile) {
  platform::MemoryFileSystem files;
  // There is no file yet, so this call has to create it. PutFile then replaces it with one that
  // has a comment to preserve.
  ASSERT_EQ(WriteClockOffset(files, -3600), platform::IoStatus::kOk);
  ASSERT_TRUE(PutFile(files, kSettingsFile, "# mine\nclock_offset = -3600\n"));
  ASSERT_EQ(WriteClockOffset(files, 7200), platform::IoStatus::kOk);
  std::string text;
  ASSERT_TRUE(platform::ReadWhole(files, kSettingsFile, &text));
  // 7200 is one character shorter than -3600, hence the single blank: the file keeps its length
  // here too.
  EXPECT_EQ(text, "# mine\nclock_offset = 7200 \n");
}

}  // namespace
}  // namespace qm::settings
