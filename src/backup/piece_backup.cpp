// A backup stored in pieces: the hashing pass over the shop's files, the new pack, the links to
// older packs and the list.
#include "backup/piece_backup.h"

#include <zlib.h>

#include <algorithm>
#include <memory>

#include "backup/backup_files.h"
#include "backup/piece_list.h"

namespace qm::backup {

namespace {

using platform::IoStatus;

// The shop's files are read this many bytes at a time.
constexpr size_t kReadBytes = 128 * kPieceBytes;

// Appends to the new pack through a buffer of kReadBytes.
class PackWriter {
 public:
  // Takes ownership of the open file. Every byte goes to the file through this writer, which keeps
  // its own count of the length.
  explicit PackWriter(std::unique_ptr<platform::File> file) : file_(std::move(file)) {}
  // Counts the bytes still in the buffer too, so it is the offset in the pack where the next
  // appended piece will begin, whatever has reached the file so far.
  uint64_t size() const { return size_; }
  IoStatus Append(const std::string& bytes) {
    buffer_ += bytes;
    size_ += bytes.size();
    return buffer_.size() >= kReadBytes ? Flush() : IoStatus::kOk;
  }
  // The buffer holds the last bytes counted in size_, so it belongs at size_ less its own length:
  // with 1,050,000 bytes appended and 1,000 still buffered, they go to offset 1,049,000. The
  // buffer is emptied on a failure too, so a failed write cannot be tried again and has to end the
  // backup.
  IoStatus Flush() {
    const IoStatus status = file_->WriteAt(size_ - buffer_.size(), buffer_.data(), buffer_.size());
    buffer_.clear();
    return status;
  }
  // Must come after the last Append, since up to kReadBytes may still be waiting in the buffer.
  // The sync is skipped when the write failed.
  IoStatus Finish() {
    const IoStatus status = Flush();
    return status == IoStatus::kOk ? file_->Sync() : status;
  }

 private:
  std::unique_ptr<platform::File> file_;
  std::string buffer_;
  uint64_t size_ = 0;
};

// Deflates pieces with one stream, reset between them.
class Deflater {
 public:
  Deflater() { ready_ = deflateInit(&stream_, Z_BEST_SPEED) == Z_OK; }
  ~Deflater() {
    if (ready_) deflateEnd(&stream_);
  }
  // A copy would share zlib's state behind the stream, and deflateEnd would then run twice on it.
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;
  // The deflated bytes of piece, or empty when deflating does not make it smaller.
  std::string Deflate(const char* piece, size_t n) {
    // A zlib failure gives the same empty answer as a piece that does not shrink, so it costs
    // space in the pack and not the backup.
    if (!ready_ || deflateReset(&stream_) != Z_OK) return "";
    // The output gets only n bytes of room. Data that does not shrink runs out of it before
    // Z_STREAM_END, which is how the one deflate call below also answers whether deflating pays.
    std::string out(n, '\0');
    stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece));
    stream_.avail_in = static_cast<uInt>(n);
    stream_.next_out = reinterpret_cast<Bytef*>(out.data());
    stream_.avail_out = static_cast<uInt>(out.size());
    if (deflate(&stream_, Z_FINISH) != Z_STREAM_END) return "";
    out.resize(out.size() - stream_.avail_out);
    return out;
  }

 private:
  z_stream stream_{};
  bool ready_ = false;
};

bool AllZero(const char* bytes, size_t n) {
  return std::all_of(bytes, bytes + n, [](char c) { return c == '\0'; });
}

// The list of the backup in folder, when it is one that shares pieces and reads soundly.
bool PreviousList(platform::Folders& folders, const std::string& folder, PieceList* list) {
  // The reason a list cannot be read is dropped, because the backup then goes on without a
  // previous one.
  if (folder.empty() || !SharesPieces(folders, folder)) return false;
  std::string problem;
  std::unique_ptr<platform::FileSystem> plain = folders.FilesWithoutLinks(folder);
  return ReadPieceList(*plain, list, &problem);
}

// Pieces taken from the previous backup keep, until the packs are settled, the index of its
// pack plus one; 0 is the new pack.
class Storing {
 public:
  Storing(platform::Folders& folders, platform::FileSystem& shop, const std::string& previous,
          const std::string& partial, std::string* problem)
      : folders_(folders), shop_(shop), previous_(previous), partial_(partial), problem_(problem) {
    // After a failed read old_ may hold some entries, so StoreFile asks this flag before it looks
    // in old_. No piece then points at an old pack, and SettlePacks passes them all over.
    has_previous_ = PreviousList(folders, previous, &old_);
  }

