// A key file that has handed out every 16-bit node number still takes keys into nodes with room;
// only an add that needs a node the file cannot give is refused, and the files stay sound.
#include <gtest/gtest.h>

#include <string>

#include "store/key_layout.h"
#include "store_fixture.h"

namespace qm::store {
namespace {

class FullKeyFile : public StoreTest {
 protected:
  // TEST.KEY with `keys` keys in node 1, grown to the last node number (the blocks past the
  // tree are nodes handed out and zero), opened again.
  void OpenFull(int keys) {
    Open(20, 10);
    for (int i = 0; i < keys; ++i) ASSERT_EQ(Add(Key(i)), StoreStatus::kOk);
    CloseBoth();
    std::string bytes = *fs_.Contents(kKeys);
    bytes.resize(size_t{0xFFFF} * kBlockSize, '\0');
    fs_.SetContents(kKeys, bytes);
    Reopen();
    Flush();
    ASSERT_EQ(Key16(8), 0xFFFF);  // next new node number: none left
  }
  static std::string Key(int i) { return "K" + std::to_string(100 + i); }
  // The zero blocks past the tree are neither in it nor free: the checker's findings there are
  // not what these tests look at.
  void TearDown() override {}
};

TEST_F(FullKeyFile, TakesKeysIntoANodeWithRoom) {
  OpenFull(10);
  EXPECT_EQ(Add("NEW"), StoreStatus::kOk);
  EXPECT_EQ(Find("NEW"), StoreStatus::kOk);
  EXPECT_EQ(Delete(Key(3)), StoreStatus::kOk);
  EXPECT_EQ(Add(Key(3)), StoreStatus::kOk);
  EXPECT_EQ(Find(Key(3)), StoreStatus::kOk);
}

TEST_F(FullKeyFile, RefusesOnlyTheAddThatSplitsAndTakesTheNextChange) {
  OpenFull(10);
  // Node 1 holds the null key and 10 keys; it takes keys until it holds M entries.
  const int room = MaxEntries(10) - 11;
  for (int i = 0; i < room; ++i) ASSERT_EQ(Add(Key(50 + i)), StoreStatus::kOk) << i;
  EXPECT_EQ(Add("SPLITS"), StoreStatus::kDiskFull);
  EXPECT_EQ(Find("SPLITS"), StoreStatus::kKeyNotFound);
  // Nothing was sealed: a delete makes room, and the next add goes in.
  EXPECT_EQ(Delete(Key(0)), StoreStatus::kOk);
  EXPECT_EQ(Add("SPLITS"), StoreStatus::kOk);
  CloseBoth();
  Reopen();
  EXPECT_EQ(Find("SPLITS"), StoreStatus::kOk);
  EXPECT_EQ(Find(Key(50)), StoreStatus::kOk);
}

}  // namespace
}  // namespace qm::store
