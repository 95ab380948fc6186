// Printer port 1: sends a byte and answers the PC printer status byte for it (bit 7 not busy,
// 6 acknowledge, 5 out of paper, 4 selected, 3 I/O error, 0 time-out), or sends printed text
// whose status nobody reads, which a destination may gather into whole writes.
// Bytes are grouped into print jobs; a job that does not reach its destination is kept as a
// failed job, with its name, until the program asks for it.
#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace qm::platform {

// The printer's control byte ESC, which begins a printer command (ESC W n: double width);
// a byte sent to the printer, unrelated to the keyboard's Esc key.
constexpr char kPrinterEscape = 0x1B;

constexpr uint8_t kStatusReady = 0x90;            // not busy, selected
constexpr uint8_t kStatusNotReady = 0x08 | 0x01;  // I/O error, time-out

// True when a status byte reads "selected" and nothing else, with busy forced off and
// acknowledge ignored: the readiness rule of the PC printer service.
constexpr bool StatusReady(uint8_t status) {
  return static_cast<uint8_t>((status | 0x80) & ~0x40) == kStatusReady;
}

// Why a print job did not reach its destination.
enum class JobTrouble {
  kNotReady,               // the destination could not be opened or written, or was not ready
  kDiskFull,               // the file (or device) answered that the disk is full
  kCommandFailed,          // the print command exited with a non-zero status
  kCommandNotStarted,      // the print command could not be started
  kCommandStoppedReading,  // the print command ended before it had read the whole job
  kNotFinished,            // the program ended before the job was finished
};

struct FailedJob {
  int number = 0;    // jobs are numbered from 1 in the order they were ended
  std::string name;  // as given to NameJob ("the receipt of invoice 12"), or empty
  JobTrouble trouble = JobTrouble::kNotReady;
  int exit_status = 0;  // for kCommandFailed: the command's exit status (128 + n for signal n)
};

class Printer {
 public:
  Printer() = default;
  Printer(const Printer&) = delete;
  Printer& operator=(const Printer&) = delete;
  virtual ~Printer() = default;

  // Sends the byte and returns the status byte after it. A destination that cannot take the
  // byte answers a not-ready status; it never ends the program. A destination that takes jobs
  // in the background (a print command) answers ready and judges the job when it has run.
  virtual uint8_t Send(uint8_t byte) = 0;
  // Sends printed text without a status byte. A destination may hold the bytes a while to
  // write many at once (a device until the line ends, a file until much is held); they go out
  // in order, ahead of a byte sent with Send after them, and at the latest when the job ends.
  // A byte the destination does not take fails the job as it would with Send.
  virtual void Print(std::string_view text) {
    for (char c : text) Send(static_cast<uint8_t>(c));
  }
  // Names the job in progress, or the next one when none is in progress, for the report of its
  // failure: a short noun phrase such as "inventory list 1". A job ended without a name is
  // reported as a print job.
  virtual void NameJob(std::string name);
  // Ends the print job in progress, if any (a piped command gets end of input); the next job
  // starts unnamed. Called when the program next waits for a key. Never waits for a
  // destination that takes jobs in the background.
  void EndJob() {
    EndJobInProgress();
    NameJob({});
  }
  // Ends the job in progress and waits at most `limit` for the jobs ended so far to be finished
  // by their destination: true when none is left (their failures are then all reported).
  bool FinishJobs(std::chrono::milliseconds limit) {
    EndJob();
    return WaitForJobs(limit);
  }
  // Gives up the jobs not finished yet (a print command still running is stopped): each is
  // reported as kNotFinished. For the end of the program, after FinishJobs ran out of time.
  virtual void AbandonJobs() {}
  // The jobs that failed since the last call, in the order they were ended. Safe to call while
  // background jobs run.
  virtual std::vector<FailedJob> TakeFailedJobs();

 protected:
  // Ends the job in progress: a destination that has had bytes for it takes a ticket and reports
  // the job's failure against it.
  virtual void EndJobInProgress() {}
  // Waits for background jobs, never longer than `limit`; see FinishJobs.
  virtual bool WaitForJobs(std::chrono::milliseconds limit) {
    (void)limit;
    return true;
  }
  // The number and name for the job that ends now; the next job starts unnamed.
  FailedJob TakeJobTicket();
  // Records the job of the ticket as failed. Safe to call from any thread.
  void JobFailed(FailedJob ticket, JobTrouble trouble, int exit_status = 0);

 private:
  std::mutex mutex_;
  std::string next_name_;
  int next_number_ = 1;
  std::vector<FailedJob> failed_;
};

// The trouble in a few words for a message: "the disk is full", "the print command failed
// (exit status 3)"; brief, for a line that also names the job: "disk full", "print command
// failed (exit 3)".
std::string JobTroubleText(const FailedJob& job, bool brief = false);

inline void Printer::NameJob(std::string name) {
  std::lock_guard<std::mutex> hold(mutex_);
  next_name_ = std::move(name);
}

inline std::vector<FailedJob> Printer::TakeFailedJobs() {
  std::lock_guard<std::mutex> hold(mutex_);
  std::vector<FailedJob> taken = std::move(failed_);
  failed_.clear();
  return taken;
}

inline FailedJob Printer::TakeJobTicket() {
  std::lock_guard<std::mutex> hold(mutex_);
  FailedJob ticket;
  ticket.number = next_number_++;
  ticket.name = std::move(next_name_);
  next_name_.clear();
  return ticket;
}

inline void Printer::JobFailed(FailedJob ticket, JobTrouble trouble, int exit_status) {
  ticket.trouble = trouble;
  ticket.exit_status = exit_status;
  std::lock_guard<std::mutex> hold(mutex_);
  failed_.push_back(std::move(ticket));
}

}  // namespace qm::platform