  // Runs once for each object, as list_ is only added to. The pieces are stored first, then the
  // packs settled, then the pack synced, and the list is written last, when every offset and pack
  // size it names is final.
  IoStatus Run(const std::vector<ShopFile>& files, const std::string& name, StoredPieces* out) {
    std::unique_ptr<platform::FileSystem> copy = folders_.Files(partial_);
    own_name_ = name + kPackSuffix;
    // The pack and the list hold the bytes of every file: they may be read by no one the most
    // guarded file keeps out, and written by no one (a backup is never written in place).
    uint32_t permissions = 0777;
    // Keeps only the bits that all files share: 0644 and 0600 give 0600, and without the write
    // bits below 0400.
    for (const ShopFile& file : files) permissions &= file.permissions;
    permissions &= ~0222u;
    std::unique_ptr<platform::File> pack;
    IoStatus status = copy->Create(own_name_, &pack);
    // Set while the pack is still empty, so no shop data lies in it under wider permissions.
    if (status == IoStatus::kOk) status = pack->SetPermissions(permissions);
    if (status != IoStatus::kOk) return Fail("cannot make " + own_name_, status, copy->LastError());
    writer_ = std::make_unique<PackWriter>(std::move(pack));
    for (const ShopFile& file : files) {
      status = StoreFile(file);
      if (status != IoStatus::kOk) return status;
    }
    // Has to precede Finish, because it may append pieces copied from older packs.
    status = SettlePacks();
    if (status == IoStatus::kOk) status = writer_->Finish();
    if (status != IoStatus::kOk)
      return Fail("cannot write " + own_name_, status, copy->LastError());
    // Entry 0 is the new pack, put there by SettlePacks with size 0. DecodeList refuses a piece
    // that reaches past its pack's size, so the final length is needed here before encoding.
    list_.packs[0].size = writer_->size();
    const std::string bytes = EncodeList(list_);
    std::unique_ptr<platform::File> file;
    status = copy->Create(kListFileName, &file);
    if (status == IoStatus::kOk) status = file->SetPermissions(permissions);
    if (status == IoStatus::kOk) status = file->WriteAt(0, bytes.data(), bytes.size());
    if (status == IoStatus::kOk) status = file->Sync();
    if (status != IoStatus::kOk)
      return Fail(std::string("cannot write ") + kListFileName, status, copy->LastError());
    // The new pack itself is not counted among the linked ones.
    if (out != nullptr) *out = {writer_->size(), list_.packs.size() - 1};
    return IoStatus::kOk;
  }

 private:
  IoStatus Fail(const std::string& what, IoStatus status, const std::string& words) {
    *problem_ = what + ": " + (words.empty() ? "input/output error" : words);
    return status;
  }

  // Cuts the file into pieces up to the size it had when opened. A file of 20,000 bytes gives
  // pieces of 8,192, 8,192 and 3,616; an empty one gives none but is still listed.
  IoStatus StoreFile(const ShopFile& shop_file) {
    std::unique_ptr<platform::File> source;
    uint64_t size = 0;
    IoStatus status = shop_.OpenReadOnly(shop_file.name, &source);
    if (status == IoStatus::kOk) status = source->Size(&size);
    if (status != IoStatus::kOk) return Fail("cannot read " + shop_file.name, status, "");
    ListedFile listed{shop_file.name, size, shop_file.permissions, {}};
    const ListedFile* before = has_previous_ ? old_.Find(shop_file.name) : nullptr;
    std::string block;
    for (uint64_t at = 0; at < size; at += block.size()) {
      // kReadBytes is a multiple of kPieceBytes, so a short piece can come only at the end of the
      // file and piece i starts at i * kPieceBytes. The comparison with the previous backup by
      // index relies on this.
      block.resize(static_cast<size_t>(std::min<uint64_t>(kReadBytes, size - at)));
      status = source->ReadAt(at, block.data(), block.size());
      if (status != IoStatus::kOk) return Fail("cannot read " + shop_file.name, status, "");
      for (size_t from = 0; from < block.size(); from += kPieceBytes) {
        const size_t n = std::min(kPieceBytes, block.size() - from);
        status = StorePiece(block.data() + from, n, before, listed.pieces.size(), &listed);
        if (status != IoStatus::kOk) return status;
      }
    }
    list_.files.push_back(std::move(listed));
    return IoStatus::kOk;
  }

