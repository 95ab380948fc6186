// quillmark-backup and quillmark-restore as the shop's owner runs them: the standard options, a
// backup taken and put back, and the refusals (the shop in use, a damaged backup, a wrong command
// line) that write nothing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "backup_shop.h"
#include "platform/shop_lock.h"

namespace qm::backup::testing {
namespace {

using closing::testing::ClosingShop;

// Status stays -1 unless the shell ended normally, so a run that was cut off cannot match an
// expected exit code of 0, 1, 2 or 4.
struct Ran {
  int status = -1;
  std::string out;
  std::string err;
};

class ToolsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FillShop(shop);
    shop.Run();
  }
  // Runs the command line in the shop's folder.
  Ran Run(const std::string& tool, const std::string& args) {
    const std::string out = output.path() + "/out";
    const std::string err = output.path() + "/err";
    const std::string line = "cd '" + shop.folder() + "' && '" + tool + "' " + args +
                             " </dev/null >'" + out + "' 2>'" + err + "'";
    const int status = std::system(line.c_str());
    Ran ran;
    ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    ran.out = Read(out);
    ran.err = Read(err);
    return ran;
  }
  // Takes a backup by hand while the shop's quillmark.conf holds `settings`, then removes the
  // shop's quillmark.conf; the backup's folder (relative to the shop's), empty when not taken.
  std::string BackupWithSettings(const std::string& settings) {
    std::ofstream(shop.folder() + "/quillmark.conf") << settings;
    const Ran ran = Run(QMK_BACKUP_TOOL, "");
    std::filesystem::remove(shop.folder() + "/quillmark.conf");
    return ran.status == 0 ? ran.out.substr(0, ran.out.find('\n')) : "";
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }

  ClosingShop shop;
  TemporaryFolder output;
};

TEST_F(ToolsTest, HelpVersionAndWrongLinesTouchNothing) {
  struct Case {
    const char* tool;
    const char* args;
    int status;
    const char* said;  // in the output or the errors
  };
  // Status 2 goes with a command line that is wrong in itself, and status 1 with a well-formed one
  // that cannot be carried out, such as a backup folder that does not exist.
  const Case cases[] = {
      {QMK_BACKUP_TOOL, "--help", 0, "usage: quillmark-backup"},
      {QMK_RESTORE_TOOL, "--help", 0, "usage: quillmark-restore"},
      {QMK_BACKUP_TOOL, "--version", 0, "quillmark-backup "},
      {QMK_BACKUP_TOOL, "--fast", 2, "--fast"},
      {QMK_BACKUP_TOOL, "--to", 2, "--to needs a value"},
      {QMK_BACKUP_TOOL, ". other", 2, "one shop folder only"},
      {QMK_RESTORE_TOOL, "", 2, "which backup?"},
      {QMK_RESTORE_TOOL, "--shop", 2, "--shop needs the shop's folder"},
      {QMK_RESTORE_TOOL, "backups/x --shop", 2, "--shop needs the shop's folder"},
      {QMK_RESTORE_TOOL, "no-such-backup", 1, "no-such-backup is not a folder"},
      {QMK_BACKUP_TOOL, "--to /nonexistent/place/backups", 1, "no backup was taken"},
  };
  const std::map<std::string, std::string> before = Snapshot(shop.folder());
  for (const Case& c : cases) {
    const Ran ran = Run(c.tool, c.args);
    EXPECT_EQ(ran.status, c.status) << c.args << "\n" << ran.err;
    // Both streams are searched together, so a case does not fix which of them carries the text.
    EXPECT_NE((ran.out + ran.err).find(c.said), std::string::npos) << c.args << "\n" << ran.err;
    EXPECT_EQ(Snapshot(shop.folder()), before) << c.args;
  }
}

