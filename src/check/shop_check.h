// The check of a whole shop folder: both data files with their three key files, and the size of
// the configuration file. It only reads: every file is opened read-only (so a read-only copy or a
// user who may only read the files checks as well), and nothing is made or removed. Shared by the
// quillmark-check command and the tests.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "store/read_view.h"
#include "store/store_checker.h"

namespace qm::check {

// Every finding over the six files: a missing file, the store checker's findings for the
// customers (QMKCUST.DAT, QMKCUST.KEY) and the inventory (QMKINVN.DAT, QMKINVN1.KEY,
// QMKINVN2.KEY), each key rebuilt from its record and compared, and QMKCNFG.DAT's size (empty, as
// a new shop leaves it, or exactly one 417-byte record; empty beside item or customer records is
// an error, for the shop's record is lost). When the store's log holds committed
// changes not yet written back, the files are checked as the next start will leave them once it has
// written them (in memory; the folder is not written), with a warning that says so; a log that
// does not belong to the files, or cannot be read, is an error. In a folder with
// the configuration file, a store file missing beside files of its store that hold nothing is a
// warning (the next start creates it). The last receipt and the sales journal are checked too.
// With SettingsCheck::kRead, quillmark.conf, when it is there, is read as the program's start
// reads it (without the environment, which belongs to whoever starts the program): a setting the
// start refuses is an error naming its line and the reason. The copies of the backups leave it
// out, so that a slip in the owner's settings never stops a backup or a restore of the files.
enum class SettingsCheck { kSkip, kRead };
std::vector<store::Finding> CheckShop(platform::FileSystem& files,
                                      SettingsCheck settings = SettingsCheck::kSkip);

class OverlayFolder;

// The shop's files as the next start will find them, for a command that reads them (an export)
// or tries on them what it would write (an import's trial run): the folder seen read-only, and
// over it, in memory, the committed changes the log still holds written back as the next start
// writes them, then whatever is written here. Nothing reaches the folder, and the memory grows
// with what is written (the log's changes, a trial run's), never with the size of the files.
class NextStartFiles : public platform::FileSystem {
 public:
  NextStartFiles();
  ~NextStartFiles() override;
  NextStartFiles(const NextStartFiles&) = delete;
  NextStartFiles& operator=(const NextStartFiles&) = delete;

  // Shows the files of `folder` (which must outlive this object) as the next start finds them.
  // False, with *problem in plain words, when a shop file there (the six, the store's log, the
  // last receipt, the sales journal, quillmark.conf, the files kept aside) cannot be read, or
  // the log is damaged, does not belong to the files or cannot be written back. Before it has
  // succeeded, the view holds no file.
  [[nodiscard]] bool Show(platform::FileSystem& folder, std::string* problem);
  // Shows the files of `folder` while the program runs on them and may commit and write back as
  // they are read: a read view (store/read_view.h) of every transaction committed before it and
  // none in part, read-only (what is written here is refused). False, with *problem in plain
  // words, when no view settled. A read that finds the view broken (the program wrote back what
  // the view must not see) fails, and view()->broken() says so: the reader starts again.
  [[nodiscard]] bool ShowRunning(platform::FileSystem& folder, std::string* problem);
  // The view ShowRunning showed; null after Show.
  store::ReadView* view() { return view_.get(); }

  platform::IoStatus Create(const std::string& name,
                            std::unique_ptr<platform::File>* file) override;
  platform::IoStatus Open(const std::string& name, std::unique_ptr<platform::File>* file) override;
  bool Exists(const std::string& name) override;
  platform::IoStatus QueryFreeSpace(const std::string& name, platform::FreeSpace* space) override;
  platform::IoStatus Remove(const std::string& name) override;

 private:
  std::unique_ptr<platform::FileSystem> read_only_;
  std::unique_ptr<OverlayFolder> overlay_;
  std::unique_ptr<store::ReadView> view_;
};

// The findings in plain words, one a line, then one closing sentence that says whether the
// files are sound.
std::string DescribeFindings(const std::vector<store::Finding>& findings);

}  // namespace qm::check
