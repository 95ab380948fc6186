// A printer for tests: it keeps every byte sent and answers a status byte the test chooses. A
// job in which some byte was answered not ready, or that the test makes fail, is reported as a
// failed job as soon as it ends, as a file or a device would report it.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "platform/printer.h"

namespace qm::doubles {

// The test doubles stand in for the platform's interfaces and speak its types.
using namespace platform;  // NOLINT(google-build-using-namespace)

class CapturingPrinter : public Printer {
 public:
  // Every byte is kept, whatever the status answered for it (a real port also sees the bytes of
  // a readiness test).
  uint8_t Send(uint8_t byte) override {
    sent_.push_back(static_cast<char>(byte));
    uint8_t status = status_;
    if (!queued_.empty()) {
      status = queued_.front();
      queued_.pop_front();
    }
    if (!StatusReady(status)) job_failed_ = true;
    return status;
  }

  // The status answered from now on (kStatusReady unless set).
  void SetStatus(uint8_t status) { status_ = status; }
  // Whether ended jobs report a failure, as a print command that exits non-zero does.
  void SetJobsFail(bool fail) { jobs_fail_ = fail; }
  // What a job that failed reports (kNotReady unless set; kDiskFull stands for a file on a full
  // disk).
  void SetTrouble(JobTrouble trouble) { trouble_ = trouble; }
  // Statuses answered for the next bytes, one each, before the set status applies again.
  void QueueStatus(uint8_t status) { queued_.push_back(status); }

  const std::string& Sent() const { return sent_; }
  void ClearSent() {
    sent_.clear();
    job_start_ = 0;
  }
  // Jobs ended with at least one byte in them.
  int Jobs() const { return jobs_; }

 protected:
  void EndJobInProgress() override {
    if (sent_.size() == job_start_) return;
    ++jobs_;
    job_start_ = sent_.size();
    FailedJob ticket = TakeJobTicket();
    if (jobs_fail_) {
      JobFailed(std::move(ticket), JobTrouble::kCommandFailed, 1);
    } else if (job_failed_) {
      JobFailed(std::move(ticket), trouble_);
    }
    job_failed_ = false;
  }

 private:
  std::string sent_;
  uint8_t status_ = kStatusReady;
  std::deque<uint8_t> queued_;
  size_t job_start_ = 0;
  int jobs_ = 0;
  bool jobs_fail_ = false;
  bool job_failed_ = false;  // a byte of the job in progress was answered not ready
  JobTrouble trouble_ = JobTrouble::kNotReady;
};

}  // namespace qm::doubles
