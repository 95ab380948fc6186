// Taking a backup: the copy under its temporary name, its check, the rename, and the pruning.
#include "backup/backup.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <memory>

#include "backup/backup_files.h"
#include "backup/piece_backup.h"
#include "check/shop_check.h"
#include "platform/shop_lock.h"
#include "settings/settings.h"
#include "store/key_rebuild.h"

namespace qm::backup {

namespace {

using platform::IoStatus;

constexpr std::array<std::pair<Reason, std::string_view>, 6> kReasons = {{
    {Reason::kByHand, "by-hand"},
    {Reason::kDayStart, "day-start"},
    {Reason::kBeforeClearing, "before-clearing"},
    {Reason::kBeforeZeroing, "before-zeroing"},
    {Reason::kBeforeTotalsEdit, "before-totals-edit"},
    {Reason::kBeforeCount, "before-count"},
}};

// Files copied in pieces of this size, so that a long sales journal needs no more memory.
constexpr size_t kCopyPiece = 1u << 20;

bool AllDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
  });
}

// The first error among a check's findings, in words; empty when there is none.
std::string FirstError(const std::vector<store::Finding>& findings) {
  for (const store::Finding& finding : findings) {
    if (finding.severity == store::Severity::kError) return finding.file + " " + finding.text;
  }
  return "";
}

// Removes backups beyond `keep`, oldest first; the names removed.
// The one just taken is never removed, whatever the clock said when the others were taken.
std::vector<std::string> Prune(platform::Folders& folders, const std::string& folder, int keep,
                               const std::string& taken) {
  std::vector<std::string> backups = ListBackups(folders, folder);
  std::vector<std::string> removed;
  const size_t kept = static_cast<size_t>(std::max(keep, 1));
  for (size_t i = 0; i + kept < backups.size(); ++i) {
    if (backups[i] != taken && folders.RemoveTree(folder + "/" + backups[i]) == IoStatus::kOk) {
      removed.push_back(backups[i]);
    }
  }
  return removed;
}

// Removes what an earlier backup cut short left under its temporary name.
void RemovePartials(platform::Folders& folders, const std::string& folder) {
  std::vector<std::string> names;
  if (folders.List(folder, &names) != IoStatus::kOk) return;
  const std::string prefix = kPartialPrefix;
  for (const std::string& name : names) {
    if (name.rfind(prefix, 0) == 0 && IsBackupName(std::string_view(name).substr(prefix.size()))) {
      folders.RemoveLeftoverTree(folder + "/" + name);
    }
  }
}

// A name for a backup of this moment and reason that comes after every one of them already
// there (so that it is the newest when the pruning sorts them).
std::string FreeName(platform::Folders& folders, const std::string& folder,
                     const platform::DateTime& now, Reason reason) {
  const std::string base = Stamp(now) + "-" + std::string(ReasonWord(reason));
  int last = 0;
  for (const std::string& name : ListBackups(folders, folder)) {
    if (name == base) last = std::max(last, 1);
    if (name.rfind(base + "-", 0) == 0 && AllDigits(name.substr(base.size() + 1))) {
      last = std::max(last, std::atoi(name.c_str() + base.size() + 1));
    }
  }
  return last == 0 ? base : base + "-" + std::to_string(last + 1);
}

BackupResult Failure(std::string problem, std::string short_problem) {
  BackupResult result;
  result.problem = std::move(problem);
  result.short_problem = std::move(short_problem);
  return result;
}

}  // namespace

std::string_view ReasonWord(Reason reason) {
  for (const auto& [r, word] : kReasons) {
    if (r == reason) return word;
  }
  return "by-hand";
}

const std::vector<std::string>& BackedUpFiles() {
  static const std::vector<std::string> files = [] {
    std::vector<std::string> names = platform::ShopLock::ShopFiles();
    // The shop's settings, kept beside the files when the owner wrote them.
    names.push_back(settings::kSettingsFile);
    return names;
  }();
  return files;
}

BackupOptions OptionsOf(const settings::Settings& shop, const std::string& shop_folder) {
  BackupOptions options;
  if (!shop.backups.empty()) {
    options.folder = shop.backups.front() == '/' ? shop.backups : shop_folder + "/" + shop.backups;
  }
  options.folder = BackupsFolder(shop_folder, options);
  options.keep = shop.backups_keep;
  return options;
}

