// Search and stepping through the B-tree from the position kept in the key file's header.
#include <cstring>

#include "store/btree.h"

namespace qm::store {

// Every method works on the same state: the position (node, index, gap flag) and the path stack in
// h_, and one node buffer, node_, which Read overwrites. Gap 0 means the position is on entry
// index, gap 1 that it is in the gap before that entry. Descend builds the path from the root, and
// the two step methods carry on from whatever position and path the last call left.
BTree::BTree(KeyFile& file)
    : file_(file), h_(file.header()), layout_(file.layout()), m_(file.max_entries()) {}

// After a failed read node_no_ is 0, so the buffer's content is not taken for a node.
StoreStatus BTree::Read(uint16_t n) {
  StoreStatus s = file_.ReadNode(n, &node_);
  node_no_ = s == StoreStatus::kOk ? n : 0;
  return s;
}

void BTree::SetPosition(uint16_t node, int index, int gap) {
  h_.pos_node = node;
  h_.pos_index = static_cast<uint8_t>(index);
  h_.pos_gap = static_cast<uint8_t>(gap);
}

StoreStatus BTree::Push(uint16_t node, int index) {
  if (h_.depth() >= kPathLevels) return StoreStatus::kStackOverflow;
  h_.path[h_.depth()] = PathLevel{node, static_cast<uint8_t>(index), 1};
  h_.depth_bytes += 4;
  return StoreStatus::kOk;
}

bool BTree::Pop(PathLevel* level) {
  if (h_.depth() == 0) return false;
  h_.depth_bytes -= 4;
  *level = h_.path[h_.depth()];
  return true;
}

// The position's node is compared too, since it is not yet pushed when its child is checked. A
// child already on the path would send the descent round in a loop.
bool BTree::OnPath(uint16_t n) const {
  if (n == h_.pos_node) return true;
  for (int i = 0; i < h_.depth(); ++i) {
    if (h_.path[i].node == n) return true;
  }
  return false;
}

// Finds the first entry not below the key, which needs ascending entries. With 10, 20, 30 a search
// for 25 gives index 2, also the index of the child between 20 and 30; 35 gives 3, the count.
bool BTree::SearchNode(const uint8_t* key, int* index) const {
  int c = NodeLayout::Count(node_);
  for (int i = 0; i < c; ++i) {
    int cmp = layout_.Compare(node_, i, key);
    if (cmp == 0) {
      *index = i;
      return true;
    }
    if (cmp > 0) {
      *index = i;
      return false;
    }
  }
  *index = c;
  return false;
}

void BTree::TakeResult(int index) {
  SetPosition(node_no_, index, 0);
  std::memcpy(found_key_.data(), layout_.Key(node_, index), layout_.key_length());
  found_record_ = layout_.Record(node_, index);
}

StoreStatus BTree::Descend(uint16_t start, const uint8_t* key) {
  h_.depth_bytes = 0;
  uint16_t n = start;
  h_.pos_node = 0;
  for (;;) {
    if (StoreStatus s = Read(n); s != StoreStatus::kOk) return s;
    int i = 0;
    bool equal = SearchNode(key, &i);
    if (equal) {
      TakeResult(i);
      return StoreStatus::kOk;
    }
    // Set before the child is looked at, so that a miss in a leaf leaves the gap where Insert puts
    // the new entry.
    SetPosition(n, i, 1);
    uint16_t child = layout_.Child(node_, i);
    if (child == 0) return StoreStatus::kKeyNotFound;
    if (OnPath(child)) return file_.MarkDamaged();
    if (StoreStatus s = Push(n, i); s != StoreStatus::kOk) return s;
    n = child;
  }
}

StoreStatus BTree::Find(const uint8_t* key) {
  if (h_.key_count <= 1) {
    ResetPosition();
    return StoreStatus::kEmptyFile;
  }
  return Descend(h_.root, key);
}

// On entry i the successor is the smallest key under child i + 1, or entry i + 1 when there is no
// such child. With no position the walk starts left of the root's first entry.
StoreStatus BTree::StepForward() {
  if (h_.key_count <= 1) {
    ResetPosition();
    return StoreStatus::kEmptyFile;
  }
  bool descend = true;
  int i = 0;
  if (h_.pos_node == 0) {
    h_.depth_bytes = 0;
    SetPosition(h_.root, 0, 1);
  } else if (h_.pos_gap == 0) {
    i = h_.pos_index + 1;
    SetPosition(h_.pos_node, i, 1);
  } else {
    i = h_.pos_index;
    descend = false;
  }
  uint16_t n = h_.pos_node;
  if (StoreStatus s = Read(n); s != StoreStatus::kOk) return s;
  if (i > NodeLayout::Count(node_)) return file_.MarkDamaged();
  // Down the children left of the gap to the smallest key after it.
  while (descend) {
    uint16_t child = layout_.Child(node_, i);
    if (child == 0) break;
    if (OnPath(child)) return file_.MarkDamaged();
    if (StoreStatus s = Push(n, i); s != StoreStatus::kOk) return s;
    n = child;
    i = 0;
    SetPosition(n, 0, 1);
    if (StoreStatus s = Read(n); s != StoreStatus::kOk) return s;
  }
  // Up the path while the gap is past the node's last entry.
  for (;;) {
    int c = NodeLayout::Count(node_);
    if (i < c) {
      TakeResult(i);
      return StoreStatus::kOk;
    }
    PathLevel level;
    if (!Pop(&level)) return StoreStatus::kEndOfFile;
    n = level.node;
    // The index of the child just left is also that of the first parent entry after its subtree.
    i = level.index;
    SetPosition(n, i, 1);
    if (StoreStatus s = Read(n); s != StoreStatus::kOk) return s;
    if (i > NodeLayout::Count(node_)) return file_.MarkDamaged();
  }
}

StoreStatus BTree::StepBackward() {
  if (h_.key_count <= 1) {
    ResetPosition();
    return StoreStatus::kEmptyFile;
  }
  if (h_.pos_node == 0) return StoreStatus::kTopOfFile;
  uint16_t n = h_.pos_node;
  if (StoreStatus s = Read(n); s != StoreStatus::kOk) return s;
  // A gap before entry i counts as being on entry i.
  int i = h_.pos_index;
  if (i > NodeLayout::Count(node_)) return file_.MarkDamaged();
  // Index 0 wraps to 255, the byte value for a place before the first entry.
  i = (i - 1) & 0xFF;
  SetPosition(n, i, 1);
  uint16_t child = layout_.Child(node_, i == kBeforeFirstEntry ? 0 : i + 1);
  // Down the children right of the entry to the largest key before the position.
  while (child != 0) {
    if (OnPath(child)) return file_.MarkDamaged();
    // The child's index is pushed, not the entry's: 255 wraps back to 0, the leftmost child.
    if (StoreStatus s = Push(n, (i + 1) & 0xFF); s != StoreStatus::kOk) return s;
    n = child;
    if (StoreStatus s = Read(n); s != StoreStatus::kOk) return s;
    i = NodeLayout::Count(node_) - 1;
    SetPosition(n, i, 1);
    child = layout_.Child(node_, i + 1);
  }
  // Up the path while the place is before a node's first entry.
  for (;;) {
    if (i != kBeforeFirstEntry) {
      TakeResult(i);
      return StoreStatus::kOk;
    }
    PathLevel level;
    if (layout_.Key(node_, 0)[0] == 0 || !Pop(&level)) {
      ResetPosition();
      return StoreStatus::kTopOfFile;
    }
    n = level.node;
    if (StoreStatus s = Read(n); s != StoreStatus::kOk) return s;
    if (level.index > NodeLayout::Count(node_)) return file_.MarkDamaged();
    // Coming up from child j, the next smaller entry is j - 1; from child 0 the climb goes on.
    i = (level.index - 1) & 0xFF;
    SetPosition(n, i, 1);
  }
}

}  // namespace qm::store
