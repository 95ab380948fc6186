// Delete from the B-tree: an inner entry is replaced by its successor from a leaf, the entry is
// removed, an emptied node gives its place to its one child, and a thin node merges with its
// left or else its right neighbour when the two fit into one node.
#include <cstring>

#include "store/btree.h"

namespace qm::store {

void BTree::RemoveEntry(NodeBytes& node, int index) const {
  // The child left of the entry keeps whichever side is set; when both are (the separator of a
  // merge) the left one, the merged node, stays.
  uint16_t left = layout_.Child(node, index);
  uint16_t right = layout_.Child(node, index + 1);
  layout_.SetChild(node, index, left != 0 ? left : right);
  int from = layout_.EntryOffset(index + 1);
  std::memmove(node.data() + layout_.EntryOffset(index), node.data() + from, kBlockSize - from);
  NodeLayout::SetCount(node, NodeLayout::Count(node) - 1);
}

StoreStatus BTree::Delete(const uint8_t* key, const CheckRecord& check_record, uint32_t* record) {
  if (h_.key_count <= 1) return StoreStatus::kEmptyFile;
  int index = 0;
  StoreStatus s = FindEntry(key, &index);
  if (s != StoreStatus::kOk) return s;
  uint32_t rec = layout_.Record(node_, index);
  if (s = check_record(rec); s != StoreStatus::kOk) return s;

  h_.key_count--;
  *record = rec;
  if (layout_.Child(node_, index) != 0 && layout_.Child(node_, index + 1) != 0) {
    if (s = ReplaceWithSuccessor(&index); s != StoreStatus::kOk) return s;
  }
  if (s = RemoveAndRebalance(node_no_, node_, index); s != StoreStatus::kOk) return s;

  // A search of the deleted key leaves the position in the gap where it was.
  s = Find(key);
  if (IsUntrusted(s)) return s;
  return StoreStatus::kOk;
}

StoreStatus BTree::FindEntry(const uint8_t* key, int* index) {
  // The key just found or stepped to is in the position's node: no search is needed.
  if (h_.pos_node != 0) {
    if (StoreStatus s = Read(h_.pos_node); s != StoreStatus::kOk) return s;
    if (SearchNode(key, index)) {
      TakeResult(*index);
      return StoreStatus::kOk;
    }
  }
  if (StoreStatus s = Find(key); s != StoreStatus::kOk) return s;
  *index = h_.pos_index;
  return StoreStatus::kOk;
}

StoreStatus BTree::ReplaceWithSuccessor(int* index) {
  const uint16_t inner_no = node_no_;
  const int inner_index = *index;
  StoreStatus s = StepForward();
  if (s != StoreStatus::kOk) {
    // An inner entry always has a successor: a tree without one is damaged.
    return file_.MarkDamaged(s == StoreStatus::kEndOfFile ? StoreStatus::kFileDamaged : s);
  }
  const NodeBytes successor = node_;
  const uint16_t successor_no = node_no_;
  const int successor_index = h_.pos_index;
  NodeBytes inner;
  if (s = file_.ReadNode(inner_no, &inner); s != StoreStatus::kOk) return file_.MarkDamaged(s);
  std::memcpy(layout_.Key(inner, inner_index), layout_.Key(successor, successor_index),
              layout_.key_length());
  layout_.SetRecord(inner, inner_index, layout_.Record(successor, successor_index));
  if (s = file_.WriteNode(inner_no, inner); s != StoreStatus::kOk) return file_.MarkDamaged(s);
  node_ = successor;
  node_no_ = successor_no;
  *index = successor_index;
  return StoreStatus::kOk;
}

StoreStatus BTree::RemoveAndRebalance(uint16_t n, NodeBytes node, int index) {
  for (;;) {
    RemoveEntry(node, index);
    if (StoreStatus s = file_.WriteNode(n, node); s != StoreStatus::kOk)
      return file_.MarkDamaged(s);
    const int count = NodeLayout::Count(node);
    if (count == 0) return GiveUpEmptiedNode(n, node);
    // Thick enough, or the root: the tree is in shape again.
    if (count >= m_ / 2 || h_.depth() == 0) return StoreStatus::kOk;

    PathLevel up;
    Pop(&up);
    NodeBytes parent;
    if (StoreStatus s = file_.ReadNode(up.node, &parent); s != StoreStatus::kOk) {
      return file_.MarkDamaged(s);
    }
    if (up.index > NodeLayout::Count(parent)) return file_.MarkDamaged();
    MergePair pair;
    if (StoreStatus s = ChooseMergePair(n, node, parent, up.index, &pair); s != StoreStatus::kOk) {
      return s;
    }
    if (pair.separator < 0) return StoreStatus::kOk;  // neither neighbour has room
    if (StoreStatus s = Merge(parent, pair); s != StoreStatus::kOk) return s;
    // The separator leaves the parent, which is looked after in turn.
    n = up.node;
    node = parent;
    index = pair.separator;
  }
}

StoreStatus BTree::GiveUpEmptiedNode(uint16_t n, NodeBytes& node) {
  const uint16_t child = layout_.Child(node, 0);
  StoreStatus s = file_.FreeNode(n, node);
  if (s != StoreStatus::kOk) return file_.MarkDamaged(s);
  PathLevel up;
  if (!Pop(&up)) {
    h_.root = child;
    return StoreStatus::kOk;
  }
  NodeBytes parent;
  if (s = file_.ReadNode(up.node, &parent); s != StoreStatus::kOk) return file_.MarkDamaged(s);
  layout_.SetChild(parent, up.index, child);
  if (s = file_.WriteNode(up.node, parent); s != StoreStatus::kOk) return file_.MarkDamaged(s);
  return StoreStatus::kOk;
}

StoreStatus BTree::ChooseMergePair(uint16_t n, const NodeBytes& node, const NodeBytes& parent,
                                   int j, MergePair* pair) {
  const int count = NodeLayout::Count(node);
  NodeBytes neighbour;
  if (j > 0) {
    const uint16_t left_neighbour = layout_.Child(parent, j - 1);
    if (left_neighbour != 0) {
      if (StoreStatus s = file_.ReadNode(left_neighbour, &neighbour); s != StoreStatus::kOk) {
        return file_.MarkDamaged(s);
      }
      if (NodeLayout::Count(neighbour) + count + 1 <= m_) {
        *pair = {j - 1, left_neighbour, neighbour, n, node};
        return StoreStatus::kOk;
      }
    }
  }
  if (j < NodeLayout::Count(parent)) {
    const uint16_t right_neighbour = layout_.Child(parent, j + 1);
    if (right_neighbour != 0) {
      if (StoreStatus s = file_.ReadNode(right_neighbour, &neighbour); s != StoreStatus::kOk) {
        return file_.MarkDamaged(s);
      }
      if (count + NodeLayout::Count(neighbour) + 1 <= m_) {
        *pair = {j, n, node, right_neighbour, neighbour};
      }
    }
  }
  return StoreStatus::kOk;
}

StoreStatus BTree::Merge(NodeBytes& parent, MergePair& pair) {
  // The left node receives the separator (right child: the right node's leftmost child) and
  // every entry of the right node; the right node is freed.
  NodeBytes& left = pair.left;
  NodeBytes& right = pair.right;
  const int lc = NodeLayout::Count(left);
  const int rc = NodeLayout::Count(right);
  const int k = layout_.key_length();
  uint8_t* at = left.data() + layout_.EntryOffset(lc);
  std::memcpy(at, layout_.Key(parent, pair.separator), k);
  Put24(at + k, layout_.Record(parent, pair.separator));
  Put16(at + k + 3, layout_.Child(right, 0));
  std::memcpy(left.data() + layout_.EntryOffset(lc + 1), right.data() + layout_.EntryOffset(0),
              static_cast<size_t>(rc) * layout_.entry_size());
  NodeLayout::SetCount(left, lc + rc + 1);
  StoreStatus s = file_.WriteNode(pair.left_no, left);
  if (s != StoreStatus::kOk) return file_.MarkDamaged(s);
  if (s = file_.FreeNode(pair.right_no, right); s != StoreStatus::kOk) return file_.MarkDamaged(s);
  layout_.SetChild(parent, pair.separator, pair.left_no);
  return StoreStatus::kOk;
}

}  // namespace qm::store
