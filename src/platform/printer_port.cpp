// Printer port 1 bound to a file, a device or a command.
#include "platform/printer_port.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/printer_path.h"

extern char** environ;

namespace qm::platform {
namespace {

// Writing to a command that has gone away must give an error, not a signal that ends the program.
void IgnoreBrokenPipes() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
}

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
  void Print(std::string_view text) override { job_.append(text); }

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
    return MakePathPrinter(shop_folder == "." ? std::string(kDefaultPrinterFile)
                                              : shop_folder + "/" + kDefaultPrinterFile);
  }
  if (binding[0] == '|') return std::make_unique<CommandPrinter>(binding.substr(1));
  return MakePathPrinter(binding);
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
