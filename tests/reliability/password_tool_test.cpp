// quillmark-password: --help, the refusal while the shop is in use, the password removed after
// YES (through the store, every other byte of the record kept), and nothing written otherwise.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "password/password.h"
#include "platform/shop_lock.h"
#include "process.h"
#include "records/config_record.h"

namespace qm::reliability {
namespace {

// Runs the password tool as a child process on a folder made for each test, and judges it by its
// exit status, its printed text and the bytes it leaves behind. The constructor stores a
// configuration record with a hashed password, and the destructor removes the folder. Tests that
// expect a refusal mostly take a Snapshot before Run and compare it afterwards. The removal test
// instead compares the stored file with a record it packs itself.
class PasswordToolTest : public ::testing::Test {
 protected:
  PasswordToolTest() {
    // Unpacking a record of blanks gives the fields not set below a known content.
    records::ConfigRecord config =
        records::UnpackConfig(std::string(records::kConfigRecordLength, ' '));
    config.BusinessName = "Quill Books";
    config.TaxRate = "0775";
    config.Password = password::HashPassword(password::PasswordText("Heron42"));
    Write(records::kConfigFileName, records::PackConfig(config));
  }
  ~PasswordToolTest() override { RemoveFolder(folder_); }

  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(folder_ + "/" + name, std::ios::binary) << bytes;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(folder_ + "/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Every file of the folder with its bytes.
  std::string Snapshot() const {
    std::string all;
    // Names go in beside the bytes, so a file added, removed or renamed shows up as well as one
    // rewritten.
    for (const std::string& name : FilesIn(folder_)) all += name + "\n" + Read(name) + "\n";
    return all;
  }
  // Runs the tool in the folder with `input` on its standard input; its exit status, and what
  // it wrote on both outputs in `output`.
  int Run(const std::string& args, const std::string& input, std::string* output) {
    // The output goes beside the folder, not into it, where Snapshot and FilesIn would pick it up.
    const std::string out_file = folder_ + ".out";
    // The arguments are left unquoted so that the shell splits "--clear . other" into three words.
    // The folder stands in single quotes, so its path must not hold one.
    const std::string command =
        "cd '" + folder_ + "' && '" QMK_PASSWORD_TOOL "' " + args + " >'" + out_file + "' 2>&1";
    std::FILE* pipe = popen(command.c_str(), "w");
    if (pipe == nullptr) return -1;
    std::fputs(input.c_str(), pipe);
    // Waits for the command to end, so the output file is complete before it is read.
    const int status = pclose(pipe);
    std::ifstream in(out_file);
    std::ostringstream text;
    text << in.rdbuf();
    *output = text.str();
    std::remove(out_file.c_str());
    // An end by a signal becomes 128, which matches none of the statuses the tests expect.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
  }
  records::ConfigRecord Stored() const {
    return records::UnpackConfig(Read(records::kConfigFileName));
  }

  // Initialised before the constructor's body runs, which already writes into the folder.
  std::string folder_ = MakeFolder();
};

TEST_F(PasswordToolTest, HelpSaysWhatItDoesAndExitsZero) {
  const std::string before = Snapshot();
  std::string output;
  EXPECT_EQ(Run("--help", "", &output), 0);
  EXPECT_NE(output.find("usage: quillmark-password --clear [FOLDER]"), std::string::npos);
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(PasswordToolTest, AWrongCommandLineIsRefusedWithTheUsage) {
  const std::string before = Snapshot();
  // No option, one folder too many and an unknown option. YES is supplied each time, so the
  // refusal cannot come from a missing answer.
  for (const char* args : {"", "--clear . other", "--remove"}) {
    std::string output;
    EXPECT_EQ(Run(args, "YES\n", &output), 2) << args;
    EXPECT_NE(output.find("usage:"), std::string::npos) << args;
  }
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(PasswordToolTest, AnythingButYesChangesNothing) {
  const std::string before = Snapshot();
  // End of input, the wrong case, extra words and a plain no: the answer must match YES exactly.
  for (const char* input : {"", "yes\n", "YES please\n", "no\n"}) {
    std::string output;
    EXPECT_EQ(Run("--clear", input, &output), 1) << input;
    EXPECT_NE(output.find("type YES to remove the owner's password"), std::string::npos);
    EXPECT_NE(output.find("Nothing was changed."), std::string::npos);
    EXPECT_EQ(Snapshot(), before) << input;
  }
}

TEST_F(PasswordToolTest, RefusesWhileTheShopIsInUse) {
  // The lock result stays in scope to the end of the test, so it spans the tool's run.
  platform::ShopLock::Result held = platform::ShopLock::Acquire(folder_);
  ASSERT_EQ(held.outcome, platform::ShopLock::Outcome::kLocked);
  const std::string before = Snapshot();
  std::string output;
  EXPECT_EQ(Run("--clear", "YES\n", &output), 2);
  EXPECT_NE(output.find("Nothing was changed: end the program first."), std::string::npos)
      << output;
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(PasswordToolTest, YesRemovesThePasswordAndKeepsEveryOtherByte) {
  // Taken before the run, so the comparison below covers the whole record, with only the password
  // field blanked.
  records::ConfigRecord expected = Stored();
  expected.Password = std::string(password::kPasswordWidth, ' ');
  std::string output;
  EXPECT_EQ(Run("--clear .", "YES\n", &output), 0) << output;
  EXPECT_NE(output.find("The owner's password is removed."), std::string::npos) << output;
  EXPECT_EQ(Read(records::kConfigFileName), records::PackConfig(expected));
  EXPECT_FALSE(password::PasswordIsSet(Stored().Password));
  // A second run finds none and says so.
  EXPECT_EQ(Run("--clear", "YES\n", &output), 0);
  EXPECT_NE(output.find("No owner's password was set"), std::string::npos) << output;
}

TEST_F(PasswordToolTest, AFolderWithoutAShopIsRefused) {
  // Leaves the folder empty, so the last check also shows that the tool creates no file of its own
  // there.
  std::remove((folder_ + "/" + records::kConfigFileName).c_str());
  std::string output;
  EXPECT_EQ(Run("--clear", "YES\n", &output), 1);
  EXPECT_NE(output.find("nothing was changed"), std::string::npos) << output;
  EXPECT_TRUE(FilesIn(folder_).empty());
}

}  // namespace
}  // namespace qm::reliability
