// Byte layout of a key file: the header block and the 512-byte nodes of the B-tree.
//
// Block b occupies file offsets b * 512 .. b * 512 + 511; block 0 is the header block, blocks 1
// and up are nodes (node numbers are 16-bit, 0 = no node). Numbers are little-endian.
//
// Header block:  0   62  KeyFileHeader
//                62  398 blanks
//                460 2   CR LF
//                462 48  identification text
//                510 2   CR LF
//
// KeyFileHeader (62 bytes):
//   offset size  content                                        at creation
//   0      1     signature "*" ("K" is an older, unsupported format)   "*"
//   1      2     root node                                      1
//   3      3     keys stored, counting the null key             1
//   6      2     head of the free node list (0 = empty)         0
//   8      2     next new node number                           2
//   10     1     key length K (1-64)                            K
//   11     1     M = 509 div (K + 5), most entries in a node    M
//   12     2     node held in the node buffer (0 = none)        1
//   14     2     position: current node (0 = before the first key)   0
//   16     1     position: entry index (255: before entry 0 during a backward step)   0
//   17     1     position: gap flag (1 = in the gap before the entry)   0
//   18     1     path stack depth in bytes (4 per level)        0
//   19     40    path stack: 10 levels of (node 2, entry index 1, gap flag 1), root side first
//   59     3     reserved, 0
//
// Node (512 bytes): 0 entry count c (1..M); 1 leftmost child (2 bytes); then c entries of K + 5
// bytes from offset 3: key (K), record number (3), right child (2). The child left of entry i is
// at offset 1 + i * (K + 5): the leftmost child for i = 0, else entry i - 1's right child. A free
// node holds the next free node's number in bytes 0-1.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>

#include "store/bytes.h"

namespace qm::store {

constexpr int kBlockSize = 512;
// Node numbers are 16-bit: a key file holds at most this many blocks, its header included.
constexpr uint32_t kMostKeyBlocks = 65536;
constexpr int kKeyHeaderSize = 62;
constexpr int kMaxKeyLength = 64;
constexpr int kPathLevels = 10;
constexpr uint8_t kBeforeFirstEntry = 255;
// One node plus one entry of the longest key: room for a node with one entry too many.
constexpr int kSplitAreaSize = kBlockSize + kMaxKeyLength + 5;
constexpr char kIdentificationText[] = "QUILLMARK KEY FILE                              ";
static_assert(sizeof kIdentificationText == 48 + 1);

inline int MaxEntries(int key_length) { return 509 / (key_length + 5); }

struct PathLevel {
  uint16_t node = 0;
  uint8_t index = 0;
  uint8_t gap = 0;
};

struct KeyFileHeader {
  uint16_t root = 1;
  uint32_t key_count = 1;
  uint16_t free_head = 0;
  uint16_t next_new = 2;
  uint8_t key_length = 0;
  uint8_t max_entries = 0;
  uint16_t cached_node = 0;  // working fields from here on
  uint16_t pos_node = 0;
  uint8_t pos_index = 0;
  uint8_t pos_gap = 0;
  uint8_t depth_bytes = 0;
  std::array<PathLevel, kPathLevels> path{};
  std::array<uint8_t, 3> reserved{};

  int depth() const { return depth_bytes / 4; }
};

void EncodeKeyHeader(const KeyFileHeader& h, uint8_t* bytes);
KeyFileHeader DecodeKeyHeader(const uint8_t* bytes);

// A node's bytes, with room for one entry too many while it is built (only the first 512 bytes
// are stored).
using NodeBytes = std::array<uint8_t, kSplitAreaSize>;

// Where the parts of a node lie for one key length.
class NodeLayout {
 public:
  explicit NodeLayout(int key_length) : k_(key_length) {}
  int key_length() const { return k_; }
  int entry_size() const { return k_ + 5; }
  int EntryOffset(int i) const { return 3 + i * (k_ + 5); }
  int ChildOffset(int i) const { return 1 + i * (k_ + 5); }

  static int Count(const NodeBytes& n) { return n[0]; }
  static void SetCount(NodeBytes& n, int c) { n[0] = static_cast<uint8_t>(c); }
  // The child left of entry i (i = count gives the right child of the last entry).
  uint16_t Child(const NodeBytes& n, int i) const { return Get16(n.data() + ChildOffset(i)); }
  void SetChild(NodeBytes& n, int i, uint16_t v) const { Put16(n.data() + ChildOffset(i), v); }
  const uint8_t* Key(const NodeBytes& n, int i) const { return n.data() + EntryOffset(i); }
  uint8_t* Key(NodeBytes& n, int i) const { return n.data() + EntryOffset(i); }
  uint32_t Record(const NodeBytes& n, int i) const { return Get24(Key(n, i) + k_); }
  void SetRecord(NodeBytes& n, int i, uint32_t r) const { Put24(Key(n, i) + k_, r); }
  int Compare(const NodeBytes& n, int i, const uint8_t* key) const {
    return std::memcmp(Key(n, i), key, k_);
  }

 private:
  int k_;
};

// An entry on its way into a node: its key, record number and the children on both sides.
struct NewEntry {
  uint16_t left = 0;
  std::array<uint8_t, kMaxKeyLength> key{};
  uint32_t record = 0;
  uint16_t right = 0;
};

}  // namespace qm::store
