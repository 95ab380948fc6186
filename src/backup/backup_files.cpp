// A backup's files read back through its list of pieces, and the whole check of a backup.
#include "backup/backup_files.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "backup/piece_list.h"
#include "check/shop_check.h"

namespace qm::backup {

namespace {

using platform::IoStatus;

// Inflates stored into *out, which holds the piece's length; false when it is not a sound
// deflated piece of exactly that length.
bool Inflate(const std::string& stored, std::string* out) {
  // uncompress reads length as the room in *out and writes back the bytes it produced. A piece
  // that inflates to fewer bytes still returns Z_OK, so only the comparison with out->size()
  // catches it; one that needs more room fails by status.
  uLongf length = static_cast<uLongf>(out->size());
  const int status =
      uncompress(reinterpret_cast<Bytef*>(out->data()), &length,
                 reinterpret_cast<const Bytef*>(stored.data()), static_cast<uLong>(stored.size()));
  return status == Z_OK && length == out->size();
}

class PieceFiles;

// One open file of a backup, holding a single piece in memory at a time. It keeps references to
// its PieceFiles and to the entry in that object's list, so it must not outlive the PieceFiles
// that opened it.
class PieceFile : public platform::File {
 public:
  PieceFile(PieceFiles& owner, const ListedFile& file) : owner_(owner), file_(file) {}
  IoStatus ReadAt(uint64_t offset, void* buffer, size_t n, size_t* got) override;
  IoStatus WriteAt(uint64_t, const void*, size_t) override { return IoStatus::kDenied; }
  IoStatus Size(uint64_t* size) override {
    *size = file_.size;
    return IoStatus::kOk;
  }
  IoStatus Sync() override { return IoStatus::kOk; }

 private:
  PieceFiles& owner_;
  const ListedFile& file_;
  size_t loaded_ = SIZE_MAX;  // the piece in bytes_
  std::string bytes_;
};

// Presents the listed files as a read-only file system. Files opened from it share its pack
// handles and its problem_, which describes the latest failed Load.
class PieceFiles : public platform::FileSystem {
 public:
  // packs_ takes its size from the member list_, because the parameter list has been moved from by
  // then. This relies on list_ being declared before packs_.
  PieceFiles(std::unique_ptr<platform::FileSystem> folder, PieceList list)
      : folder_(std::move(folder)), list_(std::move(list)), packs_(list_.packs.size()) {}

  IoStatus Create(const std::string&, std::unique_ptr<platform::File>*) override {
    return IoStatus::kDenied;
  }
  IoStatus Open(const std::string& name, std::unique_ptr<platform::File>* file) override {
    const ListedFile* listed = list_.Find(name);
    if (listed == nullptr) return IoStatus::kNotFound;
    *file = std::make_unique<PieceFile>(*this, *listed);
    return IoStatus::kOk;
  }
  bool Exists(const std::string& name) override { return list_.Find(name) != nullptr; }
  IoStatus QueryFreeSpace(const std::string&, platform::FreeSpace*) override {
    return IoStatus::kDenied;
  }
  IoStatus Remove(const std::string&) override { return IoStatus::kDenied; }
  std::string LastError() const override { return problem_; }

  const PieceList& list() const { return list_; }

  // The bytes of piece `index` of file into *bytes, compared with its hash.
  IoStatus Load(const ListedFile& file, size_t index, std::string* bytes) {
    const Piece& piece = file.pieces[index];
    // The size set here is the length Inflate demands, and the zero bytes are already the whole
    // content of a kZeros piece, which needs no pack.
    bytes->assign(piece.length, '\0');
    if (piece.stored == Stored::kZeros) return Check(file, index, *bytes);
    std::unique_ptr<platform::File>& pack = packs_[piece.pack];
    const std::string& pack_name = list_.packs[piece.pack].name;
    // pack refers to the slot in packs_, so a pack is opened at the first piece that needs it and
    // stays open for later pieces of any file.
    IoStatus status = pack ? IoStatus::kOk : folder_->OpenReadOnly(pack_name, &pack);
    if (status != IoStatus::kOk) {
      problem_ = "the pack " + pack_name + " cannot be opened";
      return status;
    }
    std::string stored(piece.stored_length, '\0');
    status = pack->ReadAt(piece.offset, stored.data(), stored.size());
    if (status != IoStatus::kOk) {
      problem_ = "the pack " + pack_name + " cannot be read";
      // PieceFile::ReadAt uses kShortRead for the end of the listed file. A pack that ends too
      // soon becomes kError, so that a caller cannot mistake it for that ordinary end.
      return status == IoStatus::kShortRead ? IoStatus::kError : status;
    }
    if (piece.stored == Stored::kAsIs) {
      *bytes = std::move(stored);
    } else if (!Inflate(stored, bytes)) {
      return Damaged(file, index);
    }
    return Check(file, index, *bytes);
  }

