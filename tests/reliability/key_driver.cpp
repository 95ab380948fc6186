// qm_key_driver KEYS [PROGRESS]: the real program on the shop files of the current folder (shop
// lock, POSIX files, the stored data opened and closed as always), its keys read from the file
// KEYS instead of a terminal, for the crash tests. KEYS holds one key name a line ("F1", "Enter",
// or text typed character by character). A line starting with "#" is a mark: when the program
// asks for the key after it, every key before it has been acted on, and the mark is appended to
// PROGRESS at once, so a test that kills the driver knows which steps were complete. A shop
// folder without QMKCNFG.DAT first gets the record of a shop that has been set up, its day open
// on the driver's date, so the keys start at the cash register.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/activities.h"
#include "doubles/doubles.h"
#include "platform/console.h"
#include "platform/shop_lock.h"
#include "records/config_record.h"
#include "scripted_day.h"
#include "shell/program.h"
#include "shell/run.h"

namespace {

using qm::platform::Key;

class FileKeyboard : public qm::platform::Keyboard {
 public:
  FileKeyboard(std::vector<std::string> lines, int progress_fd)
      : lines_(std::move(lines)), progress_fd_(progress_fd) {}

  bool KeyPressed() override { return next_ < lines_.size(); }

 protected:
  Key Read() override {
    for (;;) {
      if (!pending_.empty()) {
        const Key key = pending_.front();
        pending_.erase(pending_.begin());
        return key;
      }
      if (next_ >= lines_.size()) {
        throw qm::platform::InputEnded(qm::platform::InputEnded::Reason::kScriptUsedUp);
      }
      const std::string& line = lines_[next_++];
      if (!line.empty() && line[0] == '#') {
        Mark(line);
        continue;
      }
      if (const Key key = Key::Named(line); !key.none()) {
        pending_.push_back(key);
      } else {
        for (char c : line) pending_.push_back(Key::Character(c));
      }
    }
  }

 private:
  void Mark(const std::string& line) {
    if (progress_fd_ < 0) return;
    const std::string text = line.substr(1) + "\n";
    ssize_t ignored = ::write(progress_fd_, text.data(), text.size());
    (void)ignored;
  }

  std::vector<std::string> lines_;
  size_t next_ = 0;
  std::vector<Key> pending_;
  int progress_fd_;
};

}  // namespace

int main(int argc, char** argv) {
  using namespace qm;
  if (argc < 2) {
    std::fprintf(stderr, "usage: qm_key_driver KEYS [PROGRESS]\n");
    return 2;
  }
  platform::ShopLock::Result lock = platform::ShopLock::Acquire(".");
  if (lock.outcome == platform::ShopLock::Outcome::kHeld) {
    std::fprintf(stderr, "%s\n", platform::ShopLock::InUseMessage(".", lock.holder_pid).c_str());
    return 4;
  }
  std::vector<std::string> lines;
  {
    std::ifstream in(argv[1]);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
  }
  const int progress_fd =
      argc > 2 ? ::open(argv[2], O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644) : -1;

  std::unique_ptr<platform::FileSystem> files = platform::MakePosixFileSystem(".");
  if (!files->Exists(records::kConfigFileName)) reliability::WriteSetUpConfig(*files);
  platform::Console console;
  doubles::ManualClock clock(reliability::DayDate());
  doubles::CapturingPrinter printer;
  FileKeyboard keyboard(std::move(lines), progress_fd);
  shell::Program program(shell::Machine{console, keyboard, clock, printer, *files},
                         app::StandardActivities());
  return shell::Run(program);
}