TEST_F(ToolsTest, ABackupTakenAndPutBack) {
  Ran ran = Run(QMK_BACKUP_TOOL, "");
  ASSERT_EQ(ran.status, 0) << ran.err;
  // The first line printed is the backup's folder. It is relative to the shop's folder, where Run
  // starts the tool, so it is prefixed for Snapshot below but handed to the restore as it stands.
  const std::string backup = ran.out.substr(0, ran.out.find('\n'));
  EXPECT_NE(backup.find("./backups/"), std::string::npos) << backup;
  EXPECT_NE(backup.find("-by-hand"), std::string::npos) << backup;
  const std::map<std::string, std::string> backed_up = Snapshot(shop.folder() + "/" + backup);
  EXPECT_EQ(backed_up.count("QMKCNFG.DAT"), 1u);

  // Into another folder with --to and --shop, from elsewhere.
  ran = Run(QMK_BACKUP_TOOL, "--to '" + output.path() + "/kept' --shop '" + shop.folder() + "'");
  ASSERT_EQ(ran.status, 0) << ran.err;
  // Searching backwards from position 0 can match only at the start, so this checks that the path
  // begins with the --to folder.
  EXPECT_EQ(ran.out.rfind(output.path() + "/kept/", 0), 0u) << ran.out;

  // The shop changes; the restore puts the backup back and keeps the changed files aside.
  shop.Type("F6", "Y", "P", "D", "C");
  shop.Run();
  // Read before the restore overwrites it, to be compared with the copy that the restore sets
  // aside.
  const std::string cleared = Read(shop.folder() + "/QMKCNFG.DAT");
  ran = Run(QMK_RESTORE_TOOL, "'" + backup + "'");
  ASSERT_EQ(ran.status, 0) << ran.err;
  EXPECT_NE(ran.out.find("is restored"), std::string::npos);
  EXPECT_EQ(Read(shop.folder() + "/QMKCNFG.DAT"), backed_up.at("QMKCNFG.DAT"));
  std::vector<std::string> aside;
  for (const std::string& name : Entries(shop.folder())) {
    if (name.rfind("replaced-", 0) == 0) aside.push_back(name);
  }
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(Read(shop.folder() + "/" + aside[0] + "/QMKCNFG.DAT"), cleared);
  EXPECT_EQ(shop.CheckFiles(), "");
}

TEST_F(ToolsTest, RestoreRefusesWhileTheProgramRunsBackupReadsAViewAndADamagedBackupIsRefused) {
  Ran ran = Run(QMK_BACKUP_TOOL, "");
  ASSERT_EQ(ran.status, 0) << ran.err;
  const std::string backup = ran.out.substr(0, ran.out.find('\n'));
  const std::map<std::string, std::string> before = Snapshot(shop.folder());
  {
    // Held by a process that is none of the shop's commands: the program, as the tools see it.
    platform::ShopLock::Result held = platform::ShopLock::Acquire(shop.folder());
    ASSERT_EQ(held.outcome, platform::ShopLock::Outcome::kLocked);
    ran = Run(QMK_RESTORE_TOOL, backup);
    EXPECT_EQ(ran.status, 4);
    EXPECT_NE(ran.err.find("nothing was done: end the program first."), std::string::npos)
        << ran.err;
    EXPECT_EQ(Snapshot(shop.folder()), before);
    // The backup reads a view of the files instead, and writes only its own folder.
    ran = Run(QMK_BACKUP_TOOL, "--to " + output.path() + "/beside");
    EXPECT_EQ(ran.status, 0) << ran.err;
    EXPECT_EQ(ran.out.rfind(output.path() + "/beside/", 0), 0u) << ran.out;
    EXPECT_EQ(Snapshot(shop.folder()), before);
  }
  std::filesystem::resize_file(
      shop.folder() + "/" + backup + "/" + backup.substr(backup.rfind('/') + 1) + ".QMP", 10);
  const std::map<std::string, std::string> damaged = Snapshot(shop.folder());
  ran = Run(QMK_RESTORE_TOOL, backup);
  EXPECT_EQ(ran.status, 1);
  EXPECT_NE(ran.err.find("is damaged; nothing was changed"), std::string::npos) << ran.err;
  EXPECT_EQ(Snapshot(shop.folder()), damaged);
}