std::string BackupsFolder(const std::string& shop_folder, const BackupOptions& options) {
  if (!options.folder.empty()) return options.folder;
  return shop_folder + "/" + kBackupsFolderName;
}

std::string Stamp(const platform::DateTime& when) { return store::DamagedStamp(when); }

bool IsBackupName(std::string_view name) {
  // YYYYMMDD-HHMMSS-
  if (name.size() < 16 || !AllDigits(name.substr(0, 8)) || name[8] != '-' ||
      !AllDigits(name.substr(9, 6)) || name[15] != '-') {
    return false;
  }
  const std::string_view rest = name.substr(16);
  for (const auto& [reason, word] : kReasons) {
    if (rest.substr(0, word.size()) != word) continue;
    const std::string_view tail = rest.substr(word.size());
    if (tail.empty() || (tail[0] == '-' && AllDigits(tail.substr(1)))) return true;
  }
  return false;
}

std::vector<std::string> ListBackups(platform::Folders& folders, const std::string& folder) {
  std::vector<std::string> names;
  if (folders.List(folder, &names) != IoStatus::kOk) return {};
  std::vector<std::string> backups;
  for (const std::string& name : names) {
    if (IsBackupName(name) && folders.IsFolder(folder + "/" + name)) backups.push_back(name);
  }
  // The stamp sorts by time; within one second the numbered ones come after the first.
  std::sort(backups.begin(), backups.end(), [](const std::string& a, const std::string& b) {
    return a.size() != b.size() && a.compare(0, 15, b, 0, 15) == 0 ? a.size() < b.size() : a < b;
  });
  return backups;
}

IoStatus CopyFile(platform::FileSystem& from, platform::FileSystem& to, const std::string& name,
                  uint32_t permissions) {
  std::unique_ptr<platform::File> source;
  std::unique_ptr<platform::File> target;
  uint64_t size = 0;
  IoStatus status = from.OpenReadOnly(name, &source);
  if (status == IoStatus::kOk) status = source->Size(&size);
  if (status == IoStatus::kOk) status = to.Create(name, &target);
  if (status == IoStatus::kOk) status = target->SetPermissions(permissions);
  std::string piece;
  static const std::string kZeros(kCopyPiece, '\0');
  bool hole_at_end = false;
  for (uint64_t at = 0; status == IoStatus::kOk && at < size; at += piece.size()) {
    piece.resize(static_cast<size_t>(std::min<uint64_t>(kCopyPiece, size - at)));
    status = source->ReadAt(at, piece.data(), piece.size());
    hole_at_end =
        status == IoStatus::kOk && piece.compare(0, piece.size(), kZeros, 0, piece.size()) == 0;
    if (status == IoStatus::kOk && !hole_at_end) {
      status = target->WriteAt(at, piece.data(), piece.size());
    }
  }
  // A hole at the end: the size is set, the zero bytes take no room.
  if (status == IoStatus::kOk && hole_at_end) status = target->Truncate(size);
  if (status == IoStatus::kOk) status = target->Sync();
  return status;
}

std::string NotAPlainFile(platform::EntryType type) {
  switch (type) {
    case platform::EntryType::kRegular:
      return "";
    case platform::EntryType::kFolder:
      return "a folder";
    case platform::EntryType::kLink:
      return "a symbolic link";
    case platform::EntryType::kDevice:
      return "a device";
    case platform::EntryType::kFifo:
      return "a FIFO (named pipe)";
    case platform::EntryType::kSocket:
      return "a socket";
  }
  return "not a plain file";
}

std::string IoProblem(IoStatus status, const std::string& system_words) {
  if (status == IoStatus::kNoSpace) return "the disk is full";
  if (!system_words.empty()) return system_words;
  switch (status) {
    case IoStatus::kNotFound:
      return "no such file or folder";
    case IoStatus::kDenied:
      return "permission denied";
    case IoStatus::kShortRead:
      return "a file ended before its size";
    default:
      return "input/output error";
  }
}

std::string ShortIoProblem(IoStatus status) {
  switch (status) {
    case IoStatus::kNoSpace:
      return "disk full";
    case IoStatus::kNotFound:
      return "folder missing";
    case IoStatus::kDenied:
      return "not allowed to write";
    default:
      return "disk error";
  }
}

