// The B-tree engine of one key file: exact search, forward and backward steps from the
// position kept in the header, insert with splits around the middle entry, delete with
// successor replacement and merges with the left, then the right neighbour.
//
// Real keys live in inner nodes as well as in leaves. Entry 0 of node 1 is the null key (K zero
// bytes), smaller than every other key; node 1 is always the leftmost leaf.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "store/key_file.h"
#include "store/key_layout.h"
#include "store/store_status.h"

namespace qm::store {

class BTree {
 public:
  explicit BTree(KeyFile& file);

  // Exact search. kOk: the position is on the key (found_key/found_record tell it).
  // kKeyNotFound: the position is in the gap where the key would be. kEmptyFile when only the
  // null key is stored (position reset), kStackOverflow deeper than the path stack holds,
  // kFileDamaged a damaged node.
  StoreStatus Find(const uint8_t* key);
  // One step forward / backward from the position. kOk with the key reached; kEndOfFile past
  // the last key (the position stays); kTopOfFile before the first (position reset); kEmptyFile
  // empty.
  StoreStatus StepForward();
  StoreStatus StepBackward();

  // Called once the new key is known to be absent, before anything changes: the free-space
  // check and the other refusals (kDiskFull, kFileDamaged ...).
  using Precheck = std::function<StoreStatus()>;
  // Gives the record number the new key points at (allocating a record where it must).
  using TakeRecord = std::function<StoreStatus(uint32_t*)>;
  // Inserts key. kKeyExists when it is stored already (nothing changes); otherwise the statuses of
  // the search, the precheck and the writes. The position ends on the new key.
  StoreStatus Insert(const uint8_t* key, const Precheck& precheck, const TakeRecord& take_record);

  // Checks the record number of the entry about to be removed, before anything changes.
  using CheckRecord = std::function<StoreStatus(uint32_t)>;
  // Removes key (exact match); *record tells the record it pointed at. kKeyNotFound absent,
  // kEmptyFile empty.
  // The position ends in the gap where the key was.
  StoreStatus Delete(const uint8_t* key, const CheckRecord& check_record, uint32_t* record);

  const uint8_t* found_key() const { return found_key_.data(); }
  uint32_t found_record() const { return found_record_; }

 private:
  StoreStatus Descend(uint16_t start, const uint8_t* key);
  // Node search in node_: index of the equal entry (true) or of the first greater one.
  bool SearchNode(const uint8_t* key, int* index) const;
  void SetPosition(uint16_t node, int index, int gap);
  StoreStatus Push(uint16_t node, int index);
  bool Pop(PathLevel* level);
  // True when n is already on the path being walked: a loop in a damaged tree.
  bool OnPath(uint16_t n) const;
  StoreStatus Read(uint16_t n);
  void TakeResult(int index);
  void ResetPosition() { file_.ResetPosition(); }

  // Insert helpers.
  // The nodes an insert into the gap of the last search takes from the file: none when its node
  // has room, else one per node that splits and one for a new root. Refusing only what the file
  // cannot give lets a full key file still take keys into nodes with room.
  int NodesNeeded();
  void InsertEntry(NodeBytes& node, int gap, const NewEntry& entry) const;
  StoreStatus Split(uint16_t n, NodeBytes& area, NewEntry* middle);
  // Delete helpers.
  // A thin node and the neighbour it merges with, as left and right of the parent's separator
  // entry (-1: neither neighbour has room for the other's entries and the separator).
  struct MergePair {
    int separator = -1;
    uint16_t left_no = 0;
    NodeBytes left{};
    uint16_t right_no = 0;
    NodeBytes right{};
  };
  // Finds key's entry: node_ then holds its node and *index the entry. kKeyNotFound when
  // it is absent.
  StoreStatus FindEntry(const uint8_t* key, int* index);
  // An inner entry takes the key and record number of its successor (the first key of the
  // subtree on its right, in a leaf); node_, node_no_ and *index then name the successor,
  // which is the entry to remove.
  StoreStatus ReplaceWithSuccessor(int* index);
  void RemoveEntry(NodeBytes& node, int index) const;
  // Removes entry `index` of node n (whose bytes are `node`), then looks after the node it
  // left, and after each parent that loses a separator to a merge in turn.
  StoreStatus RemoveAndRebalance(uint16_t n, NodeBytes node, int index);
  // Frees the emptied node n; its one child takes its place in the parent or becomes the root.
  StoreStatus GiveUpEmptiedNode(uint16_t n, NodeBytes& node);
  // The merge of thin node n, child j of parent: with its left neighbour when the pair fits into
  // one node, else with its right one; pair->separator stays -1 when neither fits.
  StoreStatus ChooseMergePair(uint16_t n, const NodeBytes& node, const NodeBytes& parent, int j,
                              MergePair* pair);
  // Moves the separator and the right node's entries into the left node, frees the right node
  // and points the separator's place in the parent at the left node (the caller then removes
  // the separator from the parent).
  StoreStatus Merge(NodeBytes& parent, MergePair& pair);

  KeyFile& file_;
  KeyFileHeader& h_;
  const NodeLayout& layout_;
  int m_;
  NodeBytes node_{};  // the node last read, numbered node_no_
  uint16_t node_no_ = 0;
  std::array<uint8_t, kMaxKeyLength> found_key_{};
  uint32_t found_record_ = 0;
};

}  // namespace qm::store
