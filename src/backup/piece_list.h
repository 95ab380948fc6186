// The list of a backup that shares what did not change with the backup before it. Each file of
// the shop is cut into pieces of kPieceBytes (the last one shorter); each piece is stored once, in
// a pack: a file of stored pieces that is written whole when its backup is taken and never
// written again. A backup's folder holds its list (kListFileName), the pack of the pieces it
// stored itself, and a hard link to each older pack it takes pieces from, so that every backup
// folder holds all its bytes by itself: removing any other backup (the pruning removes the oldest)
// leaves it whole, for the file system keeps a pack while any folder names it.
//
// QMKBACKUP.LST, every number low byte first:
//   offset  size  what
//   0       8     "QMKBKUP1"
//   8       4     P, the number of packs
//   12      4     F, the number of files
//   16            P packs:  1 name length N, N bytes of its name, 8 its size in bytes
//                 F files:  1 name length N, N bytes of its name, 8 its size, 4 its permissions
//                           (0644), 4 C, the number of its pieces, then C pieces of 27 bytes:
//                             0  2  the pack it is in (an index into the packs above)
//                             2  8  its offset in that pack
//                             10 4  its stored length
//                             14 1  how it is stored: 0 as it is, 1 deflated (zlib), 2 all zero
//                                   bytes (nothing stored)
//                             15 4  its length in the file
//                             19 8  PieceHash of its bytes in the file
//   end-4   4     the CRC-32 of every byte before it
// A pack is its stored pieces one after another, nothing else.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qm::backup {

inline constexpr const char* kListFileName = "QMKBACKUP.LST";
inline constexpr const char* kPackSuffix = ".QMP";
inline constexpr size_t kPieceBytes = 8192;

enum class Stored : uint8_t { kAsIs = 0, kDeflated = 1, kZeros = 2 };

struct Piece {
  uint16_t pack = 0;
  uint64_t offset = 0;
  uint32_t stored_length = 0;
  Stored stored = Stored::kAsIs;
  uint32_t length = 0;
  uint64_t hash = 0;
};

struct ListedFile {
  std::string name;
  uint64_t size = 0;
  uint32_t permissions = 0;
  std::vector<Piece> pieces;
};

struct Pack {
  std::string name;
  uint64_t size = 0;
};

struct PieceList {
  std::vector<Pack> packs;
  std::vector<ListedFile> files;
  const ListedFile* Find(std::string_view name) const;
};

// A 64-bit hash of bytes, for telling a changed piece from an unchanged one and a damaged stored
// piece from a sound one.
uint64_t PieceHash(const void* bytes, size_t n);

std::string EncodeList(const PieceList& list);
// False, with *problem in words, when bytes are not a whole, sound list.
bool DecodeList(std::string_view bytes, PieceList* list, std::string* problem);

}  // namespace qm::backup
