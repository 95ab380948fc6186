// What a backup folder or a shop folder may hold that is not the shop's own plain file (a link to
// a secret elsewhere, a FIFO, a socket, a device, a folder), a print command a backup brings in,
// and the permissions of the copies: a restore or a backup reads only plain files, refuses the
// rest by name and writes nothing then; the copies keep their files' permissions.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include "backup/backup.h"
#include "backup/backup_files.h"
#include "backup/restore.h"
#include "backup_shop.h"

namespace qm::backup::testing {
namespace {

using closing::testing::ClosingShop;

const platform::DateTime kMoment{2024, 3, 15, 10, 30, 0};
constexpr const char* kSecret = "root:$6$secret-hash:19000:0:99999:7:::\n";

std::string TextOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

uint32_t PermissionsOf(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 ? (info.st_mode & 0777) : 07777;
}

// Puts a unix socket at path (bound, then its descriptor closed; the name stays).
bool MakeSocket(const std::string& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (fd < 0 || path.size() >= sizeof(address.sun_path)) return false;
  path.copy(address.sun_path, path.size());
  const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
  ::close(fd);
  return bound;
}

class ForeignEntriesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FillShop(shop);
    shop.Run();
    std::ofstream(elsewhere.path() + "/shadow") << kSecret;
  }
  BackupResult Take() {
    return TakeBackup(platform::RealFolders(), shop.folder(), shop.files(),
                      {elsewhere.path() + "/backups", 60}, Reason::kByHand, kMoment);
  }
  RestoreResult Restore(const std::string& backup, const AcceptPrintCommands& accept = nullptr) {
    return RestoreBackup(platform::RealFolders(), backup, shop.folder(), kMoment, accept);
  }
  std::string Secret() const { return elsewhere.path() + "/shadow"; }

  ClosingShop shop;
  TemporaryFolder elsewhere;  // the backups, and a secret file outside both folders
};

// Each way a name in a folder can be something other than a plain file of that folder.
struct Foreign {
  const char* file;
  const char* is;  // what the refusal calls it
  std::function<bool(const std::string& path, const std::string& secret)> make;
};

const Foreign kForeign[] = {
    {"quillmark.conf", "a symbolic link",
     [](const std::string& path, const std::string& secret) {
       return ::symlink(secret.c_str(), path.c_str()) == 0;
     }},
    // Even a link to a file beside it is not that file's own copy.
    {"QMKCUST.KEY", "a symbolic link",
     [](const std::string& path, const std::string&) {
       return ::symlink("QMKCUST.DAT", path.c_str()) == 0;
     }},
    {"QMKSALES.DAT", "a FIFO",
     [](const std::string& path, const std::string&) { return ::mkfifo(path.c_str(), 0644) == 0; }},
    {"QMKRCPT.DAT", "a socket",
     [](const std::string& path, const std::string&) { return MakeSocket(path); }},
    {"QMKSTORE.LOG", "a folder",
     [](const std::string& path, const std::string&) { return ::mkdir(path.c_str(), 0755) == 0; }},
    // The null device's numbers; only where the test may make device nodes.
    {"QMKINVN2.KEY", "a device",
     [](const std::string& path, const std::string&) {
       return ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
     }},
};

TEST_F(ForeignEntriesTest, ARestoreRefusesABackupHoldingAnythingButPlainFilesAndWritesNothing) {
  for (const Foreign& foreign : kForeign) {
    const BackupResult taken = Take();
    ASSERT_TRUE(taken.taken) << taken.problem;
    const std::string path = taken.path + "/" + foreign.file;
    std::filesystem::remove(path);
    if (!foreign.make(path, Secret())) {
      std::filesystem::remove_all(taken.path);
      continue;  // a device node needs the right to make one
    }
    const std::map<std::string, std::string> before = Snapshot(shop.folder());
    const std::vector<std::string> entries = Entries(shop.folder());
    const RestoreResult result = Restore(taken.path);
    EXPECT_FALSE(result.restored) << foreign.file;
    EXPECT_NE(result.problem.find(std::string(foreign.file) + " is " + foreign.is),
              std::string::npos)
        << result.problem;
    EXPECT_NE(result.problem.find("nothing was changed"), std::string::npos) << result.problem;
    EXPECT_EQ(result.problem.find("secret-hash"), std::string::npos) << result.problem;
    EXPECT_EQ(Snapshot(shop.folder()), before) << foreign.file;
    EXPECT_EQ(Entries(shop.folder()), entries) << foreign.file;  // no replaced- folder either
    std::filesystem::remove_all(taken.path);
  }
}

