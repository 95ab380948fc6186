// Reading a log left by an earlier run: whether it belongs to the files beside it, whether it is
// damaged or only torn at its end, and writing it back to the files. The log is read record by
// record (store/redo_log_reading.h), so that a log of any size is read in bounded memory.
#include <cstring>
#include <map>
#include <set>

#include "store/redo_log.h"
#include "store/redo_log_format.h"
#include "store/redo_log_reading.h"

namespace qm::store {

using platform::IoStatus;
using namespace log_format;
using namespace log_reading;

namespace {

// True when the files lack a page that the later records leave: those records hold changes
// that were never written back.
bool FilesLack(platform::FileSystem& files, const Images& later) {
  for (const auto& [name, images] : later) {
    std::unique_ptr<platform::File> file;
    uint64_t size = 0;
    if (files.Open(name, &file) != IoStatus::kOk || file->Size(&size) != IoStatus::kOk) {
      return true;
    }
    for (const auto& [number, page] : images.pages) {
      Page current;
      size_t length = 0;
      if (!ReadPage(*file, size, number, &current, &length) ||
          Crc32(current.data(), kPageSize) != page.last_crc) {
        return true;
      }
    }
  }
  return false;
}

// "records 3 to 6", "record 3".
std::string RecordRange(int64_t first, int64_t last) {
  if (last <= first) return "record " + std::to_string(first);
  return "records " + std::to_string(first) + " to " + std::to_string(last);
}

// Whether the files hold, on every page the log changes, what the log expects there. *problem
// names the first file that does not.
bool LogBelongs(platform::FileSystem& files, const Images& log, bool* readable,
                std::string* problem) {
  // A write-back stops at its first failed write, which may have reached its file in part (a
  // short write): one page may hold neither what the log expects nor any of its images. Files
  // put back from a copy differ in more than that (every header the log changes, at least).
  int torn = 0;
  std::string first_torn;
  for (const auto& [name, images] : log) {
    std::unique_ptr<platform::File> file;
    uint64_t size = 0;
    if (files.Open(name, &file) != IoStatus::kOk) {
      *problem = std::string(kLogFileName) + " holds changes of " + name + ", which is not there";
      return false;
    }
    if (file->Size(&size) != IoStatus::kOk) {
      *readable = false;
      *problem = name + " cannot be read";
      return false;
    }
    for (const auto& [number, page] : images.pages) {
      Page current;
      size_t length = 0;
      if (!ReadPage(*file, size, number, &current, &length)) {
        *readable = false;
        *problem = name + " cannot be read";
        return false;
      }
      const bool as_before = page.pre_length >= 0 &&
                             length >= static_cast<size_t>(page.pre_length) &&
                             Crc32(current.data(), page.pre_length) == page.pre_crc;
      if (as_before || page.image_crcs.count(Crc32(current.data(), kPageSize)) != 0) continue;
      if (torn++ == 0) {
        first_torn = name;
        continue;
      }
      *problem =
          std::string(kLogFileName) + " does not belong to the files beside it: " + first_torn +
          (first_torn == name ? "" : " and " + name) + " hold other bytes than the log expects";
      return false;
    }
  }
  return true;
}

// Writes the last image of every page of one file back, from the log, runs of neighbours in one
// write each (at most a chunk at a time), each within the file's size after the log.
IoStatus WriteBackFromLog(LogReader& log, platform::File& target, const FileImages& images) {
  std::string run;
  uint32_t first = 0, next = 0;
  const auto write = [&]() -> IoStatus {
    const uint64_t at = uint64_t{first} * kPageSize;
    if (run.empty() || at >= images.size) return IoStatus::kOk;
    return target.WriteAt(at, run.data(),
                          static_cast<size_t>(std::min<uint64_t>(run.size(), images.size - at)));
  };
  for (const auto& [number, page] : images.pages) {
    if (!run.empty() && (number != next || run.size() >= kChunk)) {
      if (IoStatus io = write(); io != IoStatus::kOk) return io;
      run.clear();
    }
    if (run.empty()) first = number;
    const size_t at = run.size();
    run.resize(at + kPageSize);
    if (!log.Read(page.last_at, kPageSize, run.data() + at)) return IoStatus::kError;
    next = number + 1;
  }
  return write();
}

// The log of files read and judged: *parsed, and in *contents whether it can be read and whether
// it is damaged (problem then says so). Nothing is written.
void ReadAndJudge(platform::FileSystem& files, platform::File& file, ParsedLog* parsed,
                  LogContents* contents) {
  LogReader log(file);
  if (!log.failed()) ParseLog(log, parsed);
  if (log.failed()) {
    contents->readable = false;
    contents->problem = std::string(kLogFileName) + " cannot be read";
    return;
  }
  contents->torn_header = !parsed->header_sound && log.size() > 0;
  contents->transactions = parsed->transactions;
  if (parsed->first_unread == 0 || !FilesLack(files, parsed->later)) {
    contents->torn_record = parsed->torn_record;
    return;
  }
  contents->damaged = true;
  contents->header_damaged = !parsed->header_sound;
  contents->torn_header = false;
  contents->first_unread = parsed->first_unread;
  contents->last_unread = parsed->last_unread;
  contents->problem = std::string(kLogFileName) +
                      " is damaged: " + (contents->header_damaged ? "its header and " : "its ") +
                      RecordRange(parsed->first_unread, parsed->last_unread) +
                      " cannot be read, and changes they hold are not in the files";
}

// Opens the log of files; kNotFound when there is none. *reason gets the system's words for any
// other failure.
IoStatus OpenLog(platform::FileSystem& files, std::unique_ptr<platform::File>* file,
                 std::string* problem) {
  // A link to nothing in its place is there too; its open fails.
  if (!files.Exists(kLogFileName)) return IoStatus::kNotFound;
  const IoStatus io = files.Open(kLogFileName, file);
  if (io != IoStatus::kOk && io != IoStatus::kNotFound) {
    const std::string why = files.LastError();
    *problem = std::string(kLogFileName) + " cannot be read" + (why.empty() ? "" : ": " + why);
  }
  return io;
}

}  // namespace

LogContents InspectLog(platform::FileSystem& files) {
  LogContents contents;
  std::unique_ptr<platform::File> file;
  const IoStatus io = OpenLog(files, &file, &contents.problem);
  if (io == IoStatus::kNotFound) return contents;
  contents.present = true;
  if (io != IoStatus::kOk) {
    contents.readable = false;
    return contents;
  }
  ParsedLog log;
  ReadAndJudge(files, *file, &log, &contents);
  if (!contents.readable || contents.damaged) return contents;
  contents.belongs = LogBelongs(files, log.files, &contents.readable, &contents.problem);
  if (!contents.readable) contents.belongs = true;
  return contents;
}

StoreStatus RedoLog::Recover() {
  if (recovery_.run) return recovery_.status;
  recovery_.run = true;
  std::unique_ptr<platform::File> file;
  IoStatus io = OpenLog(files_, &file, &recovery_.problem);
  if (io == IoStatus::kNotFound) return recovery_.status = StoreStatus::kOk;
  if (io != IoStatus::kOk) return recovery_.status = StoreStatus::kIoFailed;
  ParsedLog log;
  LogContents contents;
  ReadAndJudge(files_, *file, &log, &contents);
  if (!contents.readable || contents.damaged) {
    // Kept byte for byte: nothing opens, so nothing writes the log or the files.
    recovery_.problem = contents.problem;
    recovery_.damaged = contents.damaged;
    return recovery_.status = contents.damaged ? StoreStatus::kLogStuck : StoreStatus::kIoFailed;
  }
  // The header is written only when the log holds nothing the files lack (a new log, or one
  // whose changes a checkpoint has written back and synced): a header torn by the end of the
  // process is an empty log.
  if (!log.header_sound) return recovery_.status = StoreStatus::kOk;
  writer_.ContinueGeneration(log.generation);
  if (log.transactions == 0) return recovery_.status = StoreStatus::kOk;
  bool readable = true;
  if (!LogBelongs(files_, log.files, &readable, &recovery_.problem)) {
    return recovery_.status = StoreStatus::kLogStuck;
  }
  // Every page to its last image, every file synced; only then may the log start anew.
  LogReader reader(*file);
  for (const auto& [name, images] : log.files) {
    std::unique_ptr<platform::File> target;
    io = files_.Open(name, &target);
    if (io == IoStatus::kOk) io = WriteBackFromLog(reader, *target, images);
    if (io == IoStatus::kOk) io = target->Sync();
    if (io != IoStatus::kOk) {
      recovery_.problem = name + " could not be written: the changes in " + kLogFileName +
                          " stay there for the next start";
      return recovery_.status = StatusOfFailure(io);
    }
  }
  writer_.Adopt(std::move(file), reader.size());
  if (io = writer_.StartGeneration(); io != IoStatus::kOk) {
    recovery_.problem = std::string(kLogFileName) + " could not be written";
    return recovery_.status = StatusOfFailure(io);
  }
  return recovery_.status = StoreStatus::kOk;
}

}  // namespace qm::store
