// Printer port 1 bound to a file, a device or a command.
#include "platform/printer_port.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

extern char** environ;

namespace qm::platform {
namespace {

constexpr unsigned kParallelPortMajor = 6;
constexpr unsigned kUsbPrinterMajor = 180;
// How long a busy device may hold one byte before the port reports a time-out.
constexpr int kDeviceTimeoutMs = 2000;

// Writing to a command that has gone away must give an error, not a signal that ends the program.
void IgnoreBrokenPipes() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
}

bool WriteByte(int fd, uint8_t byte) {
  for (;;) {
    ssize_t count = ::write(fd, &byte, 1);
    if (count == 1) return true;
    if (count < 0 && errno == EINTR) continue;
    return false;
  }
}

// A file or a character device at a path, opened for each job and closed at its end, so that
// another program may use the device (it allows one opener) or move the file between jobs.
class PathPrinter : public Printer {
 public:
  explicit PathPrinter(std::string path) : path_(std::move(path)) {}
  PathPrinter(const PathPrinter&) = delete;
  PathPrinter& operator=(const PathPrinter&) = delete;
  ~PathPrinter() override { EndJob(); }

  uint8_t Send(uint8_t byte) override {
    if (fd_ < 0 && !OpenJob()) return kStatusNotReady;
    if (kind_ == Kind::kFile || kind_ == Kind::kPlainDevice) {
      return WriteByte(fd_, byte) ? kStatusReady : kStatusNotReady;
    }
    return SendToPort(byte);
  }

  void EndJob() override {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  enum class Kind { kFile, kParallelPort, kUsbPort, kPlainDevice };

  bool OpenJob() {
    // Only a path outside /dev is created when missing: a device that is not there is not ready.
    int flags = O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    if (path_.rfind("/dev/", 0) != 0) flags |= O_CREAT;
    do {
      fd_ = ::open(path_.c_str(), flags, 0644);
    } while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0) return false;
    struct stat info {};
    if (::fstat(fd_, &info) != 0) {
      EndJob();
      return false;
    }
    kind_ = Kind::kFile;
    if (S_ISCHR(info.st_mode)) {
      int raw = 0;
      bool answers = ::ioctl(fd_, LPGETSTATUS, &raw) == 0;
      unsigned major_number = major(info.st_rdev);
      if (!answers) {
        kind_ = Kind::kPlainDevice;  // /dev/null and the like: ready while writes succeed
      } else if (major_number == kUsbPrinterMajor ||
                 (major_number != kParallelPortMajor && path_.find("/usb/") != std::string::npos)) {
        kind_ = Kind::kUsbPort;
      } else {
        kind_ = Kind::kParallelPort;
      }
    } else {
      // Files are written without waiting; the non-blocking flag only matters for devices.
      int file_flags = ::fcntl(fd_, F_GETFL);
      if (file_flags >= 0) ::fcntl(fd_, F_SETFL, file_flags & ~O_NONBLOCK);
    }
    return true;
  }

  // The port's status byte now, or not ready when the device does not answer.
  uint8_t PortStatus() {
    int raw = 0;
    if (::ioctl(fd_, LPGETSTATUS, &raw) != 0) return kStatusNotReady;
    return kind_ == Kind::kUsbPort ? StatusFromUsbPort(raw) : StatusFromParallelPort(raw);
  }

  // A busy printer holds the byte for a while (the device answers "try again"); past the
  // time-out the port reports time-out with the status it has.
  uint8_t SendToPort(uint8_t byte) {
    for (int waited = 0;; waited += 10) {
      ssize_t count = ::write(fd_, &byte, 1);
      if (count == 1) return PortStatus();
      if (count < 0 && errno == EINTR) continue;
      if (count < 0 && errno != EAGAIN) return PortStatus() | 0x08;
      if (waited >= kDeviceTimeoutMs) return PortStatus() | 0x01;
      ::poll(nullptr, 0, 10);
    }
  }

  std::string path_;
  int fd_ = -1;
  Kind kind_ = Kind::kFile;
};

// A command that gets each job on its standard input. Its own output goes nowhere, so that it
// cannot spoil the screen.
class CommandPrinter : public Printer {
 public:
  explicit CommandPrinter(std::string command) : command_(std::move(command)) {
    IgnoreBrokenPipes();
  }
  CommandPrinter(const CommandPrinter&) = delete;
  CommandPrinter& operator=(const CommandPrinter&) = delete;
  ~CommandPrinter() override {
    EndJob();
    WaitForEarlierJobs();
  }

  uint8_t Send(uint8_t byte) override {
    if (fd_ < 0 && !StartJob()) return kStatusNotReady;
    if (WriteByte(fd_, byte)) return kStatusReady;
    // The command is gone (or failed): the rest of this job has nowhere to go.
    return kStatusNotReady;
  }

  void EndJob() override {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    ReapFinished();
  }

 private:
  bool StartJob() {
    // Jobs reach the printer in the order they were printed: the next job's command starts only
    // once the commands of earlier jobs have finished.
    WaitForEarlierJobs();
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[0], STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // The command gets the usual signal dispositions back, whatever this program ignores.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGTERM);
    sigaddset(&defaults, SIGHUP);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    std::string shell = "/bin/sh";
    std::string dash_c = "-c";
    char* argv[] = {shell.data(), dash_c.data(), command_.data(), nullptr};
    pid_t child = -1;
    int failed = posix_spawn(&child, "/bin/sh", &actions, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(ends[0]);
    if (failed != 0) {
      ::close(ends[1]);
      return false;
    }
    children_.push_back(child);
    fd_ = ends[1];
    return true;
  }

  bool FinishJob() override {
    EndJob();
    return WaitForEarlierJobs();
  }

  // Waits for the commands of the jobs sent so far; false when one of them failed.
  bool WaitForEarlierJobs() {
    bool all_well = true;
    for (pid_t child : children_) {
      int status = 0;
      pid_t done;
      while ((done = ::waitpid(child, &status, 0)) < 0 && errno == EINTR) {
      }
      if (done != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) all_well = false;
    }
    children_.clear();
    return all_well;
  }

  // Collects commands that have finished, without waiting for the others.
  void ReapFinished() {
    std::vector<pid_t> running;
    for (pid_t child : children_) {
      if (::waitpid(child, nullptr, WNOHANG) == 0) running.push_back(child);
    }
    children_ = std::move(running);
  }

  std::string command_;
  int fd_ = -1;
  std::vector<pid_t> children_;
};

}  // namespace

uint8_t StatusFromParallelPort(int raw) { return static_cast<uint8_t>((raw ^ 0x48) & 0xF8); }

uint8_t StatusFromUsbPort(int port_status) {
  return static_cast<uint8_t>(0x80 | (port_status & 0x30) | (~port_status & 0x08));
}

std::unique_ptr<Printer> MakePrinter(const std::string& binding) {
  if (binding.empty()) return std::make_unique<PathPrinter>(kDefaultPrinterFile);
  if (binding[0] == '|') return std::make_unique<CommandPrinter>(binding.substr(1));
  return std::make_unique<PathPrinter>(binding);
}

std::unique_ptr<Printer> MakePrinterFromEnvironment() {
  const char* binding = std::getenv(kPrinterVariable);
  return MakePrinter(binding ? binding : "");
}

}  // namespace qm::platform