TEST_F(ForeignEntriesTest, ABackupFollowsNoLinkOutOfTheShopAndOpensNoFifo) {
  for (const Foreign& foreign : kForeign) {
    const std::string path = shop.folder() + "/" + foreign.file;
    const std::string kept = elsewhere.path() + "/kept";
    const bool had = std::filesystem::exists(path);
    if (had) std::filesystem::rename(path, kept);
    if (foreign.make(path, Secret())) {
      const BackupResult result = Take();
      EXPECT_FALSE(result.taken) << foreign.file;
      EXPECT_NE(result.problem.find(std::string(foreign.file) + " in " + shop.folder() + " is " +
                                    foreign.is),
                std::string::npos)
          << result.problem;
      EXPECT_EQ(result.short_problem, "not a plain file");
      EXPECT_EQ(Entries(elsewhere.path() + "/backups"), std::vector<std::string>{});
    }
    std::filesystem::remove_all(path);
    if (had) std::filesystem::rename(kept, path);
  }
  ASSERT_TRUE(Take().taken);  // the shop as it was backs up
}

TEST_F(ForeignEntriesTest, BackupsAndRestoredFilesKeepTheShopFilesPermissions) {
  const std::string conf = shop.folder() + "/quillmark.conf";
  std::ofstream(conf) << "backups_keep = 30\n";
  const std::pair<const char*, uint32_t> modes[] = {{"QMKCUST.DAT", 0600},
                                                    {"QMKCUST.KEY", 0600},
                                                    {"QMKCNFG.DAT", 0640},
                                                    {"quillmark.conf", 0604}};
  for (const auto& [file, mode] : modes) ::chmod((shop.folder() + "/" + file).c_str(), mode);
  const BackupResult taken = Take();
  ASSERT_TRUE(taken.taken) << taken.problem;
  std::string problem;
  std::unique_ptr<platform::FileSystem> backup =
      BackupFiles(platform::RealFolders(), taken.path, &problem);
  ASSERT_TRUE(backup) << problem;
  const auto listed = ListedPermissions(*backup);
  for (const auto& [file, mode] : modes) {
    const auto found = std::find_if(listed.begin(), listed.end(),
                                    [&](const auto& entry) { return entry.first == file; });
    ASSERT_NE(found, listed.end()) << file;
    EXPECT_EQ(found->second, mode) << file;
  }
  // The pieces of every file are kept from anyone the most guarded file keeps out, and from
  // every write.
  EXPECT_EQ(PermissionsOf(taken.path + "/QMKBACKUP.LST"), 0400u);

  // Over the shop: each file keeps the shop's present permissions, which the owner may have
  // changed since the backup; a file the shop no longer has takes the backup's.
  ::chmod((shop.folder() + "/QMKCNFG.DAT").c_str(), 0600);
  std::filesystem::remove(conf);
  RestoreResult restored = Restore(taken.path);
  ASSERT_TRUE(restored.restored) << restored.problem;
  EXPECT_EQ(PermissionsOf(shop.folder() + "/QMKCUST.DAT"), 0600u);
  EXPECT_EQ(PermissionsOf(shop.folder() + "/QMKCUST.KEY"), 0600u);
  EXPECT_EQ(PermissionsOf(shop.folder() + "/QMKCNFG.DAT"), 0600u);
  EXPECT_EQ(PermissionsOf(conf), 0604u);

  // Into an empty folder: the backup's permissions throughout.
  TemporaryFolder fresh;
  restored = RestoreBackup(platform::RealFolders(), taken.path, fresh.path(), kMoment);
  ASSERT_TRUE(restored.restored) << restored.problem;
  for (const auto& [file, mode] : modes) {
    EXPECT_EQ(PermissionsOf(fresh.path() + "/" + file), mode) << file;
  }
}