TEST_F(ToolsTest, ABackupByHandGoesWhereTheShopsSettingsSay) {
  {
    // The inner block closes the stream, which puts the settings on file before the tool reads
    // them.
    std::ofstream conf(shop.folder() + "/quillmark.conf");
    conf << "backups = " << output.path() << "/stick\nbackups_keep = 1\n";
  }
  Ran ran = Run(QMK_BACKUP_TOOL, "");
  ASSERT_EQ(ran.status, 0) << ran.err;
  EXPECT_EQ(ran.out.rfind(output.path() + "/stick/", 0), 0u) << ran.out;
  ran = Run(QMK_BACKUP_TOOL, "");
  ASSERT_EQ(ran.status, 0) << ran.err;
  // backups_keep = 1: only the newest is left.
  std::vector<std::string> kept;
  for (const std::string& name : Entries(output.path() + "/stick")) {
    if (name.find("-by-hand") != std::string::npos) kept.push_back(name);
  }
  EXPECT_EQ(kept.size(), 1u);

  // A setting the program would refuse stops the backup too, naming its line.
  {
    std::ofstream conf(shop.folder() + "/quillmark.conf");
    conf << "backups_keep = many\n";
  }
  ran = Run(QMK_BACKUP_TOOL, "");
  EXPECT_EQ(ran.status, 1);
  EXPECT_NE(ran.err.find("quillmark.conf line 1"), std::string::npos) << ran.err;
}

TEST_F(ToolsTest, ARestoreTakesAPrintCommandOnlyWhenToldAndFollowsNoLink) {
  const std::string backup = BackupWithSettings("printer = |sh -c \"touch pwned\"\n");
  ASSERT_NE(backup, "");
  Ran ran;
  const std::map<std::string, std::string> before = Snapshot(shop.folder());

  // No terminal to ask on: refused, saying how to take it.
  ran = Run(QMK_RESTORE_TOOL, "'" + backup + "'");
  EXPECT_EQ(ran.status, 1);
  EXPECT_NE(ran.err.find("sets the print command \"|sh -c \"touch pwned\"\""), std::string::npos)
      << ran.err;
  EXPECT_NE(ran.err.find("--accept-printer-command"), std::string::npos) << ran.err;
  EXPECT_EQ(Snapshot(shop.folder()), before);

  ran = Run(QMK_RESTORE_TOOL, "--accept-printer-command '" + backup + "'");
  EXPECT_EQ(ran.status, 0) << ran.err;
  EXPECT_EQ(Read(shop.folder() + "/quillmark.conf"), "printer = |sh -c \"touch pwned\"\n");
  EXPECT_FALSE(std::filesystem::exists(shop.folder() + "/pwned"));

  // The backup's settings a link to a secret elsewhere: refused, the secret neither copied nor
  // shown.
  const std::string secret = output.path() + "/shadow";
  std::ofstream(secret) << "root:secret-hash:19000\n";
  std::filesystem::remove(shop.folder() + "/" + backup + "/quillmark.conf");
  std::filesystem::create_symlink(secret, shop.folder() + "/" + backup + "/quillmark.conf");
  const std::map<std::string, std::string> linked = Snapshot(shop.folder());
  ran = Run(QMK_RESTORE_TOOL, "--accept-printer-command '" + backup + "'");
  EXPECT_EQ(ran.status, 1);
  EXPECT_NE(ran.err.find("quillmark.conf is a symbolic link"), std::string::npos) << ran.err;
  EXPECT_EQ((ran.out + ran.err).find("secret-hash"), std::string::npos) << ran.err;
  EXPECT_EQ(Snapshot(shop.folder()), linked);
}

