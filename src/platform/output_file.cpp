// Output written whole or not at all: through a spool in the temporary folder, or beside a
// regular file and renamed over it, or into a FIFO or device that stands at the path.
#include "platform/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

namespace qm::platform {

namespace {

// A new file of its own in the temporary folder: its descriptor, or -1; *name is its name.
int MakeTemporary(const char* pattern, std::string* name) {
  std::error_code ignored;
  *name = (std::filesystem::temp_directory_path(ignored) / pattern).string();
  return ::mkstemp(name->data());
}

// A file of the output's own in the temporary folder, gone when the object goes.
class Spool {
 public:
  Spool() {
    std::string name;
    const int fd = MakeTemporary("quillmark-output-XXXXXX", &name);
    if (fd < 0) return;
    ::close(fd);
    path_ = name;
    file_.open(path_, std::ios::binary | std::ios::in | std::ios::out | std::ios::trunc);
  }
  ~Spool() {
    file_.close();
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  Spool(const Spool&) = delete;
  Spool& operator=(const Spool&) = delete;
  std::fstream& file() { return file_; }

 private:
  std::string path_;
  std::fstream file_;
};

// Writes all of `from` to the descriptor; false when a write fails.
bool CopyTo(std::istream& from, int fd) {
  char buffer[1 << 16];
  while (from.read(buffer, sizeof buffer) || from.gcount() > 0) {
    const char* at = buffer;
    for (std::streamsize left = from.gcount(); left > 0;) {
      const ssize_t written = ::write(fd, at, static_cast<size_t>(left));
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) return false;
      at += written;
      left -= written;
    }
  }
  return true;
}

}  // namespace

bool ThroughSpool(const Producer& produce, const std::function<bool(std::istream&)>& send,
                  bool* produced, std::string* problem) {
  Spool spool;
  if (!spool.file()) {
    *problem = "cannot be written: no temporary file for the output";
    return false;
  }
  *produced = produce(spool.file());
  if (!*produced) return false;
  spool.file().flush();
  spool.file().seekg(0);
  if (!spool.file() || !send(spool.file())) {
    *problem = "cannot be written";
    return false;
  }
  return true;
}

bool WriteOutput(const std::string& path, const Producer& produce, bool* produced,
                 std::string* problem) {
  struct stat there {};
  if (::stat(path.c_str(), &there) == 0 && !S_ISREG(there.st_mode)) {
    if (S_ISDIR(there.st_mode)) {
      *problem = "is a folder";
      return false;
    }
    return ThroughSpool(
        produce,
        [&](std::istream& text) {
          const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
          if (fd < 0) return false;
          const bool copied = CopyTo(text, fd);
          return ::close(fd) == 0 && copied;
        },
        produced, problem);
  }
  const std::filesystem::path target(path);
  std::filesystem::path temporary = target;
  temporary += ".part-" + std::to_string(::getpid());
  std::error_code error;
  {
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    if (!file) {
      *problem = "cannot be written";
      return false;
    }
    *produced = produce(file);
    file.flush();
    if (!*produced || !file) {
      if (*produced) *problem = "cannot be written";
      std::filesystem::remove(temporary, error);
      return false;
    }
  }
  std::filesystem::rename(temporary, target, error);
  if (error) {
    *problem = "cannot be written: " + error.message();
    std::filesystem::remove(temporary, error);
    return false;
  }
  return true;
}

bool SpoolInput(std::istream& in, std::ifstream* file) {
  std::string name;
  const int fd = MakeTemporary("quillmark-input-XXXXXX", &name);
  if (fd < 0) return false;
  const bool copied = CopyTo(in, fd) && !in.bad();
  file->open(name, std::ios::binary);
  ::unlink(name.c_str());
  const bool closed = ::close(fd) == 0;
  return copied && closed && static_cast<bool>(*file);
}

}  // namespace qm::platform
