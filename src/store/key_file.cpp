// Key file header, node reads and writes through the node buffer, node allocation.
#include "store/key_file.h"

#include <algorithm>
#include <cstring>

#include "store/data_file.h"
#include "store/free_space.h"
#include "store/io_status.h"

namespace qm::store {

using platform::IoStatus;

// Fills all 62 header bytes, so a block prepared by the caller keeps whatever lies beyond them.
// DecodeKeyHeader reads the same offsets; a change to one must be made in the other.
void EncodeKeyHeader(const KeyFileHeader& h, uint8_t* b) {
  b[0] = '*';
  Put16(b + 1, h.root);
  Put24(b + 3, h.key_count);
  Put16(b + 6, h.free_head);
  Put16(b + 8, h.next_new);
  b[10] = h.key_length;
  b[11] = h.max_entries;
  Put16(b + 12, h.cached_node);
  Put16(b + 14, h.pos_node);
  b[16] = h.pos_index;
  b[17] = h.pos_gap;
  b[18] = h.depth_bytes;
  for (int i = 0; i < kPathLevels; ++i) {
    // Four bytes per level: level 9 starts at 19 + 36 = 55 and ends at 58, just before the
    // reserved bytes at 59.
    uint8_t* level = b + 19 + 4 * i;
    Put16(level, h.path[i].node);
    level[2] = h.path[i].index;
    level[3] = h.path[i].gap;
  }
  std::memcpy(b + 59, h.reserved.data(), 3);
}

// Takes the fields as they stand, without looking at the signature or any range; Open checks those
// around this call.
KeyFileHeader DecodeKeyHeader(const uint8_t* b) {
  KeyFileHeader h;
  h.root = Get16(b + 1);
  h.key_count = Get24(b + 3);
  h.free_head = Get16(b + 6);
  h.next_new = Get16(b + 8);
  h.key_length = b[10];
  h.max_entries = b[11];
  h.cached_node = Get16(b + 12);
  h.pos_node = Get16(b + 14);
  h.pos_index = b[16];
  h.pos_gap = b[17];
  h.depth_bytes = b[18];
  for (int i = 0; i < kPathLevels; ++i) {
    const uint8_t* level = b + 19 + 4 * i;
    h.path[i] = PathLevel{Get16(level), level[2], level[3]};
  }
  std::memcpy(h.reserved.data(), b + 59, 3);
  return h;
}

StoreStatus KeyFile::Create(platform::FileSystem& files, const std::string& name, int key_length) {
  if (files.Exists(name)) {
    if (!LeftByCreateCutShort(files, name, 2 * kBlockSize)) return StoreStatus::kFileExists;
    if (files.Remove(name) != IoStatus::kOk) return StoreStatus::kFileExists;
  }
  if (key_length < 1 || key_length > kMaxKeyLength) return StoreStatus::kKeyLengthInvalid;
  Clusters clusters;
  if (StoreStatus s = QueryClusters(files, name, &clusters); s != StoreStatus::kOk) return s;
  if (clusters.free < 2) return StoreStatus::kDiskFull;

  std::unique_ptr<platform::File> file;
  IoStatus io = files.Create(name, &file);
  if (io == IoStatus::kExists) return StoreStatus::kFileExists;
  if (io != IoStatus::kOk) return StatusOfWrite(io);

  uint8_t bytes[2 * kBlockSize];
  std::memset(bytes, ' ', sizeof bytes);
  KeyFileHeader h;
  h.key_length = static_cast<uint8_t>(key_length);
  // For K = 10 this is 509 / 15 = 33 entries, which end at offset 3 + 33 * 15 = 498, inside the
  // block. The shortest key, K = 1, gives 84, so the result fits one byte.
  h.max_entries = static_cast<uint8_t>(MaxEntries(key_length));
  h.cached_node = 1;
  std::memset(bytes, 0, kKeyHeaderSize);
  EncodeKeyHeader(h, bytes);
  std::memcpy(bytes + 460, "\r\n", 2);
  std::memcpy(bytes + 462, kIdentificationText, 48);
  std::memcpy(bytes + 510, "\r\n", 2);
  // Node 1: one entry, the null key (K zero bytes, record 0, right child 0); blanks after it.
  uint8_t* node = bytes + kBlockSize;
  node[0] = 1;
  // Zeroes the leftmost child (2 bytes), the key, the record number (3) and the right child (2);
  // for K = 10 that is offsets 1 to 17.
  std::memset(node + 1, 0, 2 + key_length + 5);
  StoreStatus s = StatusOfWrite(file->WriteAt(0, bytes, sizeof bytes));
  if (s != StoreStatus::kOk) {
    // A file without its header and node 1 would answer every later open with an error.
    file.reset();
    platform::RemoveLeftover(files, name);
  }
  return s;
}

// Everything that can fail works on local variables, so a refused file leaves the object's members
// as they were.
StoreStatus KeyFile::Open(platform::FileSystem& files, const std::string& name, int cache_nodes) {
  std::unique_ptr<platform::File> file;
  if (files.Open(name, &file) != IoStatus::kOk) return StoreStatus::kFileNotFound;
  uint8_t bytes[kKeyHeaderSize];
  size_t got = 0;
  IoStatus io = file->ReadAt(0, bytes, sizeof bytes, &got);
  // A short read goes on, so that the signature is judged first: a one-byte file "K" needs
  // conversion, while "*" with too few bytes after it is damaged.
  if (io != IoStatus::kOk && io != IoStatus::kShortRead) return StoreStatus::kIoFailed;
  if (got >= 1 && bytes[0] == 'K') return StoreStatus::kNeedsConversion;
  if (got < 1 || bytes[0] != '*') return StoreStatus::kWrongSignature;
  if (got < sizeof bytes) return StoreStatus::kFileDamaged;
  KeyFileHeader h = DecodeKeyHeader(bytes);
  if (h.key_length < 1 || h.key_length > kMaxKeyLength ||
      h.max_entries != MaxEntries(h.key_length)) {
    return StoreStatus::kFileDamaged;
  }
  uint64_t size = 0;
  if (file->Size(&size) != IoStatus::kOk) return StoreStatus::kIoFailed;

  file_ = std::move(file);
  header_ = h;
  layout_ = NodeLayout(h.key_length);
  cache_.Reset(cache_nodes);
  cache_nodes_ = cache_nodes;
  damaged_ = false;
  // The stored number speaks of a buffer from an earlier run. Kept, it would make ReadBlock answer
  // with bytes that were never read from this file.
  header_.cached_node = 0;
  header_.reserved = {};
  ResetPosition();

  // Blocks the file holds, counting a last one cut short: none may be handed out again.
  uint64_t blocks = (size + kBlockSize - 1) / kBlockSize;
  if (blocks > 0xFFFF) blocks = 0xFFFF;
  // Nodes are written before the header, so the file may be longer than the header knows: with
  // 2560 bytes (5 blocks) and a stored 3, the next new node becomes 5.
  if (header_.next_new < blocks) header_.next_new = static_cast<uint16_t>(blocks);
  if (header_.next_new < 2 || header_.next_new > blocks) damaged_ = true;  // cut short
  // The list check tests links against next_new, so it has to follow the raise above. A damaged
  // file still opens with kOk; callers learn of it from is_damaged.
  if (!damaged_ && !FreeListSound()) damaged_ = true;
  return StoreStatus::kOk;
}

bool KeyFile::FreeListSound() {
  uint16_t n = header_.free_head;
  for (int steps = 0; n != 0; ++steps) {
    // A list without repeats has fewer nodes than next_new, so reaching that many steps means a
    // loop. Node 1 is refused too, since it is never free.
    if (n < 2 || !IsNodeNumber(n) || steps >= header_.next_new) return false;
    uint8_t link[2];
    if (file_->ReadAt(uint64_t{n} * kBlockSize, link, 2) != IoStatus::kOk) return false;
    n = Get16(link);
  }
  return true;
}

// The gap flag and the path entries keep their old values; depth 0 marks the path as empty.
void KeyFile::ResetPosition() {
  header_.pos_node = 0;
  header_.pos_index = 1;
  header_.depth_bytes = 0;
}

// A failed header write marks the file damaged, which stops later flushes; a failed sync does not,
// because the header has been written by then.
StoreStatus KeyFile::Flush(bool commit) {
  if (damaged_) return StoreStatus::kFileDamaged;
  uint8_t bytes[kKeyHeaderSize];
  EncodeKeyHeader(header_, bytes);
  StoreStatus s = StatusOfWrite(file_->WriteAt(0, bytes, sizeof bytes));
  if (s != StoreStatus::kOk) {
    damaged_ = true;
    return s;
  }
  if (commit && file_->Sync() != IoStatus::kOk) return StoreStatus::kSyncFailed;
  return StoreStatus::kOk;
}

// The file is released even when the flush fails, so the returned status is the only trace of a
// lost header.
StoreStatus KeyFile::Close() {
  StoreStatus s = Flush(false);
  Release();
  return s;
}

void KeyFile::Release() {
  file_.reset();
  header_ = KeyFileHeader();
  cache_.Reset(0);
  damaged_ = false;
}

// Call this after the old bytes are back in the file, because the node buffer is read from there.
void KeyFile::RestoreState(const State& state) {
  header_ = state.header;
  damaged_ = state.damaged;
  cache_.Reset(cache_nodes_);
  buffer_.fill(0);
  if (header_.cached_node != 0 && file_->ReadAt(uint64_t{header_.cached_node} * kBlockSize,
                                                buffer_.data(), kBlockSize) != IoStatus::kOk) {
    header_.cached_node = 0;
  }
}

// Looks in the node buffer, then the read cache, then the file, and does not check the content.
// AllocateNode relies on that: a free node holds a link and would fail NodeSound.
StoreStatus KeyFile::ReadBlock(uint16_t n, NodeBytes* node) {
  if (n != 0 && n == header_.cached_node) {
    *node = buffer_;
    return StoreStatus::kOk;
  }
  node->fill(0);
  if (cache_.Has(n)) {
    std::memcpy(node->data(), cache_.Block(n), kBlockSize);
  } else {
    if (file_->ReadAt(uint64_t{n} * kBlockSize, node->data(), kBlockSize) != IoStatus::kOk) {
      return MarkDamaged();
    }
    cache_.Put(n, node->data(), false);
  }
  buffer_ = *node;
  header_.cached_node = n;
  return StoreStatus::kOk;
}

bool KeyFile::NodeSound(uint16_t n, const NodeBytes& node) const {
  const NodeLayout& l = layout_;
  int c = NodeLayout::Count(node);
  if (c < 1 || c > header_.max_entries) return false;
  // c entries have c + 1 children, hence the loop up to and including c. The count is checked
  // first because the offsets depend on it.
  for (int i = 0; i <= c; ++i) {
    uint16_t child = l.Child(node, i);
    if (child == 0) continue;
    // Node 1 holds the smallest keys, so it can only hang on the left edge of the tree.
    if (!IsNodeNumber(child) || child == n || (child == 1 && i != 0)) return false;
  }
  for (int i = 0; i < c; ++i) {
    bool null_key = l.Key(node, i)[0] == 0;
    // A zero first byte alone makes a key the null key, so no other key may begin with one.
    if (null_key != (n == 1 && i == 0)) return false;
    if (i > 0 && std::memcmp(l.Key(node, i - 1), l.Key(node, i), l.key_length()) >= 0) {
      return false;
    }
  }
  if (n == 1 && l.Child(node, 0) != 0) return false;  // node 1 is the leftmost leaf
  return true;
}

StoreStatus KeyFile::ReadNode(uint16_t n, NodeBytes* node) {
  if (!IsNodeNumber(n)) return MarkDamaged();
  // Must be worked out before ReadBlock, which makes n the cached node; asked afterwards, every
  // node would seem checked.
  bool checked = n == header_.cached_node || cache_.Checked(n);
  if (StoreStatus s = ReadBlock(n, node); s != StoreStatus::kOk) return s;
  if (!checked) {
    if (!NodeSound(n, *node)) {
      // Forgets both copies, so that a later read cannot take the rejected node for a checked one.
      header_.cached_node = 0;
      cache_.Drop(n);
      return MarkDamaged();
    }
    cache_.MarkChecked(n);
  }
  return StoreStatus::kOk;
}

StoreStatus KeyFile::WriteNode(uint16_t n, const NodeBytes& node) {
  if (!IsNodeNumber(n)) return MarkDamaged();
  StoreStatus s = StatusOfWrite(file_->WriteAt(uint64_t{n} * kBlockSize, node.data(), kBlockSize));
  if (s != StoreStatus::kOk) {
    damaged_ = true;
    header_.cached_node = 0;
    cache_.Drop(n);
    return s;
  }
  cache_.Put(n, node.data(), false);
  buffer_ = node;
  // The caller's array may still carry a surplus entry past byte 512. Clearing it leaves the
  // buffer as a read from the file would.
  std::fill(buffer_.begin() + kBlockSize, buffer_.end(), 0);
  header_.cached_node = n;
  return StoreStatus::kOk;
}

// The buffer comes first because a node fresh from AllocateNode exists only there. count must not
// exceed kBlockSize.
bool KeyFile::Peek(uint16_t n, uint8_t* bytes, size_t count) {
  if (n != 0 && n == header_.cached_node) {
    std::memcpy(bytes, buffer_.data(), count);
    return true;
  }
  if (cache_.Has(n)) {
    std::memcpy(bytes, cache_.Block(n), count);
    return true;
  }
  return file_->ReadAt(uint64_t{n} * kBlockSize, bytes, count) == IoStatus::kOk;
}

int KeyFile::EntryCount(uint16_t n) {
  uint8_t count = 0;
  if (!IsNodeNumber(n) || !Peek(n, &count, 1)) return -1;
  return count;
}

bool KeyFile::CanAllocate(int count) {
  // Matches the limit in AllocateNode: with next_new 65530, the numbers 65530 to 65534 remain,
  // which is 5.
  const int fresh = header_.next_new < 0xFFFF ? 0xFFFF - header_.next_new : 0;
  if (count <= fresh) return true;
  // The rest from the free list: as many links as needed, no further.
  int wanted = count - fresh;
  uint16_t n = header_.free_head;
  for (int steps = 0; n != 0 && steps < header_.next_new; ++steps) {
    // With 7 wanted and 5 fresh, two must come from the list: the first node's link is read, and
    // reaching the second ends the walk.
    if (--wanted == 0) return true;
    uint8_t link[2];
    if (n < 2 || !IsNodeNumber(n) || !Peek(n, link, 2)) return false;
    n = Get16(link);
  }
  return false;
}

StoreStatus KeyFile::AllocateNode(uint16_t* n, NodeBytes* node) {
  if (header_.free_head != 0) {
    uint16_t head = header_.free_head;
    if (head < 2 || !IsNodeNumber(head)) return MarkDamaged();
    if (StoreStatus s = ReadBlock(head, node); s != StoreStatus::kOk) return s;
    uint16_t next = Get16(node->data());
    if (next != 0 && (next < 2 || !IsNodeNumber(next) || next == head)) return MarkDamaged();
    header_.free_head = next;
    // The new head reaches the file before the node is reused: a header left behind by an
    // abnormal end would still list the node as free while it is in the tree.
    if (StoreStatus s = Flush(false); s != StoreStatus::kOk) {
      // Flush has already marked the file damaged; this only puts the list in memory back as it
      // was.
      header_.free_head = head;
      return s;
    }
    *n = head;
  } else {
    if (header_.next_new >= 0xFFFF) return StoreStatus::kDiskFull;
    *n = header_.next_new++;
  }
  node->fill(0);
  // The zero bytes are not in the file yet, so the caller must write the node before another one
  // takes the buffer.
  buffer_ = *node;
  header_.cached_node = *n;
  // Allocation overwrites the position's index and gap flag; a caller that still needs them must
  // save them first.
  header_.pos_index = 0;
  header_.pos_gap = 1;
  return StoreStatus::kOk;
}

StoreStatus KeyFile::FreeNode(uint16_t n, NodeBytes& node) {
  // With free_head 7, freeing node 4 stores 7 in its first two bytes and then makes 4 the head.
  // The caller's copy changes too.
  Put16(node.data(), header_.free_head);
  if (StoreStatus s = WriteNode(n, node); s != StoreStatus::kOk) return s;
  // Moves only after the link is written, so a failed write leaves the old list. No flush is
  // needed: an older header merely does not list this node, and cannot give it out twice.
  header_.free_head = n;
  return StoreStatus::kOk;
}

}  // namespace qm::store
