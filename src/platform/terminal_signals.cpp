// Signal handling for the terminal backend.
#include "platform/terminal_signals.h"

#include <signal.h>
#include <unistd.h>

#include <cstring>

namespace qm::platform {
namespace {

// The order matches g_previous_termination slot by slot. A signal added here also needs a larger
// array there and higher loop bounds in the install and remove functions.
constexpr int kTerminationSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kCrashSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};

// Holds the number of the latest termination signal, 0 for none. volatile sig_atomic_t is the type
// that a handler may write while ordinary code reads it.
volatile sig_atomic_t g_termination = 0;
// Filled before the handlers are installed and only read by them afterwards.
termios g_saved_modes;
bool g_have_modes = false;
char g_reset[256];
size_t g_reset_length = 0;

struct sigaction g_previous_termination[3];
struct sigaction g_previous_crash[5];
bool g_installed = false;

void OnTermination(int signal_number) { g_termination = signal_number; }

void OnCrash(int signal_number) {
  // Only async-signal-safe calls: write, tcsetattr, sigaction, raise.
  if (g_reset_length > 0) {
    ssize_t ignored = ::write(STDOUT_FILENO, g_reset, g_reset_length);
    (void)ignored;
  }
  if (g_have_modes) ::tcsetattr(STDIN_FILENO, TCSANOW, &g_saved_modes);
  // With the default action back in place, raising the signal again ends the process by that same
  // signal, so its parent sees the true cause.
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  ::sigaction(signal_number, &fallback, nullptr);
  ::raise(signal_number);
}

}  // namespace

void InstallTerminalSignals(const termios* saved_modes) {
  // A second installation would save these handlers as the previous ones, and
  // RemoveTerminalSignals could then no longer bring back the originals.
  if (g_installed) return;
  g_termination = 0;
  if (saved_modes) {
    g_saved_modes = *saved_modes;
    g_have_modes = true;
  }
  struct sigaction flag {};
  flag.sa_handler = OnTermination;
  sigemptyset(&flag.sa_mask);
  flag.sa_flags = 0;  // no SA_RESTART: the blocking read returns and sees the flag
  for (int i = 0; i < 3; ++i)
    ::sigaction(kTerminationSignals[i], &flag, &g_previous_termination[i]);
  struct sigaction crash {};
  crash.sa_handler = OnCrash;
  sigemptyset(&crash.sa_mask);
  // SA_NODEFER leaves the signal unblocked inside OnCrash, so its raise takes effect at once.
  // SA_RESETHAND means a second fault of the same kind within the handler gets the default action
  // instead of looping.
  crash.sa_flags = SA_RESETHAND | SA_NODEFER;
  for (int i = 0; i < 5; ++i) ::sigaction(kCrashSignals[i], &crash, &g_previous_crash[i]);
  g_installed = true;
}

void SetCrashResetSequence(const std::string& bytes) {
  size_t length = bytes.size() < sizeof g_reset ? bytes.size() : sizeof g_reset;
  std::memcpy(g_reset, bytes.data(), length);
  g_reset_length = length;
}

void RemoveTerminalSignals() {
  if (!g_installed) return;
  for (int i = 0; i < 3; ++i)
    ::sigaction(kTerminationSignals[i], &g_previous_termination[i], nullptr);
  for (int i = 0; i < 5; ++i) ::sigaction(kCrashSignals[i], &g_previous_crash[i], nullptr);
  // The sequence is forgotten here, so it has to be set again after another installation.
  g_reset_length = 0;
  g_installed = false;
}

bool TerminationRequested(InputEnded::Reason* reason) {
  // A later signal replaces an earlier one: SIGINT followed by SIGTERM answers kTerminate. *reason
  // is untouched when the answer is false.
  switch (g_termination) {
    case 0:
      return false;
    case SIGINT:
      *reason = InputEnded::Reason::kInterrupt;
      return true;
    case SIGHUP:
      *reason = InputEnded::Reason::kHangUp;
      return true;
    default:
      *reason = InputEnded::Reason::kTerminate;
      return true;
  }
}

}  // namespace qm::platform
