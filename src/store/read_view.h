// A consistent read view of a shop's folder while the program may be committing and writing back:
// every transaction committed before the view was taken, and none in part. The reader takes no
// lock, never writes the folder nor the log, and the writer never waits for it.
//
// THE RULE THAT MAKES IT CONSISTENT
//
// The log's records are whole or absent (a record's CRC, chained from the one before it), and a
// file changes only when a checkpoint (all at once, or a slice of one) writes back a page that a
// record of the log's current generation changed; a generation ends only after every such page
// is in its file, and its records stay where they are until the next generation's header is
// written (store/redo_log_rules.h). So the view, taken at the log's generation G (its salt too)
// with its whole records 1..n, the torn last one ignored, is:
//   - a page that records 1..n change: its last image in them, read from the log;
//   - a file that records 1..n name: its size after the last of them;
//   - any other page (and any other file's size): the file's bytes on the disk.
// Such a read of the disk is the view's only while no record after n has written that page back.
// A slice writes back only pages of records already in the log, and the first record of a
// generation to change a page carries the page's pre-image (its length and CRC, as the file held
// it when the generation began). So after every read of the disk the log is read again, and the
// read stands when:
//   1. the header still holds generation G with its salt (no checkpoint has ended since: a
//      generation that ended took its records' pages into the files, and its records are being
//      overwritten), and the records from n on still follow one another as they were read (a
//      record taken back by a failed commit would break the chain); and
//   2. every page read from the disk that a later record of G changes for the first time still
//      held that record's pre-image when it was read (length and CRC; a file a later record has
//      grown on the disk shows a longer page there). A page written back since shows otherwise.
// When either fails the view is broken: its reads fail from then on, and the reader takes a new
// view (a bounded number of times, then says so). A log without a sound header (none yet, or
// one cut short) holds nothing the files lack: then the view is the files, and the next
// generation the program starts (its first, 1) counts as G from its first record on.
//
// The reads of the disk are validated one by one instead of copying the files first: the view
// holds only what it read of the log (the place of each page's last image, the pre-images of the
// later records), never the files, so a shop of any size is read in memory that grows with the
// log alone. Re-reading the log after a read costs two small reads when nothing was committed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/file_system.h"

namespace qm::store {

// How many views a reader takes before it gives up (each one broken by a checkpoint that ended
// while it read).
inline constexpr int kViewAttempts = 5;

class ReadView : public platform::FileSystem {
 public:
  ReadView();
  ~ReadView() override;
  ReadView(const ReadView&) = delete;
  ReadView& operator=(const ReadView&) = delete;

  // Takes the view of the files of `folder` (which must outlive it), read-only, once per ReadView:
  // up to `attempts` tries when a checkpoint ends (the log's header written anew) as it is read.
  // False, with *problem in plain words, when the log cannot be read or no try settled.
  [[nodiscard]] bool Take(platform::FileSystem& folder, std::string* problem,
                          int attempts = kViewAttempts);
  // Reads the log again: true while the view stands (every read so far is the view's).
  bool Holds();
  // True once a read found that the program wrote back changes the view must not see.
  bool broken() const;
  // The committed transactions of the log that the view lays over the files.
  int64_t transactions() const;
  // The log's generation the view was taken in (0 when the log had no sound header).
  uint64_t generation() const;
  // How many tries Take made (1 when the first settled).
  int tries() const { return tries_; }

  // The files as the view sees them, for reading only: the store's log itself does not show
  // (what it held is in the files of the view). Create and Remove are refused.
  platform::IoStatus Create(const std::string& name,
                            std::unique_ptr<platform::File>* file) override;
  platform::IoStatus Open(const std::string& name, std::unique_ptr<platform::File>* file) override;
  platform::IoStatus OpenReadOnly(const std::string& name,
                                  std::unique_ptr<platform::File>* file) override {
    return Open(name, file);
  }
  bool Exists(const std::string& name) override;
  platform::IoStatus QueryFreeSpace(const std::string& name, platform::FreeSpace* space) override;
  platform::IoStatus Remove(const std::string& name) override;

  struct State;

 private:
  std::shared_ptr<State> state_;
  int tries_ = 0;
};

}  // namespace qm::store
