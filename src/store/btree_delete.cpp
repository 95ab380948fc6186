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
  // 1.-2. Find the entry: in the position's node when it is there, else by a search.
  if (h_.key_count <= 1) return StoreStatus::kEmptyFile;
  StoreStatus s;
  bool have = false;
  int index = 0;
  if (h_.pos_node != 0) {
    if (s = Read(h_.pos_node); s != StoreStatus::kOk) return s;
    if (SearchNode(key, &index)) {
      TakeResult(index);
      have = true;
    }
  }
  if (!have) {
    if (s = Find(key); s != StoreStatus::kOk) return s;
    index = h_.pos_index;
  }
  uint32_t rec = layout_.Record(node_, index);
  if (s = check_record(rec); s != StoreStatus::kOk) return s;

  // 3. Count the key out.
  h_.key_count--;
  *record = rec;
  uint16_t n = node_no_;

  // 4. An inner entry takes its successor's key and record number; the successor is removed.
  if (layout_.Child(node_, index) != 0 && layout_.Child(node_, index + 1) != 0) {
    uint16_t inner_no = n;
    int inner_index = index;
    s = StepForward();
    if (s != StoreStatus::kOk) {
      return file_.Broken(s == StoreStatus::kEndOfFile ? StoreStatus::kInvalidRecordNumber : s);
    }
    NodeBytes successor = node_;
    uint16_t successor_no = node_no_;
    int successor_index = h_.pos_index;
    NodeBytes inner;
    if (s = file_.ReadNode(inner_no, &inner); s != StoreStatus::kOk) return file_.Broken(s);
    std::memcpy(layout_.Key(inner, inner_index), layout_.Key(successor, successor_index),
                layout_.key_length());
    layout_.SetRecord(inner, inner_index, layout_.Record(successor, successor_index));
    if (s = file_.WriteNode(inner_no, inner); s != StoreStatus::kOk) return file_.Broken(s);
    node_ = successor;
    node_no_ = n = successor_no;
    index = successor_index;
  }

  // 5.-8. Remove the entry, then look after the node it left.
  NodeBytes node = node_;
  for (;;) {
    RemoveEntry(node, index);
    if (s = file_.WriteNode(n, node); s != StoreStatus::kOk) return file_.Broken(s);
    int count = NodeLayout::Count(node);
    if (count == 0) {
      // 6. The emptied node's one child takes its place in the parent, or becomes the root.
      uint16_t child = layout_.Child(node, 0);
      if (s = file_.FreeNode(n, node); s != StoreStatus::kOk) return file_.Broken(s);
      PathLevel up;
      if (Pop(&up)) {
        NodeBytes parent;
        if (s = file_.ReadNode(up.node, &parent); s != StoreStatus::kOk) return file_.Broken(s);
        layout_.SetChild(parent, up.index, child);
        if (s = file_.WriteNode(up.node, parent); s != StoreStatus::kOk) return file_.Broken(s);
      } else {
        h_.root = child;
      }
      break;
    }
    // 7. Thick enough, or the root.
    if (count >= m_ / 2 || h_.depth() == 0) break;
    // 8. Merge with the left neighbour, else the right one, when the pair fits into one node.
    PathLevel up;
    Pop(&up);
    NodeBytes parent;
    if (s = file_.ReadNode(up.node, &parent); s != StoreStatus::kOk) return file_.Broken(s);
    int j = up.index;
    if (j > NodeLayout::Count(parent)) return file_.Broken(file_.Damaged());
    int separator = -1;
    uint16_t left_no = 0, right_no = 0;
    NodeBytes left, right, neighbour;
    if (j > 0) {
      uint16_t left_neighbour = layout_.Child(parent, j - 1);
      if (left_neighbour != 0) {
        if (s = file_.ReadNode(left_neighbour, &neighbour); s != StoreStatus::kOk) {
          return file_.Broken(s);
        }
        if (NodeLayout::Count(neighbour) + count + 1 <= m_) {
          separator = j - 1;
          left_no = left_neighbour, left = neighbour;
          right_no = n, right = node;
        }
      }
    }
    if (separator < 0 && j < NodeLayout::Count(parent)) {
      uint16_t right_neighbour = layout_.Child(parent, j + 1);
      if (right_neighbour != 0) {
        if (s = file_.ReadNode(right_neighbour, &neighbour); s != StoreStatus::kOk) {
          return file_.Broken(s);
        }
        if (count + NodeLayout::Count(neighbour) + 1 <= m_) {
          separator = j;
          left_no = n, left = node;
          right_no = right_neighbour, right = neighbour;
        }
      }
    }
    if (separator < 0) break;
    // The left node receives the separator (right child: the right node's leftmost child) and
    // every entry of the right node; the right node is freed.
    int lc = NodeLayout::Count(left);
    int rc = NodeLayout::Count(right);
    int k = layout_.key_length();
    uint8_t* at = left.data() + layout_.EntryOffset(lc);
    std::memcpy(at, layout_.Key(parent, separator), k);
    Put24(at + k, layout_.Record(parent, separator));
    Put16(at + k + 3, layout_.Child(right, 0));
    std::memcpy(left.data() + layout_.EntryOffset(lc + 1), right.data() + layout_.EntryOffset(0),
                static_cast<size_t>(rc) * layout_.entry_size());
    NodeLayout::SetCount(left, lc + rc + 1);
    if (s = file_.WriteNode(left_no, left); s != StoreStatus::kOk) return file_.Broken(s);
    if (s = file_.FreeNode(right_no, right); s != StoreStatus::kOk) return file_.Broken(s);
    // The separator leaves the parent, which is looked after in turn.
    layout_.SetChild(parent, separator, left_no);
    n = up.node;
    node = parent;
    index = separator;
  }

  // 9. A search of the deleted key leaves the position in the gap where it was.
  s = Find(key);
  if (s == StoreStatus::kInvalidRecordNumber) return s;
  return StoreStatus::kOk;
}

}  // namespace qm::store