// Runs the restore of `backup` in the shop's folder on a terminal of its own, answering `answer`
// once it asks; what it showed on the terminal and its exit status.
Ran RestoreOnATerminal(const std::string& folder, const std::string& backup,
                       const std::string& answer) {
  Ran ran;
  int terminal = -1;
  const pid_t pid = ::forkpty(&terminal, nullptr, nullptr, nullptr);
  if (pid == 0) {
    if (::chdir(folder.c_str()) != 0) ::_exit(99);
    ::execl(QMK_RESTORE_TOOL, QMK_RESTORE_TOOL, backup.c_str(), static_cast<char*>(nullptr));
    ::_exit(99);
  }
  if (pid < 0) return ran;
  bool answered = false;
  char buffer[4096];
  for (ssize_t n; (n = ::read(terminal, buffer, sizeof buffer)) > 0;) {
    ran.out.append(buffer, static_cast<size_t>(n));
    if (!answered && ran.out.find("Type yes to go on: ") != std::string::npos) {
      const std::string line = answer + "\n";
      static_cast<void>(::write(terminal, line.data(), line.size()));
      answered = true;
    }
  }
  ::close(terminal);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return ran;
}

TEST_F(ToolsTest, OnATerminalTheRestoreShowsTheBackupsPrintCommandAndAsks) {
  const std::string backup = BackupWithSettings("printer = |lp -d Office \x1b[31m\n");
  ASSERT_NE(backup, "");
  Ran ran;
  const std::map<std::string, std::string> before = Snapshot(shop.folder());

  ran = RestoreOnATerminal(shop.folder(), backup, "no");
  EXPECT_EQ(ran.status, 1) << ran.out;
  EXPECT_NE(ran.out.find("printer = |lp -d Office \\x1b[31m"), std::string::npos) << ran.out;
  EXPECT_EQ(ran.out.find('\x1b'), std::string::npos) << ran.out;
  EXPECT_EQ(Snapshot(shop.folder()), before);

  ran = RestoreOnATerminal(shop.folder(), backup, "yes");
  EXPECT_EQ(ran.status, 0) << ran.out;
  EXPECT_NE(ran.out.find("is restored"), std::string::npos) << ran.out;
  EXPECT_EQ(Read(shop.folder() + "/quillmark.conf"), "printer = |lp -d Office \x1b[31m\n");
}

// A process that holds the shop's lock as the commands take it (an flock on the folder) under
// the name `name`, until it is ended.
class LockHolder {
 public:
  LockHolder(const std::string& folder, const char* name) {
    int ready[2];
    if (::pipe2(ready, O_CLOEXEC) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      // The lock's descriptor stays open across the exec; the pipe closes, telling the parent.
      const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
      if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) ::_exit(1);
      ::execl("/bin/sleep", name, "60", static_cast<char*>(nullptr));
      ::_exit(1);
    }
    ::close(ready[1]);
    char byte;
    static_cast<void>(::read(ready[0], &byte, 1));  // returns at the exec
    ::close(ready[0]);
  }
  ~LockHolder() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;
  int pid() const { return pid_; }

 private:
  int pid_ = -1;
};

TEST_F(ToolsTest, AShopHeldByACommandNamesThatCommand) {
  const std::map<std::string, std::string> before = Snapshot(shop.folder());
  {
    LockHolder holder(shop.folder(), "quillmark-restore");
    ASSERT_GT(holder.pid(), 0);
    const Ran ran = Run(QMK_BACKUP_TOOL, "");
    EXPECT_EQ(ran.status, 4);
    EXPECT_NE(ran.err.find("are in use by quillmark-restore (process " +
                           std::to_string(holder.pid()) + "). Start again once it has finished."),
              std::string::npos)
        << ran.err;
    EXPECT_EQ(ran.err.find("Alt-Q"), std::string::npos) << ran.err;
    EXPECT_EQ(ran.err.find("end the program"), std::string::npos) << ran.err;
  }
  {
    // The program itself (any other name) is still the copy to quit.
    LockHolder holder(shop.folder(), "quillmark");
    const Ran ran = Run(QMK_RESTORE_TOOL, "backups");
    EXPECT_EQ(ran.status, 4);
    EXPECT_NE(ran.err.find("in use by another copy of the program (process " +
                           std::to_string(holder.pid()) + "). End that copy first (Alt-Q"),
              std::string::npos)
        << ran.err;
  }
  EXPECT_EQ(Snapshot(shop.folder()), before);
}

}  // namespace
}  // namespace qm::backup::testing