  // Tries the cheapest form first: zeros store nothing, an unchanged piece reuses the old entry,
  // and the rest goes into the new pack. Pieces are compared at the same index only, so bytes
  // inserted early in a file make the shifted pieces after them count as changed.
  IoStatus StorePiece(const char* bytes, size_t n, const ListedFile* before, size_t index,
                      ListedFile* listed) {
    Piece piece;
    piece.length = static_cast<uint32_t>(n);
    piece.hash = PieceHash(bytes, n);
    if (AllZero(bytes, n)) {
      piece.stored = Stored::kZeros;
    } else if (before != nullptr && index < before->pieces.size() &&
               before->pieces[index].length == n && before->pieces[index].hash == piece.hash &&
               before->pieces[index].stored != Stored::kZeros) {
      // Takes over the old offset, stored length and form, which still describe the bytes in the
      // old pack. Old pack 0 becomes 1 here, leaving 0 for the new pack.
      piece = before->pieces[index];
      ++piece.pack;
    } else {
      std::string stored = deflater_.Deflate(bytes, n);
      piece.stored = stored.empty() ? Stored::kAsIs : Stored::kDeflated;
      if (stored.empty()) stored.assign(bytes, n);
      // Read before Append, which moves the size past this piece.
      piece.offset = writer_->size();
      piece.stored_length = static_cast<uint32_t>(stored.size());
      const IoStatus status = writer_->Append(stored);
      if (status != IoStatus::kOk) return Fail("cannot write " + own_name_, status, "");
    }
    listed->pieces.push_back(piece);
    return IoStatus::kOk;
  }

  // Links each older pack the new backup takes at least half of; copies the pieces it takes from
  // the others into the new pack.
  IoStatus SettlePacks() {
    // Stored bytes the new backup takes from each old pack, by old index. Zero pieces occupy no
    // pack and are left out.
    std::vector<uint64_t> used(old_.packs.size(), 0);
    for (const ListedFile& file : list_.files) {
      for (const Piece& piece : file.pieces) {
        if (piece.stored != Stored::kZeros && piece.pack > 0)
          used[piece.pack - 1] += piece.stored_length;
      }
    }
    // Goes in before any linked pack, so that index 0 is the new pack, as StorePiece already
    // assumed.
    list_.packs.insert(list_.packs.begin(), Pack{own_name_, 0});
    // The new index of each old pack, or -1 when its pieces are to be copied.
    std::vector<int> placed(old_.packs.size(), -1);
    for (size_t p = 0; p < old_.packs.size(); ++p) {
      const Pack& pack = old_.packs[p];
      // With a pack of 10,000 bytes, 5,000 used are enough to link it and 4,999 are not. A pack
      // with the new pack's own name cannot stand beside it in one folder, so its pieces are
      // copied.
      if (used[p] == 0 || used[p] * 2 < pack.size || pack.name == own_name_) continue;
      if (folders_.Link(previous_ + "/" + pack.name, partial_ + "/" + pack.name) != IoStatus::kOk) {
        continue;
      }
      placed[p] = static_cast<int>(list_.packs.size());
      list_.packs.push_back(pack);
    }
    std::unique_ptr<platform::FileSystem> old_folder = folders_.FilesWithoutLinks(previous_);
    std::vector<std::unique_ptr<platform::File>> sources(old_.packs.size());
    for (ListedFile& file : list_.files) {
      for (Piece& piece : file.pieces) {
        // Each piece is visited once, so the old index plus one is never confused with the final
        // index written below.
        if (piece.stored == Stored::kZeros || piece.pack == 0) continue;
        const size_t p = piece.pack - 1;
        if (placed[p] >= 0) {
          // If old packs 0 and 2 were linked, they are now 1 and 2, and a piece marked 3 becomes
          // 2.
          piece.pack = static_cast<uint16_t>(placed[p]);
          continue;
        }
        // Each old pack is opened at its first copied piece and kept open for the others; a linked
        // pack is not opened at all.
        IoStatus status =
            sources[p] ? IoStatus::kOk : old_folder->OpenReadOnly(old_.packs[p].name, &sources[p]);
        std::string stored(piece.stored_length, '\0');
        if (status == IoStatus::kOk)
          status = sources[p]->ReadAt(piece.offset, stored.data(), stored.size());
        if (status != IoStatus::kOk) {
          return Fail("cannot read " + old_.packs[p].name + " of " + previous_, status, "");
        }
        // The bytes move as they are stored, without inflating, so only the pack and the offset
        // change; form, lengths and hash stay true.
        piece.pack = 0;
        piece.offset = writer_->size();
        status = writer_->Append(stored);
        if (status != IoStatus::kOk) return status;
      }
    }
    return IoStatus::kOk;
  }

  platform::Folders& folders_;
  platform::FileSystem& shop_;
  // This and partial_ refer to the caller's strings, which must outlive the object.
  const std::string& previous_;
  const std::string& partial_;
  std::string* problem_;
  bool has_previous_ = false;
  PieceList old_;
  PieceList list_;
  std::string own_name_;
  // Empty until Run has created the pack; StorePiece and SettlePacks need it set.
  std::unique_ptr<PackWriter> writer_;
  Deflater deflater_;
};

}  // namespace

IoStatus StorePieces(platform::Folders& folders, platform::FileSystem& shop,
                     const std::vector<ShopFile>& files, const std::string& previous,
                     const std::string& partial, const std::string& name, std::string* problem,
                     StoredPieces* stored) {
  Storing storing(folders, shop, previous, partial, problem);
  return storing.Run(files, name, stored);
}

}  // namespace qm::backup
