// Deletes that leave the tree uneven (an emptied inner node lifts its child one level) at K = 51,
// where nodes hold at most 9 entries. The emptied node's child must take its place in the parent
// whatever the key count, and a merge keeps the merged (left) node.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "store/key_layout.h"
#include "store_fixture.h"

namespace qm::store {
namespace {

class UnevenTree : public StoreTest {
 protected:
  struct Shape {
    std::set<int> leaf_depths;
    bool node1_has_child = false;
  };
  // The depths of the leaves and whether node 1 has gained a child, read from the file bytes.
  Shape ShapeOf() {
    Flush();
    std::string bytes = Bytes(kKeys);
    NodeLayout layout(51);
    Shape shape;
    std::vector<std::pair<int, int>> todo = {{Key16(1), 0}};
    while (!todo.empty()) {
      auto [n, depth] = todo.back();
      todo.pop_back();
      NodeBytes node{};
      std::copy_n(bytes.begin() + n * 512, 512, node.begin());
      bool leaf = true;
      for (int i = 0; i <= NodeLayout::Count(node); ++i) {
        if (layout.Child(node, i) == 0) continue;
        leaf = false;
        if (n == 1) shape.node1_has_child = true;
        todo.push_back({layout.Child(node, i), depth + 1});
      }
      if (leaf) shape.leaf_depths.insert(depth);
    }
    return shape;
  }
  static std::string KeyOf(int i) {
    char text[16];
    std::snprintf(text, sizeof text, "KEY%06d", i);
    return text;
  }
  void ExpectWalk(const std::set<int>& live) {
    std::string k;
    StoreStatus s = First(&k);
    for (int i : live) {
      ASSERT_EQ(s, StoreStatus::kOk);
      ASSERT_EQ(k, KeyOf(i));
      s = Next(&k);
    }
    ASSERT_EQ(s, live.empty() ? StoreStatus::kEmptyFile : StoreStatus::kEndOfFile);
  }
};

TEST_F(UnevenTree, RangeDeletesKeepTheFileSound) {
  Open(20, 51);
  std::mt19937 random(51);
  std::set<int> live;
  bool uneven = false, node1_child = false;
  for (int round = 0; round < 40 && !(uneven && node1_child); ++round) {
    // Insert a batch in random order, then delete a random range of what is there.
    std::vector<int> batch;
    for (int i = 0; i < 120; ++i) batch.push_back(static_cast<int>(random() % 2000));
    for (int i : batch) {
      StoreStatus s = Add(KeyOf(i));
      ASSERT_EQ(s, live.count(i) ? StoreStatus::kKeyExists : StoreStatus::kOk);
      live.insert(i);
    }
    // Every other round the range starts at the bottom, next to node 1.
    int from = round % 2 == 0 ? 0 : static_cast<int>(random() % 2000);
    int to = from + static_cast<int>(random() % 900);
    for (int i = from; i < to; ++i) {
      if (!live.count(i)) continue;
      ASSERT_EQ(Delete(KeyOf(i)), StoreStatus::kOk);
      live.erase(i);
      Shape shape = ShapeOf();
      uneven = uneven || shape.leaf_depths.size() > 1;
      node1_child = node1_child || shape.node1_has_child;
    }
    ASSERT_NO_FATAL_FAILURE(ExpectWalk(live));
    ExpectSoundFiles(true);
  }
  EXPECT_TRUE(uneven);
  EXPECT_TRUE(node1_child);
  // Delete the rest, from the top down, so that the last real keys sit in node 1's children.
  std::vector<int> rest(live.rbegin(), live.rend());
  for (int i : rest) {
    ASSERT_EQ(Delete(KeyOf(i)), StoreStatus::kOk) << i;
    live.erase(i);
    Flush();
    auto findings = CheckStoreFiles(fs_, kData, {{kKeys, 51, nullptr}});
    ASSERT_FALSE(HasErrors(findings)) << "after deleting " << i << "\n" << FormatFindings(findings);
  }
  ASSERT_NO_FATAL_FAILURE(ExpectWalk(live));
  Flush();
  EXPECT_EQ(Key16(1), 1u);  // the root is node 1 again
  EXPECT_EQ(Key24(3), 1u);
  ASSERT_EQ(Add("AFTER"), StoreStatus::kOk);
  std::string k;
  EXPECT_EQ(First(&k), StoreStatus::kOk);
  EXPECT_EQ(k, "AFTER");
}

}  // namespace
}  // namespace qm::store
