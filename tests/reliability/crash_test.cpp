// Crash tests: the real program (the key driver: shop lock, POSIX files, keys from a file) is
// killed with SIGKILL at random moments of a session of adds, deletes and sales, many times over
// on the same shop folder. After each kill quillmark-check must find no error, every add and
// delete the program had finished must be in the files, and the next start must work.
// make test kills 25 times; make soak (QMK_SOAK set) 400 times.
#include <gtest/gtest.h>
#include <signal.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "platform/file_system.h"
#include "process.h"
#include "stored_counts.h"

namespace qm::reliability {
namespace {

int Kills() { return std::getenv("QMK_SOAK") ? 400 : 25; }
constexpr int kRoundsPerShop = 60;

std::string Isbn(int round, int item) {
  char text[16];
  std::snprintf(text, sizeof text, "%05d%05d", round, item);
  return text;
}

// Marks: "doing X" when the program asks for the first key of a step (the step before it is
// finished), "done X" when it asks for the key after it. A kill between the two leaves X either
// way.
void AddItemKeys(std::ostream& out, const std::string& isbn, const std::string& title) {
  out << "#adding " << isbn << "\nA\n"
      << isbn << "\nEnter\n"
      << title << "\nEnter\nAuthor\nEnter\nSOURCE\nEnter\nPO\n"
      << "Enter\n4.50\nEnter\n9.95\nEnter\nEnter\nnote\nEnter\n10\nEnter\n2\nEnter\nF10\n";
  out << "#added " << isbn << "\n";
}

// One round: ten items added, three of them deleted, a cash sale of two, then the quit.
std::string RoundKeys(int round) {
  std::ostringstream out;
  out << "F1\n";
  for (int i = 0; i < 10; ++i) AddItemKeys(out, Isbn(round, i), "Round " + std::to_string(round));
  for (int i : {0, 3, 6}) {
    out << "#deleting " << Isbn(round, i) << "\nG\n"
        << Isbn(round, i) << "\nEnter\nD\nY\n#deleted " << Isbn(round, i) << "\n";
  }
  out << "F5\nCASH\nEnter\nEnter\n"
      << Isbn(round, 1) << "\nEnter\nEnter\n"
      << Isbn(round, 2) << "\nEnter\nEnter\nF10\nEnter\nEnter\nEnter\nF10\n#sold\nEsc\nAlt-Q\n";
  return out.str();
}

// The seed: the reserved cash customer and one item, so no screen starts empty.
std::string SeedKeys() {
  return "F3\n! CASH\nEnter\nF10\nF1\n0000000000\nEnter\nSeed\nEnter\nF10\nEsc\nAlt-Q\n";
}

void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

std::vector<std::string> Lines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class CrashTest : public ::testing::Test {
 protected:
  ~CrashTest() override {
    RemoveFolder(shop_);
    RemoveFolder(work_);
  }
  int Drive(const std::string& keys) {
    WriteText(work_ + "/keys", keys);
    return RunCommand(shop_, {QMK_KEY_DRIVER, work_ + "/keys", work_ + "/progress"});
  }
  std::string shop_ = MakeFolder();
  std::string work_ = MakeFolder();
};

TEST_F(CrashTest, KilledAtRandomMomentsTheFilesStaySoundAndNothingFinishedIsLost) {
  ASSERT_EQ(Drive(SeedKeys()), 0);
  // How long an unkilled round takes (the quicker of two), to spread the kills over it.
  auto round_time = std::chrono::microseconds::max();
  for (int round : {-2, -1}) {
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(Drive(RoundKeys(round + 100000)), 0);
    round_time = std::min(round_time, std::chrono::duration_cast<std::chrono::microseconds>(
                                          std::chrono::steady_clock::now() - start));
  }

  std::mt19937_64 random(1223);
  std::set<std::string> present, absent;
  int killed = 0, finished = 0, lost = 0, check_failures = 0, restarts_failed = 0;
  std::string report;
  for (int round = 1; killed < Kills() && round <= 3 * Kills(); ++round) {
    // A new shop now and then, so that the inventory stays below its limit of 1000 items (an add
    // beyond it is refused, which is no loss).
    if (round % kRoundsPerShop == 0) {
      RemoveFolder(shop_);
      shop_ = MakeFolder();
      ASSERT_EQ(Drive(SeedKeys()), 0);
      present.clear();
      absent.clear();
    }
    WriteText(work_ + "/keys", RoundKeys(round));
    WriteText(work_ + "/progress", "");
    const pid_t child = StartCommand(shop_, {QMK_KEY_DRIVER, work_ + "/keys", work_ + "/progress"});
    std::uniform_int_distribution<long> delay(0, round_time.count());
    std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
    ::kill(child, SIGKILL);
    const int status = WaitCommand(child);
    if (status == 128 + SIGKILL) {
      ++killed;
    } else {
      ++finished;
      EXPECT_EQ(status, 0);
    }

    // What the program had finished before it died.
    for (const std::string& mark : Lines(work_ + "/progress")) {
      const std::string isbn = mark.substr(mark.find(' ') + 1);
      if (mark.rfind("adding ", 0) == 0 || mark.rfind("deleting ", 0) == 0) {
        present.erase(isbn);  // in flight: either way
        absent.erase(isbn);
      } else if (mark.rfind("added ", 0) == 0) {
        present.insert(isbn);
      } else if (mark.rfind("deleted ", 0) == 0) {
        absent.insert(isbn);
      }
    }

    std::string output;
    const int check = RunCommand(shop_, {QMK_CHECK_TOOL}, &output);
    if (check != 0 || output.find("error:") != std::string::npos) {
      ++check_failures;
      report += "round " + std::to_string(round) + ":\n" + output;
    }
    std::unique_ptr<platform::FileSystem> files = platform::MakePosixFileSystem(shop_);
    const StoredShop stored = ReadStoredShop(*files);
    const std::set<std::string> isbns(stored.isbns.begin(), stored.isbns.end());
    for (const std::string& isbn : present) {
      if (isbns.count(isbn) == 0) {
        ++lost;
        report += "round " + std::to_string(round) + ": item " + isbn + " lost\n";
      }
    }
    for (const std::string& isbn : absent) {
      if (isbns.count(isbn) != 0) report += "deleted item " + isbn + " is back\n";
    }
    // The next start: straight from the register to the quit page.
    if (Drive("Esc\nAlt-Q\n") != 0) {
      ++restarts_failed;
      report += "round " + std::to_string(round) + ": the next start failed\n";
    }
  }
  std::printf(
      "crash: %d kills survived, %d rounds finished before the kill, %zu finished adds "
      "checked, %d records lost, %d checks with errors, %d failed restarts\n",
      killed, finished, present.size(), lost, check_failures, restarts_failed);
  EXPECT_EQ(lost, 0) << report;
  EXPECT_EQ(check_failures, 0) << report;
  EXPECT_EQ(restarts_failed, 0) << report;
  EXPECT_GT(killed, 0);
}

}  // namespace
}  // namespace qm::reliability
