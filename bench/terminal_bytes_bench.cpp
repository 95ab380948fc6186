// The terminal's bytes: the real program (build-bench/quillmark, beside this program's folder)
// on a pseudo-terminal of 80 x 25 with the real ncurses backend, in a shop of 40 items. Sends
// keys one step at a time and counts the bytes the program writes until it waits again (nothing
// more for 300 ms). Prints one line per step.
//
// Options: --term=xterm-256color (the TERM the program gets), --program=PATH.
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "register_shop.h"

namespace {

// Everything the program writes until it has been quiet for quiet_ms.
size_t Drain(int fd, int quiet_ms) {
  size_t total = 0;
  char buffer[65536];
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, quiet_ms) <= 0) return total;
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) return total;
    total += static_cast<size_t>(n);
  }
}

struct Step {
  const char* what;
  const char* keys;
};

}  // namespace

int main(int argc, char** argv) {
  std::string term = "xterm-256color";
  std::string program =
      (std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "quillmark")
          .string();
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg.rfind("--term=", 0) == 0) term = arg.substr(7);
    if (arg.rfind("--program=", 0) == 0) program = arg.substr(10);
  }

  qm::cash_register::testing::RegisterShop shop;
  for (int i = 0; i < 40; ++i) {
    qm::cash_register::testing::Item item;
    char isbn[16];
    std::snprintf(isbn, sizeof isbn, "%010d", 100000007 + i * 7919);
    item.isbn = isbn;
    item.name = "TITLE NUMBER " + std::to_string(i);
    item.cost = "8.00";
    item.sellPrice = "12.95";
    shop.AddItem(item);
  }

  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  int fd = -1;
  pid_t child = forkpty(&fd, nullptr, nullptr, &size);
  if (child < 0) {
    std::perror("forkpty");
    return 1;
  }
  if (child == 0) {
    if (chdir(shop.folder().c_str()) != 0) _exit(126);
    setenv("TERM", term.c_str(), 1);
    setenv("LANG", "C.UTF-8", 1);
    unsetenv("LC_ALL");
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }

  // F keys and the rest as xterm sends them.
  const std::vector<Step> steps = {
      {"start-up: the register (screen 2) on a blank terminal", ""},
      {"F1: the inventory screen (3) after the register", "\033OP"},
      {"PgDn: the next page of items in the inventory screen", "\033[6~"},
      {"F3: the customer screen (4) after the inventory", "\033OR"},
      {"H: the help screen (1) after the customers", "H"},
      {"a key: back from help to the customers (4)", " "},
      {"Esc: the quit page, general page (5) after the customers", "\033"},
      {"F5: the register (2) after the general page", "\033[15~"},
      {"one keystroke in a field (a letter in the customer field)", "C"},
      {"a second keystroke in that field", "A"},
      {"Backspace in that field", "\177"},
  };
  std::printf("Terminal bytes, TERM=%s, program %s\n\n", term.c_str(), program.c_str());
  std::printf("| step | bytes |\n|---|---|\n");
  for (const Step& step : steps) {
    if (step.keys[0] != 0) {
      ssize_t n = write(fd, step.keys, std::strlen(step.keys));
      (void)n;
    }
    size_t bytes = Drain(fd, step.keys[0] == 0 ? 1500 : 300);
    std::printf("| %s | %zu |\n", step.what, bytes);
  }
  // Leave: the quit page, then Alt-Q.
  ssize_t n = write(fd, "\033", 1);
  Drain(fd, 300);
  n = write(fd, "\033q", 2);
  (void)n;
  Drain(fd, 500);
  kill(child, SIGTERM);
  int status = 0;
  waitpid(child, &status, 0);
  close(fd);
  return 0;
}
