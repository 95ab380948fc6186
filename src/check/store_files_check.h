// The shop check's findings on the store's log: a log that cannot be read, a damaged one (whole
// records that cannot be written back), one that belongs to other files, and what a crash leaves
// (a header or a last record cut short).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "store/redo_log.h"
#include "store/store_checker.h"

namespace qm::check {

// The findings for the log as InspectLog saw it. False when nothing can be said of the files as
// the next start finds them (the log is refused, and the start writes nothing).
bool CheckStoreLog(const store::LogContents& log, std::vector<store::Finding>* out);

// When the store file `name` (a data file when `data_file`, a key file otherwise) is larger than
// its format allows, the store checker's words for it ("QMKINVN1.KEY is ... bytes long: more than
// the 65536 blocks a key file can hold"), so that a command refuses it instead of reading it;
// empty otherwise, and when its size or header cannot be read (the store's open tells then).
std::string LargerThanItsFormat(platform::FileSystem& files, const std::string& name,
                                bool data_file);

// The shop's files as a replay of the log leaves them, without copying them: reads come from the
// folder (opened read-only) unless a write of this file system changed those bytes, which it keeps
// in memory, page by page. So the files are checked as the next start leaves them in memory that
// grows with what the log changes, not with the files' size. Nothing reaches the folder.
class OverlayFolder : public platform::FileSystem {
 public:
  explicit OverlayFolder(platform::FileSystem& folder) : folder_(folder) {}
  platform::IoStatus Create(const std::string& name,
                            std::unique_ptr<platform::File>* file) override;
  platform::IoStatus Open(const std::string& name, std::unique_ptr<platform::File>* file) override;
  bool Exists(const std::string& name) override;
  platform::IoStatus QueryFreeSpace(const std::string& name, platform::FreeSpace* space) override {
    return folder_.QueryFreeSpace(name, space);
  }
  platform::IoStatus Remove(const std::string& name) override;

  // One file's changes: its size as written, and the pages written.
  struct Changes {
    bool made = false;     // created here (nothing of the folder's file shows)
    bool removed = false;  // removed here
    uint64_t size = 0;
    std::map<uint64_t, std::string> pages;  // page number -> 512 bytes
  };

 private:
  platform::FileSystem& folder_;
  std::map<std::string, std::shared_ptr<Changes>> changes_;
};

}  // namespace qm::check
