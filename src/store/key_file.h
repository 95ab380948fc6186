// A key file: its header, its node buffer (the node last read or written, whose number the header
// keeps), a read cache of further nodes, and the allocation of nodes. Every changed node is
// written through at once; the header reaches the file only at flush and close. The read cache
// only spares reads: the file's bytes are the same with it and without it.
#pragma once

#include <memory>
#include <string>

#include "platform/file_system.h"
#include "store/key_layout.h"
#include "store/node_cache.h"
#include "store/store_status.h"

namespace qm::store {

class KeyFile {
 public:
  KeyFile() = default;
  KeyFile(const KeyFile&) = delete;
  KeyFile& operator=(const KeyFile&) = delete;

  // Creates the header block and node 1 holding the null key (1024 bytes). kFileExists exists,
  // kKeyLengthInvalid key length outside 1-64, kVolumeNotFound free space unknown, kDiskFull fewer
  // than two free blocks. A failed write
  // removes the new file again.
  static StoreStatus Create(platform::FileSystem& files, const std::string& name, int key_length);

  // Opens and reads the header. kFileNotFound no file, kNeedsConversion first byte "K",
  // kWrongSignature anything else but "*", kFileDamaged a header cut short or with a key length or
  // M that cannot be. Resets the working fields. The next new node number is raised past the blocks
  // the file holds; a free node list that loops or leaves the file, or a file shorter than its
  // header says, marks the file damaged. cache_nodes: nodes 1..cache_nodes are kept in the read
  // cache once read or written; 0 reads every node but the one in the node buffer from the file.
  StoreStatus Open(platform::FileSystem& files, const std::string& name,
                   int cache_nodes = kDefaultNodeCacheNodes);
  StoreStatus Flush(bool commit);
  StoreStatus Close();
  // Closes without writing anything.
  void Release();
  bool is_open() const { return file_ != nullptr; }

  // What an operation may change in memory, kept so that an undone operation can be forgotten.
  struct State {
    KeyFileHeader header;
    bool damaged = false;
  };
  State SaveState() const { return {header_, damaged_}; }
  // Back to a state saved before an operation whose writes were undone: the read cache is
  // emptied and the node buffer read again from the file (left empty when that read fails).
  void RestoreState(const State& state);

  KeyFileHeader& header() { return header_; }
  const KeyFileHeader& header() const { return header_; }
  int key_length() const { return header_.key_length; }
  int max_entries() const { return header_.max_entries; }
  const NodeLayout& layout() const { return layout_; }

  // A damaged file never writes its header again (Flush answers kFileDamaged), and the record store
  // refuses every change to it.
  bool is_damaged() const { return damaged_; }
  // Marks the file damaged and answers `answer`: kFileDamaged for damage found in the file, or the
  // status of an operation that stopped half-way and left the tree unfinished.
  StoreStatus MarkDamaged(StoreStatus answer = StoreStatus::kFileDamaged) {
    damaged_ = true;
    return answer;
  }

  // Position before the first key (current node 0, index 1, depth 0).
  void ResetPosition();

  // Reads node n through the node buffer (or the read cache) and checks it: 1..M entries,
  // children within the file, keys in ascending order, the null key only as entry 0 of node 1.
  // kFileDamaged when it fails. A node from the read cache was checked when it was first read.
  StoreStatus ReadNode(uint16_t n, NodeBytes* node);
  // Writes the first 512 bytes of node to block n; the node buffer then holds it.
  StoreStatus WriteNode(uint16_t n, const NodeBytes& node);
  // A node from the free list, else the next new number; *node is zero bytes.
  StoreStatus AllocateNode(uint16_t* n, NodeBytes* node);
  // Links node n (whose bytes are *node) into the free list and writes it.
  StoreStatus FreeNode(uint16_t n, NodeBytes& node);
  // True when AllocateNode can give `count` more nodes: new numbers below the 16-bit limit, then
  // nodes of the free list, whose links are read (past the node buffer) only when the new numbers
  // do not suffice. A link that cannot be read counts as the end of the list.
  bool CanAllocate(int count);
  // The number of entries of node n as it stands, read past the node buffer (which keeps the
  // node it holds); -1 when it cannot be read.
  int EntryCount(uint16_t n);
  bool IsNodeNumber(uint32_t n) const { return n >= 1 && n < header_.next_new; }

 private:
  StoreStatus ReadBlock(uint16_t n, NodeBytes* node);
  // The first `count` bytes of block n, from the node buffer, the read cache or the file, without
  // moving the node buffer.
  bool Peek(uint16_t n, uint8_t* bytes, size_t count);
  bool NodeSound(uint16_t n, const NodeBytes& node) const;
  bool FreeListSound();

  std::unique_ptr<platform::File> file_;
  KeyFileHeader header_;
  NodeLayout layout_{1};
  NodeBytes buffer_{};
  NodeCache cache_;
  int cache_nodes_ = 0;
  bool damaged_ = false;
};

}  // namespace qm::store
