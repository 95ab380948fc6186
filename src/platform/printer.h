// Printer port 1: sends one byte at a time and answers the PC printer status byte for it
// (bit 7 not busy, 6 acknowledge, 5 out of paper, 4 selected, 3 I/O error, 0 time-out).
#pragma once

#include <cstdint>

namespace qm::platform {

constexpr uint8_t kStatusReady = 0x90;            // not busy, selected
constexpr uint8_t kStatusNotReady = 0x08 | 0x01;  // I/O error, time-out

class Printer {
 public:
  virtual ~Printer() = default;
  // Sends the byte and returns the status byte after it. A destination that cannot take the
  // byte answers a not-ready status; it never ends the program.
  virtual uint8_t Send(uint8_t byte) = 0;
  // Ends the print job in progress, if any (a piped command gets end of input). Called when the
  // program next waits for a key.
  virtual void EndJob() {}
  // Ends the job in progress and waits until its destination has taken it: false when the
  // destination reported a failure for it (a command that exited with a non-zero status).
  virtual bool FinishJob() {
    EndJob();
    return true;
  }
};

}  // namespace qm::platform
