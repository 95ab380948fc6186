// Printer port 1 bound to a file, a device or a command.
#include "platform/printer_port.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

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

// The trouble a failed write or open stands for: a full disk is told as such.
JobTrouble TroubleOf(int error) {
  return error == ENOSPC || error == EDQUOT ? JobTrouble::kDiskFull : JobTrouble::kNotReady;
}

// Writes the byte; on failure returns the error number.
int WriteByte(int fd, uint8_t byte) {
  for (;;) {
    ssize_t count = ::write(fd, &byte, 1);
    if (count == 1) return 0;
    if (count < 0 && errno == EINTR) continue;
    return count < 0 ? errno : EIO;
  }
}

// A file or a character device at a path, opened for each job and closed at its end, so that
// another program may use the device (it allows one opener) or move the file between jobs. Its
// bytes are written as they come: a job's failure is known when the job ends.
class PathPrinter : public Printer {
 public:
  explicit PathPrinter(std::string path) : path_(std::move(path)) {}
  ~PathPrinter() override { EndJob(); }

  uint8_t Send(uint8_t byte) override {
    had_bytes_ = true;
    if (fd_ < 0 && !OpenJob()) return Failed(TroubleOf(errno));
    if (kind_ == Kind::kFile || kind_ == Kind::kPlainDevice) {
      const int error = WriteByte(fd_, byte);
      return error == 0 ? kStatusReady : Failed(TroubleOf(error));
    }
    const uint8_t status = SendToPort(byte);
    if (!StatusReady(status)) Failed(JobTrouble::kNotReady);
    return status;
  }

 protected:
  void EndJobInProgress() override {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!had_bytes_) return;
    FailedJob ticket = TakeJobTicket();
    if (trouble_) JobFailed(std::move(ticket), *trouble_);
    had_bytes_ = false;
    trouble_.reset();
  }

 private:
  enum class Kind { kFile, kParallelPort, kUsbPort, kPlainDevice };

  // Notes the job's first trouble and answers not ready.
  uint8_t Failed(JobTrouble trouble) {
    if (!trouble_) trouble_ = trouble;
    return kStatusNotReady;
  }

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
      const int error = errno;
      ::close(fd_);
      fd_ = -1;
      errno = error;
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
  bool had_bytes_ = false;             // the job in progress has had a byte
  std::optional<JobTrouble> trouble_;  // its first trouble
};