TEST_F(ForeignEntriesTest, APrintCommandTheShopDoesNotHaveComesInOnlyWhenAccepted) {
  struct Case {
    const char* shop_conf;    // null: no quillmark.conf in the shop
    const char* backup_conf;  // the backup's quillmark.conf
    bool asked;               // the restore asks about a command
  };
  const Case cases[] = {
      {nullptr, "printer = |sh -c \"touch pwned\"\n", true},
      {"printer = |lp -o raw\n", "printer = |lp -d Office\n", true},
      // Another line the program would refuse does not hide the command.
      {nullptr, "item_limit = lots\nprinter = |rm -rf ~\n", true},
      {"printer = |lp -o raw\n", "printer = |lp -o raw\nprint_format = text\n", false},
      {"printer = |lp -o raw\n", "printer = /dev/usb/lp0\n", false},
      {nullptr, "# printer = |not a setting\n", false},
  };
  for (const Case& c : cases) {
    const std::string conf = shop.folder() + "/quillmark.conf";
    std::filesystem::remove(conf);
    std::ofstream(conf) << c.backup_conf;
    const BackupResult taken = Take();
    ASSERT_TRUE(taken.taken) << taken.problem;
    std::filesystem::remove(conf);
    if (c.shop_conf != nullptr) std::ofstream(conf) << c.shop_conf;
    const std::map<std::string, std::string> before = Snapshot(shop.folder());
    const std::vector<std::string> entries = Entries(shop.folder());

    // Refused: nothing changes, and the refusal names the command.
    std::vector<std::string> asked_about;
    const auto refuse = [&](const std::vector<std::string>& commands) {
      asked_about = commands;
      return false;
    };
    RestoreResult result = Restore(taken.path, refuse);
    EXPECT_EQ(result.restored, !c.asked) << c.backup_conf << result.problem;
    EXPECT_EQ(!asked_about.empty(), c.asked) << c.backup_conf;
    if (c.asked) {
      EXPECT_EQ(result.refused_commands, asked_about);
      EXPECT_NE(result.problem.find(asked_about.front()), std::string::npos) << result.problem;
      EXPECT_EQ(Snapshot(shop.folder()), before) << c.backup_conf;
      EXPECT_EQ(Entries(shop.folder()), entries) << c.backup_conf;
      // Without anyone to ask, the answer is no as well.
      EXPECT_FALSE(Restore(taken.path).restored);
      // Accepted: the backup's settings are the shop's.
      result = Restore(taken.path, [](const std::vector<std::string>&) { return true; });
      EXPECT_TRUE(result.restored) << result.problem;
    }
    if (result.restored) {
      EXPECT_EQ(TextOf(conf), c.backup_conf);
    }
    std::filesystem::remove_all(elsewhere.path() + "/backups");
  }
}

TEST_F(ForeignEntriesTest, APrintCommandIsShownWithItsControlBytesEscaped) {
  const std::string conf = shop.folder() + "/quillmark.conf";
  std::ofstream(conf) << "printer = |printf '\x1b]0;owned\x07'\n";
  const BackupResult taken = Take();
  ASSERT_TRUE(taken.taken) << taken.problem;
  std::filesystem::remove(conf);
  const RestoreResult result = Restore(taken.path);
  EXPECT_FALSE(result.restored);
  EXPECT_NE(result.problem.find("|printf '\\x1b]0;owned\\x07'"), std::string::npos)
      << result.problem;
  EXPECT_EQ(result.problem.find('\x1b'), std::string::npos);
}

}  // namespace
}  // namespace qm::backup::testing