 private:
  IoStatus Check(const ListedFile& file, size_t index, const std::string& bytes) {
    // The hash covers the piece's bytes as they were in the shop's file, after inflating, so the
    // same comparison serves all the ways of storing a piece.
    if (PieceHash(bytes.data(), bytes.size()) == file.pieces[index].hash) return IoStatus::kOk;
    return Damaged(file, index);
  }
  IoStatus Damaged(const ListedFile& file, size_t index) {
    const Piece& piece = file.pieces[index];
    problem_ = "the piece at offset " + std::to_string(index * kPieceBytes) + " of " + file.name +
               " is damaged in the pack " + list_.packs[piece.pack].name +
               " (every backup holding that pack shares the damage)";
    return IoStatus::kError;
  }

  std::unique_ptr<platform::FileSystem> folder_;
  PieceList list_;
  std::vector<std::unique_ptr<platform::File>> packs_;
  std::string problem_;
};

// Fills the buffer piece by piece: a 10-byte read starting 4 bytes before a piece boundary takes 4
// bytes from one piece and 6 from the next. At the end of the file it returns kShortRead with the
// bytes it had, their count in *got; when a piece fails to load, *got is left unset.
IoStatus PieceFile::ReadAt(uint64_t offset, void* buffer, size_t n, size_t* got) {
  auto* out = static_cast<char*>(buffer);
  size_t done = 0;
  while (done < n && offset + done < file_.size) {
    const uint64_t at = offset + done;
    const size_t index = static_cast<size_t>(at / kPieceBytes);
    if (index != loaded_) {
      // Load overwrites bytes_ even when it fails. Forgetting the old index first keeps a later
      // read of that piece from being served the wrong bytes.
      loaded_ = SIZE_MAX;
      const IoStatus status = owner_.Load(file_, index, &bytes_);
      if (status != IoStatus::kOk) return status;
      loaded_ = index;
    }
    // The multiplication is done in 64 bits, so an offset beyond 4 GiB does not wrap where size_t
    // is 32 bits.
    const size_t within = static_cast<size_t>(at - uint64_t{index} * kPieceBytes);
    const size_t take = std::min(n - done, bytes_.size() - within);
    std::memcpy(out + done, bytes_.data() + within, take);
    done += take;
  }
  if (got != nullptr) *got = done;
  return done == n ? IoStatus::kOk : IoStatus::kShortRead;
}

}  // namespace

bool ReadPieceList(platform::FileSystem& folder, PieceList* list, std::string* problem) {
  std::unique_ptr<platform::File> file;
  std::string bytes;
  if (folder.OpenReadOnly(kListFileName, &file) != IoStatus::kOk ||
      !platform::ReadWhole(*file, &bytes)) {
    *problem = std::string(kListFileName) + " cannot be read";
    return false;
  }
  std::string why;
  if (!DecodeList(bytes, list, &why)) {
    *problem = std::string(kListFileName) + " " + why;
    return false;
  }
  return true;
}

bool SharesPieces(platform::Folders& folders, const std::string& folder) {
  platform::Entry entry;
  // The entry's type is not looked at: anything under the list's name makes this a backup of
  // pieces, and BackupFiles then fails if it cannot be read as a list.
  return folders.Inspect(folder + "/" + kListFileName, &entry) == IoStatus::kOk;
}

std::unique_ptr<platform::FileSystem> BackupFiles(platform::Folders& folders,
                                                  const std::string& folder, std::string* problem) {
  std::unique_ptr<platform::FileSystem> plain = folders.FilesWithoutLinks(folder);
  if (!SharesPieces(folders, folder)) return plain;
  PieceList list;
  if (!ReadPieceList(*plain, &list, problem)) return nullptr;
  // The folder's file system moves into PieceFiles, which reads the packs through it for as long
  // as it lives.
  return std::make_unique<PieceFiles>(std::move(plain), std::move(list));
}

std::vector<std::pair<std::string, uint32_t>> ListedPermissions(platform::FileSystem& backup) {
  std::vector<std::pair<std::string, uint32_t>> out;
  // A backup of plain copies is not a PieceFiles, so the result for it is empty.
  if (auto* pieces = dynamic_cast<PieceFiles*>(&backup)) {
    for (const ListedFile& file : pieces->list().files)
      out.emplace_back(file.name, file.permissions);
  }
  return out;
}

namespace {

// Every pack the list names (there, a plain file, of its size) and the pieces of the packs
// `from` on, each read and compared with its hash; the first damaged piece of each file named.
std::vector<store::Finding> CheckPieces(platform::Folders& folders, const std::string& folder,
                                        PieceFiles& pieces, size_t own_only) {
  std::vector<store::Finding> findings;
  std::unique_ptr<platform::FileSystem> plain = folders.FilesWithoutLinks(folder);
  for (const Pack& pack : pieces.list().packs) {
    std::unique_ptr<platform::File> file;
    uint64_t size = 0;
    const IoStatus status = plain->OpenReadOnly(pack.name, &file);
    // The order matters: file is used only once the open has succeeded.
    if (status != IoStatus::kOk || file->Size(&size) != IoStatus::kOk || size != pack.size) {
      findings.push_back({store::Severity::kError, pack.name,
                          status == IoStatus::kOk ? "is not of the size the backup's list gives"
                                                  : "is missing or not a plain file"});
    }
  }
  // With a pack missing or of the wrong size, reading on would only repeat that fault for the
  // files with pieces in it.
  if (!findings.empty()) return findings;
  std::string bytes;
  for (const ListedFile& file : pieces.list().files) {
    for (size_t i = 0; i < file.pieces.size(); ++i) {
      // own_only acts as a flag, and pack 0 is the backup's own. With 1, a piece in pack 2 is
      // skipped and one in pack 0 is read; with 0, every piece is read, zero pieces included.
      if (own_only != 0 && (file.pieces[i].pack != 0 || file.pieces[i].stored == Stored::kZeros)) {
        continue;
      }
      if (pieces.Load(file, i, &bytes) != IoStatus::kOk) {
        findings.push_back({store::Severity::kError, file.name, pieces.LastError()});
        // Ends this file only; the next files are still checked.
        break;
      }
    }
  }
  return findings;
}

}  // namespace

std::vector<store::Finding> CheckNewPieces(platform::Folders& folders, const std::string& folder) {
  std::string problem;
  std::unique_ptr<platform::FileSystem> files = BackupFiles(folders, folder, &problem);
  auto* pieces = dynamic_cast<PieceFiles*>(files.get());
  // The cast gives null both when the list could not be read and when the folder has none, so a
  // backup just stored must have a list to pass.
  if (pieces == nullptr) return {{store::Severity::kError, kListFileName, problem}};
  return CheckPieces(folders, folder, *pieces, 1);
}

std::vector<store::Finding> CheckBackup(platform::Folders& folders, const std::string& folder) {
  std::string problem;
  std::unique_ptr<platform::FileSystem> files = BackupFiles(folders, folder, &problem);
  if (!files) return {{store::Severity::kError, kListFileName, problem}};
  auto* pieces = dynamic_cast<PieceFiles*>(files.get());
  // Plain copies have no packs or hashes to compare, so the shop check is all there is.
  if (pieces == nullptr) return check::CheckShop(*files);
  std::vector<store::Finding> findings = CheckPieces(folders, folder, *pieces, 0);
  // The shop check reads through the same pieces, so it runs only once they are known to be sound;
  // otherwise its findings would mix failed reads with faults in the shop's data.
  if (!findings.empty()) return findings;
  return check::CheckShop(*files);
}

}  // namespace qm::backup