// A command that gets each job on its standard input. The clerk never waits for it: a job is
// kept in memory until it ends, then queued for a worker thread that runs the command once per
// job, one job after the other in the order they ended, so each job reaches the command whole
// and in order however long the command takes. The command's own output goes nowhere, so that
// it cannot spoil the screen; it runs in a process group of its own, so that giving up a job
// at the end of the program stops everything the command started.
class CommandPrinter : public Printer {
 public:
  explicit CommandPrinter(std::string command) : command_(std::move(command)) {
    IgnoreBrokenPipes();
    // The worker takes no signals: the program's SIGTERM, SIGHUP and SIGINT must interrupt the
    // main thread's wait for a key.
    sigset_t all;
    sigset_t before;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);
    worker_ = std::thread([this] { Work(); });
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
  }
  ~CommandPrinter() override {
    EndJob();
    if (!WaitForJobs(kDestructorLimit)) AbandonJobs();
    {
      std::lock_guard<std::mutex> hold(mutex_);
      stopping_ = true;
    }
    changed_.notify_all();
    worker_.join();
  }

  uint8_t Send(uint8_t byte) override {
    job_.push_back(static_cast<char>(byte));
    return kStatusReady;
  }

  void AbandonJobs() override {
    std::unique_lock<std::mutex> hold(mutex_);
    for (QueuedJob& job : queue_) JobFailed(std::move(job.ticket), JobTrouble::kNotFinished);
    queue_.clear();
    if (running_) {
      abandoning_ = true;
      if (running_child_ > 0) ::kill(-running_child_, SIGKILL);
      changed_.wait(hold, [this] { return !running_; });
      abandoning_ = false;
    }
  }

 protected:
  void EndJobInProgress() override {
    if (job_.empty()) return;
    QueuedJob job{TakeJobTicket(), std::move(job_)};
    job_.clear();
    {
      std::lock_guard<std::mutex> hold(mutex_);
      queue_.push_back(std::move(job));
    }
    changed_.notify_all();
  }

  bool WaitForJobs(std::chrono::milliseconds limit) override {
    std::unique_lock<std::mutex> hold(mutex_);
    return changed_.wait_for(hold, limit, [this] { return queue_.empty() && !running_; });
  }

 private:
  // How long a printer being destroyed waits for its jobs before it gives them up.
  static constexpr std::chrono::seconds kDestructorLimit{30};

  struct QueuedJob {
    FailedJob ticket;
    std::string bytes;
  };

  // The worker: runs the queued jobs one at a time until the printer is destroyed.
  void Work() {
    std::unique_lock<std::mutex> hold(mutex_);
    for (;;) {
      changed_.wait(hold, [this] { return stopping_ || !queue_.empty(); });
      if (queue_.empty()) return;
      QueuedJob job = std::move(queue_.front());
      queue_.pop_front();
      running_ = true;
      hold.unlock();
      Run(job);
      hold.lock();
      running_ = false;
      running_child_ = -1;
      changed_.notify_all();
    }
  }

  // Runs the command for one job and reports the job when it failed.
  void Run(QueuedJob& job) {
    int input = -1;
    const pid_t child = Start(&input);
    if (child < 0) {
      JobFailed(std::move(job.ticket), JobTrouble::kCommandNotStarted);
      return;
    }
    {
      std::lock_guard<std::mutex> hold(mutex_);
      running_child_ = child;
      if (abandoning_) ::kill(-child, SIGKILL);  // given up while it was starting
    }
    const bool all_read = WriteAll(input, job.bytes);
    ::close(input);
    // Waits for the command without collecting it first, so that a give-up never signals a
    // process number that has been reused.
    siginfo_t info{};
    while (::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT) != 0 &&
           errno == EINTR) {
    }
    bool abandoned = false;
    {
      std::lock_guard<std::mutex> hold(mutex_);
      running_child_ = -1;
      abandoned = abandoning_;
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // A job given up is lost only when the command had to be stopped; one that ended by itself
    // in the meantime is judged as usual.
    if (abandoned && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) {
      JobFailed(std::move(job.ticket), JobTrouble::kNotFinished);
    } else if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
      JobFailed(std::move(job.ticket), JobTrouble::kCommandFailed, WEXITSTATUS(status));
    } else if (WIFSIGNALED(status)) {
      JobFailed(std::move(job.ticket), JobTrouble::kCommandFailed, 128 + WTERMSIG(status));
    } else if (!all_read) {
      JobFailed(std::move(job.ticket), JobTrouble::kCommandStoppedReading);
    }
  }

  // True when the command took every byte; false when its input closed before.
  static bool WriteAll(int fd, const std::string& bytes) {
    size_t written = 0;
    while (written < bytes.size()) {
      ssize_t count = ::write(fd, bytes.data() + written, bytes.size() - written);
      if (count < 0 && errno == EINTR) continue;
      if (count <= 0) return false;
      written += static_cast<size_t>(count);
    }
    return true;
  }

  // Starts the command with a pipe on its standard input; the process number, or -1.
  pid_t Start(int* input) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[0], STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // The command gets the usual signal dispositions back, whatever this program ignores, and
    // no signal blocked (the worker blocks them all).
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
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(
        &attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);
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
      return -1;
    }
    *input = ends[1];
    return child;
  }

  std::string command_;
  std::string job_;  // the bytes of the job in progress (main thread only)

  std::mutex mutex_;  // guards what follows
  std::condition_variable changed_;
  std::deque<QueuedJob> queue_;
  bool running_ = false;      // the worker is running a job
  pid_t running_child_ = -1;  // its command, while it has not ended
  bool abandoning_ = false;   // the running job is being given up
  bool stopping_ = false;
  std::thread worker_;  // last: it starts once everything above is made
};

}  // namespace

uint8_t StatusFromParallelPort(int raw) { return static_cast<uint8_t>((raw ^ 0x48) & 0xF8); }

uint8_t StatusFromUsbPort(int port_status) {
  return static_cast<uint8_t>(0x80 | (port_status & 0x30) | (~port_status & 0x08));
}

std::unique_ptr<Printer> MakePrinter(const std::string& binding, const std::string& shop_folder) {
  if (binding.empty()) {
    return std::make_unique<PathPrinter>(shop_folder == "."
                                             ? std::string(kDefaultPrinterFile)
                                             : shop_folder + "/" + kDefaultPrinterFile);
  }
  if (binding[0] == '|') return std::make_unique<CommandPrinter>(binding.substr(1));
  return std::make_unique<PathPrinter>(binding);
}

std::string JobTroubleText(const FailedJob& job, bool brief) {
  // Each trouble as a clause of its own, and briefly, for the prompt line beside a job's name.
  struct Texts {
    const char* full;
    const char* brief;
  };
  auto pick = [&](Texts texts) { return std::string(brief ? texts.brief : texts.full); };
  switch (job.trouble) {
    case JobTrouble::kNotReady:
      return pick({"the printer is not ready", "printer not ready"});
    case JobTrouble::kDiskFull:
      return pick({"the disk is full", "disk full"});
    case JobTrouble::kCommandFailed:
      if (job.exit_status == 127) {
        return pick({"the print command was not found", "print command not found"});
      }
      return pick({"the print command failed (exit status ", "print command failed (exit "}) +
             std::to_string(job.exit_status) + ")";
    case JobTrouble::kCommandNotStarted:
      return pick({"the print command could not be started", "print command did not start"});
    case JobTrouble::kCommandStoppedReading:
      return pick(
          {"the print command did not take the whole job", "print command stopped reading"});
    case JobTrouble::kNotFinished:
      return pick({"it was not finished when the program ended", "not finished"});
  }
  return "it failed";
}

}  // namespace qm::platform
