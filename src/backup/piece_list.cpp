// The list of a backup that shares pieces: its coding and the hash of a piece.
#include "backup/piece_list.h"

#include <cstring>

#include "platform/coding.h"

namespace qm::backup {

namespace {

constexpr std::string_view kMagic = "QMKBKUP1";
// The sum of the fields of one piece: 2 + 8 + 4 + 1 + 4 + 8. It has to follow any change to what
// EncodeList writes for a piece.
constexpr size_t kPieceEntryBytes = 27;
// The hashes are kept in the lists on disk, so changing any of these constants would make the
// pieces of existing backups stop matching.
constexpr uint64_t kPrime1 = 0x9E3779B185EBCA87ULL;
constexpr uint64_t kPrime2 = 0xC2B2AE3D27D4EB4FULL;
constexpr uint64_t kPrime3 = 0x165667B19E3779F9ULL;

// bits must be from 1 to 63; with 0 or 64 one of the shifts would be by the full width, which is
// undefined.
uint64_t RotateLeft(uint64_t x, int bits) { return (x << bits) | (x >> (64 - bits)); }

// Folds one word into the running hash. The result depends on the order of the words, and a zero
// word still changes h through the rotation, the product and the sum.
uint64_t Mix(uint64_t h, uint64_t word) {
  return RotateLeft(h ^ (RotateLeft(word * kPrime2, 31) * kPrime1), 27) * kPrime1 + kPrime3;
}

// Reads the list's numbers and names in order; any read past the end marks it short.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}
  uint64_t Number(size_t width) {
    // A read that does not fit gives 0 and leaves the position alone. The mark stays set, so a
    // caller may read several fields and ask is_short afterwards.
    if (at_ + width > bytes_.size()) {
      short_ = true;
      return 0;
    }
    const uint64_t value = platform::GetFixed(bytes_.data() + at_, width);
    at_ += width;
    return value;
  }
  std::string Name() {
    const size_t length = Number(1);
    if (short_ || at_ + length > bytes_.size()) {
      short_ = true;
      return "";
    }
    std::string name(bytes_.substr(at_, length));
    at_ += length;
    return name;
  }
  bool is_short() const { return short_; }
  size_t left() const { return bytes_.size() - at_; }

 private:
  std::string_view bytes_;
  size_t at_ = 0;
  bool short_ = false;
};

// The length takes one byte, so a name may have at most 255 bytes.
void AppendName(std::string* out, const std::string& name) {
  out->push_back(static_cast<char>(name.size()));
  out->append(name);
}

}  // namespace

// Gives the first file of that name, or null. The pointer holds only while files is not changed.
const ListedFile* PieceList::Find(std::string_view name) const {
  for (const ListedFile& file : files) {
    if (file.name == name) return &file;
  }
  return nullptr;
}

uint64_t PieceHash(const void* bytes, size_t n) {
  const auto* at = static_cast<const unsigned char*>(bytes);
  // The length goes in at the start, so runs that differ only in zero bytes at the end, which give
  // the same tail, begin from different values.
  uint64_t h = kPrime3 ^ (n * kPrime1);
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t word = 0;
    // Copied rather than read through a pointer, since the bytes may lie at any alignment.
    std::memcpy(&word, at + i, 8);
    h = Mix(h, word);
  }
  uint64_t tail = 0;
  // Gathers the last 0 to 7 bytes, the first of them lowest. For n = 20 the loop above takes bytes
  // 0 to 15 and this takes 16 to 19; for a multiple of 8 the tail is 0 and is mixed in all the
  // same.
  for (size_t k = 0; i + k < n; ++k) tail |= uint64_t{at[i + k]} << (8 * k);
  h = Mix(h, tail);
  // These last steps carry the high bits down into the low ones.
  h ^= h >> 33;
  h *= kPrime2;
  h ^= h >> 29;
  return h;
}