BackupResult TakeBackup(platform::Folders& folders, const std::string& shop_folder,
                        platform::FileSystem& shop_files, const BackupOptions& options,
                        Reason reason, const platform::DateTime& now) {
  // The backups folder: made the first time (its parent must be there).
  const std::string folder = BackupsFolder(shop_folder, options);
  const bool made_folder = !folders.IsFolder(folder);
  if (made_folder) {
    const IoStatus made = folders.Make(folder);
    if (made != IoStatus::kOk) {
      return Failure(
          "cannot make the backups folder " + folder + ": " + IoProblem(made, folders.LastError()),
          ShortIoProblem(made));
    }
  }
  if (!options.beside_program) RemovePartials(folders, folder);
  // A failed backup leaves nothing: not even the backups folder when it made it.
  const auto fail = [&](std::string problem, std::string short_problem) {
    if (made_folder) folders.RemoveLeftoverTree(folder);
    return Failure(std::move(problem), std::move(short_problem));
  };

  // The copy, under its temporary name, each file synced.
  const std::string name = FreeName(folders, folder, now, reason);
  const std::string partial = folder + "/" + kPartialPrefix + name;
  IoStatus status = folders.Make(partial);
  if (status != IoStatus::kOk) {
    return fail("cannot write in the backups folder " + folder + ": " +
                    IoProblem(status, folders.LastError()),
                ShortIoProblem(status));
  }
  // Only the shop's own plain files: a link is not followed out of the shop's folder, and a
  // device or FIFO is not read. Each keeps its file's permissions.
  std::vector<ShopFile> files;
  for (const std::string& file : BackedUpFiles()) {
    if (!shop_files.Exists(file)) continue;
    platform::Entry entry;
    status = folders.Inspect(shop_folder + "/" + file, &entry);
    const std::string not_plain = status == IoStatus::kOk ? NotAPlainFile(entry.type) : "";
    if (status != IoStatus::kOk || !not_plain.empty()) {
      const std::string words = not_plain.empty()
                                    ? "cannot look at " + file + " in " + shop_folder + ": " +
                                          IoProblem(status, folders.LastError())
                                    : file + " in " + shop_folder + " is " + not_plain +
                                          ", not a plain file: a backup copies only the shop's own"
                                          " files";
      folders.RemoveLeftoverTree(partial);
      return fail(words, not_plain.empty() ? ShortIoProblem(status) : "not a plain file");
    }
    files.push_back({file, entry.permissions});
  }

  // The check of what the copy will hold, as quillmark-check checks a shop, before anything is
  // stored.
  const std::string damage = FirstError(check::CheckShop(shop_files));
  if (!damage.empty()) {
    folders.RemoveLeftoverTree(partial);
    return fail("the copy does not check: " + damage, "copy damaged");
  }

  // The pieces, shared with the newest backup where they did not change; each new piece read
  // back and compared. Should that fail on a piece the newest backup held (damaged since), the
  // backup stores every piece itself.
  const std::vector<std::string> earlier = ListBackups(folders, folder);
  std::string previous = earlier.empty() ? "" : folder + "/" + earlier.back();
  std::string problem;
  for (int attempt = 0;; ++attempt) {
    status = StorePieces(folders, shop_files, files, previous, partial, name, &problem);
    if (status == IoStatus::kOk) status = folders.Sync(partial);
    if (status != IoStatus::kOk) {
      folders.RemoveLeftoverTree(partial);
      return fail("cannot copy the shop's files into " + folder + ": " +
                      IoProblem(status, problem.empty() ? folders.LastError() : problem),
                  ShortIoProblem(status));
    }
    const std::string unsound = FirstError(CheckNewPieces(folders, partial));
    if (unsound.empty()) break;
    folders.RemoveLeftoverTree(partial);
    if (attempt > 0 || previous.empty() || folders.Make(partial) != IoStatus::kOk) {
      return fail("the copy does not check: " + unsound, "copy damaged");
    }
    previous.clear();
  }

  // Whole and checked: now it gets its own name.
  const std::string path = folder + "/" + name;
  status = folders.Rename(partial, path);
  if (status == IoStatus::kOk) status = folders.Sync(folder);
  if (status != IoStatus::kOk) {
    folders.RemoveLeftoverTree(folders.IsFolder(path) ? path : partial);
    return fail(
        "cannot name the backup in " + folder + ": " + IoProblem(status, folders.LastError()),
        ShortIoProblem(status));
  }
  BackupResult result;
  result.taken = true;
  result.path = path;
  result.removed = Prune(folders, folder, options.keep, name);
  return result;
}

}  // namespace qm::backup
