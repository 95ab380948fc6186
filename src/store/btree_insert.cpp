// Insert into the B-tree: the new entry goes into the gap the search ended in; a node with one
// entry too many splits around its middle entry, which moves up into the parent (or a new root).
#include <cstring>

#include "store/btree.h"

namespace qm::store {

void BTree::InsertEntry(NodeBytes& area, int gap, const NewEntry& entry) const {
  // Everything from the child field left of the gap entry moves up by one entry; the new entry
  // (left child, key, record number, right child) is written from that child field on.
  int at = layout_.ChildOffset(gap);
  int size = layout_.entry_size();
  std::memmove(area.data() + at + size, area.data() + at, kBlockSize - at);
  int k = layout_.key_length();
  Put16(area.data() + at, entry.left);
  std::memcpy(area.data() + at + 2, entry.key.data(), k);
  Put24(area.data() + at + 2 + k, entry.record);
  Put16(area.data() + at + 2 + k + 3, entry.right);
  NodeLayout::SetCount(area, NodeLayout::Count(area) + 1);
}

StoreStatus BTree::Split(uint16_t n, NodeBytes& area, NewEntry* middle) {
  int total = NodeLayout::Count(area);
  int m = total / 2;
  int k = layout_.key_length();
  // The middle entry moves up, with this node on its left and a new node on its right.
  middle->left = n;
  std::memcpy(middle->key.data(), layout_.Key(area, m), k);
  middle->record = layout_.Record(area, m);
  // This node keeps entries 0 .. m - 1.
  NodeBytes kept = area;
  NodeLayout::SetCount(kept, m);
  if (StoreStatus s = file_.WriteNode(n, kept); s != StoreStatus::kOk) return s;
  // The new node takes entries m + 1 .. total - 1, and entry m's right child as its leftmost.
  uint16_t right_no = 0;
  NodeBytes right;
  if (StoreStatus s = file_.AllocateNode(&right_no, &right); s != StoreStatus::kOk) return s;
  layout_.SetChild(right, 0, layout_.Child(area, m + 1));
  int moved = total - m - 1;
  std::memcpy(right.data() + layout_.EntryOffset(0), area.data() + layout_.EntryOffset(m + 1),
              static_cast<size_t>(moved) * layout_.entry_size());
  NodeLayout::SetCount(right, moved);
  if (StoreStatus s = file_.WriteNode(right_no, right); s != StoreStatus::kOk) return s;
  middle->right = right_no;
  return StoreStatus::kOk;
}

int BTree::NodesNeeded() {
  if (NodeLayout::Count(node_) < m_) return 0;
  // The node splits, and so does every full node above it; a root that splits takes a new root.
  int needed = 1;
  for (int i = h_.depth() - 1; i >= 0; --i) {
    const int count = file_.EntryCount(h_.path[i].node);
    if (count < 0) return h_.depth() + 2;  // as many as a split up to a new root takes
    if (count < m_) return needed;
    ++needed;
  }
  return needed + 1;
}

StoreStatus BTree::Insert(const uint8_t* key, const Precheck& precheck,
                          const TakeRecord& take_record) {
  // Search for the gap; with only the null key stored the search starts at node 1.
  StoreStatus s;
  if (h_.key_count <= 1) {
    h_.root = 1;
    s = Descend(1, key);
  } else {
    s = Find(key);
  }
  if (s == StoreStatus::kOk) return StoreStatus::kKeyExists;
  if (s != StoreStatus::kKeyNotFound) return s;
  // Refusals before anything changes: free space, damage, the 24- and 16-bit limits.
  if (s = precheck(); s != StoreStatus::kOk) return s;
  if (h_.key_count >= kMax24 || !file_.CanAllocate(NodesNeeded())) return StoreStatus::kDiskFull;

  // Take the key's record (a failure there leaves the tree untouched), count the key and
  // build the entry.
  NewEntry entry;
  std::memcpy(entry.key.data(), key, layout_.key_length());
  if (s = take_record(&entry.record); s != StoreStatus::kOk) return s;
  h_.key_count++;

  // Into the node; split and carry the middle entry up while a node overflows.
  uint16_t n = node_no_;
  int gap = h_.pos_index;
  NodeBytes area = node_;
  bool split = false;
  for (;;) {
    InsertEntry(area, gap, entry);
    if (NodeLayout::Count(area) <= m_) {
      if (s = file_.WriteNode(n, area); s != StoreStatus::kOk) return file_.MarkDamaged(s);
      if (!split) {
        node_ = area;
        node_no_ = n;
        TakeResult(gap);
        return StoreStatus::kOk;
      }
      // The path changed: a fresh search rebuilds the position and the path stack.
      s = Find(key);
      return s == StoreStatus::kOk ? s : file_.MarkDamaged();
    }
    split = true;
    if (s = Split(n, area, &entry); s != StoreStatus::kOk) return file_.MarkDamaged(s);
    PathLevel parent;
    if (Pop(&parent)) {
      n = parent.node;
      gap = parent.index;
      if (s = Read(n); s != StoreStatus::kOk) return file_.MarkDamaged(s);
      area = node_;
    } else {
      if (s = file_.AllocateNode(&n, &area); s != StoreStatus::kOk) return file_.MarkDamaged(s);
      gap = 0;
      h_.root = n;
    }
  }
}

}  // namespace qm::store
