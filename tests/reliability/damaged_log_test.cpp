// A damaged QMKSTORE.LOG: the shop is killed after four sales of the scripted day, its log is
// damaged in one way of a table, and the next start of the program and quillmark-check (with and
// without --repair) are judged. A torn end (what a crash leaves) drops the last record alone;
// damage followed by whole records is refused by both, naming the records, and every byte of the
// folder stays as it was.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "headless_program.h"
#include "platform/file_system.h"
#include "platform/memory_file_system.h"
#include "process.h"
#include "scripted_day.h"
#include "shell/run.h"
#include "store/redo_log.h"

namespace qm::reliability {
namespace {

const char* const kShopFiles[] = {"QMKCNFG.DAT",  "QMKCUST.DAT",  "QMKCUST.KEY",
                                  "QMKINVN.DAT",  "QMKINVN1.KEY", "QMKINVN2.KEY",
                                  "QMKSTORE.LOG", "QMKSALES.DAT", "QMKRCPT.DAT"};

using Folder = std::map<std::string, std::string>;

// The shop's files as a kill leaves them at the wait for a key after the day's fourth sale.
const Folder& KilledAfterFourSales() {
  static const Folder folder = [] {
    size_t keys = 0;
    int sales = 0;
    for (const DayStep& step : ScriptedDay()) {
      keys += NamedKeys(step.keys).size();
      if (step.posts && ++sales == 4) break;
    }
    // One key more: the wait for it is the moment of the kill.
    std::vector<platform::Key> all = DayKeys();
    all.resize(keys + 1);
    platform::MemoryFileSystem memory;
    WriteSetUpConfig(memory);
    Folder killed;
    size_t waits = 0;
    HeadlessProgram program(memory);
    program.clock().Set(DayDate());
    program.OnKeyWait([&] {
      if (++waits != keys + 1) return;
      for (const char* name : kShopFiles) {
        if (std::optional<std::string> bytes = memory.Contents(name)) killed[name] = *bytes;
      }
    });
    static_cast<void>(program.Run(all));
    return killed;
  }();
  return folder;
}

// Where each record of a log begins, and where the last one ends (the last element).
std::vector<size_t> RecordBounds(const std::string& log) {
  std::vector<size_t> bounds = {store::kLogHeaderSize};
  const auto le = [&](size_t at, int n) {
    uint64_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(log[at + i]);
    return v;
  };
  const uint64_t salt = le(12, 4);
  for (size_t at = store::kLogHeaderSize; at + 28 <= log.size() && le(at, 4) == salt;) {
    at += le(at + 4, 4);
    bounds.push_back(at);
  }
  return bounds;
}

Folder Read(platform::FileSystem& files) {
  Folder folder;
  for (const char* name : kShopFiles) {
    std::string bytes;
    if (platform::ReadWhole(files, name, &bytes)) folder[name] = bytes;
  }
  return folder;
}

// One way of damaging the log: bounds are the records' starts and the end of the last one.
struct LogCase {
  const char* what;
  std::string (*damage)(std::string log, const std::vector<size_t>& bounds);
  // Damage: the first record named (0 for a torn end), and whether the header is named too.
  int first_unread;
  bool header;
  // A torn end: the records the next start writes back (counted from the end: 1 = all but the
  // last), and whether the checker warns of a last record cut short.
  int dropped;
  bool torn_warning;
};

std::string Flip(std::string log, size_t at) {
  log[at] = static_cast<char>(log[at] ^ 0x10);
  return log;
}

const LogCase kCases[] = {
    {"a byte flipped in the header",
     [](std::string log, const std::vector<size_t>&) { return Flip(log, 17); }, 1, true, 0, false},
    {"a byte flipped in the first record",
     [](std::string log, const std::vector<size_t>& b) { return Flip(log, b[0] + 300); }, 1, false,
     0, false},
    {"a byte flipped in a middle record",
     [](std::string log, const std::vector<size_t>& b) {
       return Flip(log, b[(b.size() - 1) / 2] + 40);
     },
     -1, false, 0, false},
    {"the CRC of a middle record flipped",
     [](std::string log, const std::vector<size_t>& b) {
       return Flip(log, b[(b.size() - 1) / 2 + 1] - 2);
     },
     -1, false, 0, false},
    {"a byte flipped in the last record",
     [](std::string log, const std::vector<size_t>& b) { return Flip(log, b[b.size() - 2] + 300); },
     0, false, 1, true},
    {"cut inside the last record",
     [](std::string log, const std::vector<size_t>& b) { return log.substr(0, b.back() - 100); }, 0,
     false, 1, true},
    {"cut at a boundary",
     [](std::string log, const std::vector<size_t>& b) { return log.substr(0, b[b.size() - 2]); },
     0, false, 1, false},
    {"garbage after the records",
     [](std::string log, const std::vector<size_t>& b) {
       log.resize(b.back());
       for (int i = 0; i < 4096; ++i) log.push_back(static_cast<char>((i * 37 + 11) % 251 + 1));
       return log;
     },
     0, false, 0, false},
};

TEST(DamagedLog, ATornEndDropsTheLastRecordAndDamageIsRefusedWithEveryByteKept) {
  const Folder& killed = KilledAfterFourSales();
  ASSERT_EQ(killed.count("QMKSTORE.LOG"), 1u);
  const std::vector<size_t> bounds = RecordBounds(killed.at("QMKSTORE.LOG"));
  const int records = static_cast<int>(bounds.size()) - 1;
  ASSERT_GE(records, 6) << "the day's changes and four sales, each a record";
  const int middle = static_cast<int>((bounds.size() - 1) / 2) + 1;
  for (const LogCase& c : kCases) {
    SCOPED_TRACE(c.what);
    const std::string folder = MakeFolder();
    std::unique_ptr<platform::FileSystem> files = platform::MakePosixFileSystem(folder);
    for (const auto& [name, bytes] : killed) {
      std::unique_ptr<platform::File> file;
      ASSERT_EQ(files->Create(name, &file), platform::IoStatus::kOk);
      const std::string written = name == "QMKSTORE.LOG" ? c.damage(bytes, bounds) : bytes;
      ASSERT_EQ(file->WriteAt(0, written.data(), written.size()), platform::IoStatus::kOk);
    }
    const Folder before = Read(*files);
    std::string output;
    const int checked = RunCommand(folder, {QMK_CHECK_TOOL}, &output);
    const int first = c.first_unread < 0 ? middle : c.first_unread;
    if (first > 0) {
      const std::string named = std::string("error: QMKSTORE.LOG: is damaged: ") +
                                (c.header ? "its header and " : "its ") + "records " +
                                std::to_string(first) + " to " + std::to_string(records) +
                                " cannot be read";
      EXPECT_EQ(checked, 1) << output;
      EXPECT_NE(output.find(named), std::string::npos) << output;
      EXPECT_NE(output.find("backups/"), std::string::npos) << output;
      EXPECT_EQ(RunCommand(folder, {QMK_CHECK_TOOL, "--repair"}, &output), 1) << output;
      EXPECT_NE(output.find("Nothing was repaired"), std::string::npos) << output;
      // The program names the log and the records, writes nothing and ends non-zero.
      HeadlessProgram program(*files);
      program.clock().Set(DayDate());
      EXPECT_EQ(program.Run(NamedKeysOf({"Enter", "Esc", "Alt-Q"})), shell::kExitFilesRefused);
      EXPECT_NE(program.Screen().find("QMKSTORE.LOG is damaged: its"), std::string::npos)
          << program.Screen();
      EXPECT_NE(program.Screen().find("backups/"), std::string::npos) << program.Screen();
      EXPECT_EQ(Read(*files), before) << "every byte of the folder stays";
    } else {
      EXPECT_EQ(checked, 0) << output;
      const bool warned = output.find("its last record (" + std::to_string(records) +
                                      ") is cut short") != std::string::npos;
      EXPECT_EQ(warned, c.torn_warning) << output;
      const int64_t kept = records - c.dropped;
      EXPECT_EQ(store::InspectLog(*files).transactions, kept);
      HeadlessProgram program(*files);
      program.clock().Set(DayDate());
      EXPECT_EQ(program.Run(NamedKeysOf({"Esc", "Alt-Q"})), shell::kExitQuit) << program.Screen();
      EXPECT_EQ(RunCommand(folder, {QMK_CHECK_TOOL}, &output), 0) << output;
    }
    RemoveFolder(folder);
  }
}

TEST(DamagedLog, ALogThatCannotBeOpenedIsAnErrorAndStopsTheStart) {
  struct Case {
    const char* what;
    void (*put)(const std::string& path);
  };
  const Case cases[] = {
      {"a folder in its place", [](const std::string& path) { ::mkdir(path.c_str(), 0755); }},
      {"a symbolic link to nothing",
       [](const std::string& path) { ASSERT_EQ(::symlink("nowhere", path.c_str()), 0); }},
      {"no permission to read it",
       [](const std::string& path) {
         ASSERT_EQ(::close(::open(path.c_str(), O_CREAT | O_WRONLY, 0000)), 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Whoever may read every file anyway is not refused one.
    if (std::string(c.what) == "no permission to read it" && ::geteuid() == 0) continue;
    const std::string folder = MakeFolder();
    std::unique_ptr<platform::FileSystem> files = platform::MakePosixFileSystem(folder);
    for (const auto& [name, bytes] : KilledAfterFourSales()) {
      if (name == "QMKSTORE.LOG") continue;
      std::unique_ptr<platform::File> file;
      ASSERT_EQ(files->Create(name, &file), platform::IoStatus::kOk);
      ASSERT_EQ(file->WriteAt(0, bytes.data(), bytes.size()), platform::IoStatus::kOk);
    }
    c.put(folder + "/QMKSTORE.LOG");
    std::string output;
    EXPECT_EQ(RunCommand(folder, {QMK_CHECK_TOOL}, &output), 1) << output;
    EXPECT_NE(output.find("error: QMKSTORE.LOG: cannot be read"), std::string::npos) << output;
    const Folder before = Read(*files);
    HeadlessProgram program(*files);
    program.clock().Set(DayDate());
    EXPECT_NE(program.Run(NamedKeysOf({"Enter", "Enter", "Esc", "Alt-Q"})), shell::kExitQuit);
    EXPECT_EQ(Read(*files), before);
    RemoveFolder(folder);
  }
}

}  // namespace
}  // namespace qm::reliability
