// Printer port 1 bound to a file or a character device.
#include "platform/printer_path.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string_view>

#include "platform/printer_port.h"

namespace qm::platform {
namespace {

constexpr unsigned kParallelPortMajor = 6;
constexpr unsigned kUsbPrinterMajor = 180;
// How long a busy device may hold one byte before the port reports a time-out.
constexpr int kDeviceTimeoutMs = 2000;
// Printed text a file printer holds before it writes the whole lines among it.
constexpr size_t kFileHold = 64 * 1024;

// The trouble a failed write or open stands for: a full disk is told as such.
JobTrouble TroubleOf(int error) {
  return error == ENOSPC || error == EDQUOT ? JobTrouble::kDiskFull : JobTrouble::kNotReady;
}

// A file or a character device at a path, opened for each job and closed at its end, so that
// another program may use the device (it allows one opener) or move the file between jobs.
//
// Printed text is gathered and written whole lines at a time: on a device at each line end, so
// that it prints as the program goes; in a file once kFileHold bytes are held. A byte sent with
// Send goes out at once, with what was held before it, and answers the status after it. The
// bytes reach the destination in the order they were sent; a job's failure is known when the
// job ends.
class PathPrinter : public Printer {
 public:
  explicit PathPrinter(std::string path) : path_(std::move(path)) {}
  ~PathPrinter() override { EndJob(); }

  uint8_t Send(uint8_t byte) override {
    had_bytes_ = true;
    held_.push_back(static_cast<char>(byte));
    const uint8_t status = Write(held_);
    held_.clear();
    return status;
  }

  void Print(std::string_view text) override {
    if (text.empty()) return;
    had_bytes_ = true;
    // A destination that cannot be opened drops the text; the next text tries it again.
    if (fd_ < 0 && !OpenJob()) {
      Failed(TroubleOf(errno));
      return;
    }
    held_.append(text);
    const size_t hold = kind_ == Kind::kFile ? kFileHold : 1;
    if (held_.size() < hold) return;
    const size_t line_end = held_.rfind('\n');
    // A line longer than a file's hold goes out as it is.
    const size_t whole = line_end != std::string::npos ? line_end + 1
                         : held_.size() >= kFileHold   ? held_.size()
                                                       : 0;
    if (whole == 0) return;
    Write(std::string_view(held_).substr(0, whole));
    held_.erase(0, whole);
  }

 protected:
  void EndJobInProgress() override {
    if (!held_.empty()) Write(held_);
    held_.clear();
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

  // Writes the bytes (opening the job's destination first when it is not open) and answers the
  // status after the last of them.
  uint8_t Write(std::string_view bytes) {
    if (fd_ < 0 && !OpenJob()) return Failed(TroubleOf(errno));
    switch (kind_) {
      case Kind::kFile:
        return WriteToFile(bytes);
      case Kind::kPlainDevice:
        return WriteToPlainDevice(bytes);
      case Kind::kParallelPort:
      case Kind::kUsbPort:
        return WriteToPort(bytes);
    }
    return kStatusNotReady;
  }

  // A file takes every byte or fails: the bytes after a failed write are dropped with it (the job
  // is reported failed), and the next write tries again.
  uint8_t WriteToFile(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t count = ::write(fd_, bytes.data(), bytes.size());
      if (count < 0 && errno == EINTR) continue;
      if (count <= 0) return Failed(TroubleOf(count < 0 ? errno : EIO));
      bytes.remove_prefix(static_cast<size_t>(count));
    }
    return kStatusReady;
  }

  // A device without printer status is ready while it takes the bytes. A byte it refuses is
  // dropped, and the ones after it are tried, as when each byte is sent on its own.
  uint8_t WriteToPlainDevice(std::string_view bytes) {
    uint8_t status = kStatusReady;
    while (!bytes.empty()) {
      const ssize_t count = ::write(fd_, bytes.data(), bytes.size());
      if (count < 0 && errno == EINTR) continue;
      if (count > 0) {
        bytes.remove_prefix(static_cast<size_t>(count));
        status = kStatusReady;
      } else {
        status = Failed(TroubleOf(count < 0 ? errno : EIO));
        bytes.remove_prefix(1);
      }
    }
    return status;
  }

  // The port's status byte now, or not ready when the device does not answer.
  uint8_t PortStatus() {
    int raw = 0;
    if (::ioctl(fd_, LPGETSTATUS, &raw) != 0) return kStatusNotReady;
    return kind_ == Kind::kUsbPort ? StatusFromUsbPort(raw) : StatusFromParallelPort(raw);
  }

  // A printer port takes what it can of the bytes at each write and answers its status after
  // it; the rest goes on from the first byte not taken. A busy printer holds a byte for a while
  // (the device answers "try again"): past the time-out the port reports time-out with the
  // status it has and drops that byte, as it drops a byte that fails; the bytes after it are
  // tried in turn.
  uint8_t WriteToPort(std::string_view bytes) {
    uint8_t status = kStatusReady;
    int waited = 0;
    while (!bytes.empty()) {
      const ssize_t count = ::write(fd_, bytes.data(), bytes.size());
      if (count < 0 && errno == EINTR) continue;
      if (count > 0) {
        bytes.remove_prefix(static_cast<size_t>(count));
        waited = 0;
        status = PortStatus();
      } else if (count < 0 && errno != EAGAIN) {
        status = PortStatus() | 0x08;
        bytes.remove_prefix(1);
        waited = 0;
      } else if (waited >= kDeviceTimeoutMs) {
        status = PortStatus() | 0x01;
        bytes.remove_prefix(1);
        waited = 0;
      } else {
        ::poll(nullptr, 0, 10);
        waited += 10;
        continue;
      }
      if (!StatusReady(status)) Failed(JobTrouble::kNotReady);
    }
    return status;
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

  std::string path_;
  int fd_ = -1;
  Kind kind_ = Kind::kFile;
  std::string held_;                   // printed text not written yet
  bool had_bytes_ = false;             // the job in progress has had a byte
  std::optional<JobTrouble> trouble_;  // its first trouble
};

}  // namespace

std::unique_ptr<Printer> MakePathPrinter(std::string path) {
  return std::make_unique<PathPrinter>(std::move(path));
}

}  // namespace qm::platform
