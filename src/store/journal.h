// The undo journal of the record store: before an operation first writes a byte range of a store
// file, the range's old bytes go to the journal file beside the store files. An operation that
// ends well marks the journal done; one whose write fails is undone at once from the old bytes;
// one cut short by the end of the process is undone when the store next opens its first file.
//
// The journal file (kJournalFileName, numbers little-endian), header at offset 0:
//   offset size  content
//   0      8     "QMKJNL\r\n"
//   8      8     sequence number of the last operation that wrote
//   16     1     state: 0 done (nothing to undo), 1 an operation is under way
//   17     11    reserved, 0
//   28     4     CRC-32 of bytes 0-27
// Entries of the operation under way follow from offset 32, one after another:
//   0      8     sequence number (an entry of an earlier operation is not this one's)
//   8      1     length L of the file name
//   9      L     file name
//   9+L    8     offset of the range
//   17+L   8     size of the file when the operation began
//   25+L   4     length n of the range
//   29+L   n     the range's old bytes (the part within the old size)
//   29+L+n 4     CRC-32 of the entry's bytes before it
// An entry torn by the end of the process fails its check and ends the list: the write it
// announced never started. Undo writes the old bytes back newest first, then cuts every file
// back to its old size.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "store/store_status.h"

namespace qm::store {

constexpr const char* kJournalFileName = "QMKSTORE.JNL";
constexpr int kJournalHeaderSize = 32;

// One saved range: the bytes [offset, offset + old.size()) of a file before the operation.
struct JournalEntry {
  std::string file;
  uint64_t offset = 0;
  uint64_t old_size = 0;
  std::string old;
};

// True when the journal in files holds an operation that has not ended (a journal that cannot
// be read, or whose header fails its check, holds none).
bool JournalUnfinished(platform::FileSystem& files);

// Undoes an unfinished operation left in the journal of files and marks the journal done.
// kOk when there was nothing to undo or the undo succeeded; 224 when a file or the journal could
// not be read or written (the journal then stays as it was, for the next try).
StoreStatus UndoUnfinished(platform::FileSystem& files);

class Journal {
 public:
  explicit Journal(platform::FileSystem& files) : files_(files) {}
  Journal(const Journal&) = delete;
  Journal& operator=(const Journal&) = delete;

  // Starts an operation. Writes of journaled files are then saved first.
  void Begin();
  bool in_operation() const { return in_operation_; }
  // True when an undo failed during this run: the journal must stay as it is for the next start,
  // so no operation may write.
  bool stuck() const { return stuck_; }

  // Saves the old bytes of [offset, offset + n) of file (named name, size bytes long now) that
  // this operation has not saved yet; the journal holds them before the caller writes. An undo
  // writes them back through file, outside any operation. Outside an operation it does nothing.
  // A failed read or journal write answers its status: the caller must not write.
  platform::IoStatus SaveBefore(const std::string& name, platform::File& file, uint64_t size,
                                uint64_t offset, size_t n);
  // A write of a journaled file (or of the journal before it) failed with io.
  void NoteFailedWrite(platform::IoStatus io) {
    if (!write_failed_) failure_ = io;
    write_failed_ = true;
  }
  bool write_failed() const { return write_failed_; }
  // The status of the first failed write: 205 for a full disk, else 224.
  StoreStatus FailureStatus() const;

  enum class Outcome {
    kDone,    // the operation stands (or wrote nothing)
    kUndone,  // the files are back as they were before the operation
    kStuck,   // the undo failed: the journal stays for the next start and no more writes run
  };
  // Ends the operation. With undo, the files go back to their old bytes and sizes. Without undo,
  // marks the journal done (with sync, forces the journal to disk too); when that fails the
  // operation is undone all the same, since the next start would undo it.
  Outcome End(bool undo, bool sync = false);

 private:
  platform::IoStatus EnsureOpen();
  platform::IoStatus WriteHeader(uint8_t state);
  // Writes entries_[first..] to the journal (with the header that opens the operation, when it
  // is the operation's first write there).
  platform::IoStatus WriteEntries(size_t first);
  // Writes the saved bytes back newest first and cuts grown files back; true when all of it
  // reached the files.
  bool UndoFiles();

  platform::FileSystem& files_;
  std::unique_ptr<platform::File> file_;
  uint64_t sequence_ = 0;
  bool in_operation_ = false;
  bool header_open_ = false;  // the header says this operation is under way
  bool stuck_ = false;
  bool write_failed_ = false;
  platform::IoStatus failure_ = platform::IoStatus::kOk;
  uint64_t append_at_ = kJournalHeaderSize;
  std::vector<JournalEntry> entries_;
  struct Touched {
    platform::File* file = nullptr;
    uint64_t old_size = 0;
    std::vector<std::pair<uint64_t, uint64_t>> saved;  // [begin, end) ranges saved
  };
  std::map<std::string, Touched> touched_;
};

// A file system whose opened files save their old bytes in the journal before each write.
class JournaledFileSystem : public platform::ForwardingFileSystem {
 public:
  JournaledFileSystem(platform::FileSystem& target, Journal& journal)
      : ForwardingFileSystem(target), journal_(journal) {}
  platform::IoStatus Open(const std::string& name, std::unique_ptr<platform::File>* file) override;

 private:
  Journal& journal_;
};

}  // namespace qm::store
