// A printer for tests: it keeps every byte sent and answers a status byte the test chooses.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "platform/printer.h"

namespace qm::platform {

class CapturingPrinter : public Printer {
 public:
  // Every byte is kept, whatever the status answered for it (a real port also sees the bytes of
  // a readiness test).
  uint8_t Send(uint8_t byte) override {
    sent_.push_back(static_cast<char>(byte));
    if (!queued_.empty()) {
      uint8_t status = queued_.front();
      queued_.pop_front();
      return status;
    }
    return status_;
  }
  void EndJob() override {
    if (sent_.size() != job_start_) ++jobs_;
    job_start_ = sent_.size();
  }
  bool FinishJob() override {
    EndJob();
    return !jobs_fail_;
  }

  // The status answered from now on (kStatusReady unless set).
  void SetStatus(uint8_t status) { status_ = status; }
  // Whether finished jobs report a failure, as a print command that exits non-zero does.
  void SetJobsFail(bool fail) { jobs_fail_ = fail; }
  // Statuses answered for the next bytes, one each, before the set status applies again.
  void QueueStatus(uint8_t status) { queued_.push_back(status); }

  const std::string& Sent() const { return sent_; }
  void ClearSent() {
    sent_.clear();
    job_start_ = 0;
  }
  // Jobs ended with at least one byte in them.
  int Jobs() const { return jobs_; }

 private:
  std::string sent_;
  uint8_t status_ = kStatusReady;
  std::deque<uint8_t> queued_;
  size_t job_start_ = 0;
  int jobs_ = 0;
  bool jobs_fail_ = false;
};

}  // namespace qm::platform