// The order and widths here must match the reads in DecodeList exactly, as the format has no field
// marks.
std::string EncodeList(const PieceList& list) {
  std::string out(kMagic);
  platform::Append32(&out, static_cast<uint32_t>(list.packs.size()));
  platform::Append32(&out, static_cast<uint32_t>(list.files.size()));
  for (const Pack& pack : list.packs) {
    AppendName(&out, pack.name);
    platform::Append64(&out, pack.size);
  }
  for (const ListedFile& file : list.files) {
    AppendName(&out, file.name);
    platform::Append64(&out, file.size);
    platform::Append32(&out, file.permissions);
    platform::Append32(&out, static_cast<uint32_t>(file.pieces.size()));
    for (const Piece& piece : file.pieces) {
      platform::Append16(&out, piece.pack);
      platform::Append64(&out, piece.offset);
      platform::Append32(&out, piece.stored_length);
      out.push_back(static_cast<char>(piece.stored));
      platform::Append32(&out, piece.length);
      platform::Append64(&out, piece.hash);
    }
  }
  // Computed before it is appended, so it covers everything from the magic to the last piece.
  platform::Append32(&out, platform::Crc32(out));
  return out;
}

// Fills *list as it reads, so after false it may hold part of the entries and is not to be used.
bool DecodeList(std::string_view bytes, PieceList* list, std::string* problem) {
  *list = {};
  // The 12 bytes are the two counts and the CRC-32, so the shortest list, with no packs and no
  // files, has 20 bytes.
  if (bytes.size() < kMagic.size() + 12 || bytes.substr(0, kMagic.size()) != kMagic) {
    *problem = "is not a backup's list of pieces";
    return false;
  }
  const std::string_view body = bytes.substr(0, bytes.size() - 4);
  if (platform::Crc32(body) != platform::Get32(bytes.data() + body.size())) {
    *problem = "is damaged: its CRC-32 does not match its contents";
    return false;
  }
  Reader reader(body.substr(kMagic.size()));
  const uint64_t packs = reader.Number(4);
  const uint64_t files = reader.Number(4);
  // The count comes from the file and may be far too large; the loop ends as soon as the bytes run
  // out.
  for (uint64_t p = 0; p < packs && !reader.is_short(); ++p) {
    Pack pack;
    pack.name = reader.Name();
    pack.size = reader.Number(8);
    list->packs.push_back(pack);
  }
  for (uint64_t f = 0; f < files && !reader.is_short(); ++f) {
    ListedFile file;
    file.name = reader.Name();
    file.size = reader.Number(8);
    file.permissions = static_cast<uint32_t>(reader.Number(4));
    const uint64_t count = reader.Number(4);
    // Checked before the pieces are read, so their loop cannot run past the end: 100 bytes left
    // hold at most 3 entries. Leaving here keeps the file off the list, and the count at the end
    // then reports the damage.
    if (count > reader.left() / kPieceEntryBytes) break;
    uint64_t total = 0;
    for (uint64_t i = 0; i < count; ++i) {
      Piece piece;
      piece.pack = static_cast<uint16_t>(reader.Number(2));
      piece.offset = reader.Number(8);
      piece.stored_length = static_cast<uint32_t>(reader.Number(4));
      // Any byte value may land here; the check below refuses those above kZeros.
      piece.stored = static_cast<Stored>(reader.Number(1));
      piece.length = static_cast<uint32_t>(reader.Number(4));
      piece.hash = reader.Number(8);
      // The pack index is tested before it is used, and a zero piece needs no pack.
      const bool placed = piece.stored == Stored::kZeros ||
                          (piece.pack < list->packs.size() &&
                           piece.offset + piece.stored_length <= list->packs[piece.pack].size);
      if (!placed || piece.stored > Stored::kZeros || piece.length > kPieceBytes) {
        *problem = "names a piece of " + file.name + " that no pack holds";
        return false;
      }
      total += piece.length;
      file.pieces.push_back(piece);
    }
    if (total != file.size) {
      *problem = "gives " + file.name + " pieces that do not add up to its size";
      return false;
    }
    list->files.push_back(std::move(file));
  }
  if (reader.is_short() || reader.left() != 0 || list->files.size() != files) {
    *problem = "is damaged: it ends before its last entry or goes on after it";
    return false;
  }
  return true;
}

}  // namespace qm::backup
