// The bytes of data files and key files: creation, record numbers and their reuse, node splits.
#include <gtest/gtest.h>

#include <string>

#include "store/key_layout.h"
#include "store_fixture.h"

namespace qm::store {
namespace {

using DataFileFormat = StoreTest;
using KeyFileFormat = StoreTest;

// Reading the bytes after both files are closed lets the whole header be compared at once, its
// zero fields included. One added record then grows the file by exactly the record length: 32 +
// 196 = 228.
TEST_F(DataFileFormat, NewFileIsHeaderOnlyAndGrowsByOneRecord) {
  Open(196, 31);
  CloseBoth();
  std::string data = Bytes(kData);
  ASSERT_EQ(data.size(), 32u);
  std::string want(32, '\0');
  want[0] = 'S';
  want[1] = static_cast<char>(196);
  // Numbers start at 1, so record n begins at byte 32 + (n - 1) * record length.
  want[9] = 1;  // next new record number
  EXPECT_EQ(data, want);
  Reopen();
  ASSERT_EQ(Add("ALPHA", "first record"), StoreStatus::kOk);
  data = Bytes(kData);
  ASSERT_EQ(data.size(), 228u);
  EXPECT_EQ(data.substr(32, 12), "first record");
  EXPECT_EQ(data.substr(44), std::string(196 - 12, ' '));
}

// The free list works as a stack. Deleting A and then C leaves record 3 at the head with record 1
// behind it, so D takes 3, E takes 1, and F finds the list empty and extends the file with record
// 4.
TEST_F(DataFileFormat, FreedNumbersAreReusedLastFreedFirst) {
  Open(20, 10);
  ASSERT_EQ(Add("A"), StoreStatus::kOk);
  ASSERT_EQ(Add("B"), StoreStatus::kOk);
  ASSERT_EQ(Add("C"), StoreStatus::kOk);
  ASSERT_EQ(Delete("A"), StoreStatus::kOk);
  ASSERT_EQ(Delete("C"), StoreStatus::kOk);
  std::string r;
  ASSERT_EQ(Add("D", "dee"), StoreStatus::kOk);
  ASSERT_EQ(Add("E", "eee"), StoreStatus::kOk);
  ASSERT_EQ(Add("F", "eff"), StoreStatus::kOk);
  std::string data = Bytes(kData);
  EXPECT_EQ(data.substr(32 + 2 * 20, 3), "dee");  // record 3
  EXPECT_EQ(data.substr(32 + 0 * 20, 3), "eee");  // record 1
  EXPECT_EQ(data.substr(32 + 3 * 20, 3), "eff");  // record 4
}

// The link to the next free record overwrites the first three bytes of a freed record; the other
// 17 of its 20 stay. Flush comes before the read because the header on disk may lag behind the
// operations until then.
TEST_F(DataFileFormat, FreedRecordHoldsTheOldHeadAndKeepsItsOtherBytes) {
  Open(20, 10);
  ASSERT_EQ(Add("A", "aaaaaaaaaaaaaaaaaaaa"), StoreStatus::kOk);
  ASSERT_EQ(Add("B", "bbbbbbbbbbbbbbbbbbbb"), StoreStatus::kOk);
  ASSERT_EQ(Delete("A"), StoreStatus::kOk);
  ASSERT_EQ(Delete("B"), StoreStatus::kOk);
  Flush();
  std::string data = Bytes(kData);
  EXPECT_EQ(At24(data, 32 + 20), 1u);  // record 2 links to record 1
  EXPECT_EQ(data.substr(32 + 20 + 3), std::string(17, 'b'));
  EXPECT_EQ(At24(data, 32), 0u);  // record 1 ends the list
  EXPECT_EQ(At24(data, 6), 2u);   // head
  EXPECT_EQ(At24(data, 3), 0u);   // live records
  EXPECT_EQ(At24(data, 13), 2u);  // CurrentRecord: the record freed last
}

TEST_F(DataFileFormat, InfoCountsLiveRecordsAndKeys) {
  Open(20, 10);
  int length = 0, handle = 0;
  int32_t count = -1;
  for (const char* k : {"A", "B", "C"}) ASSERT_EQ(Add(k), StoreStatus::kOk);
  ASSERT_EQ(Delete("B"), StoreStatus::kOk);
  ASSERT_EQ(store_.DataFileInfo(0, length, count, handle), StoreStatus::kOk);
  EXPECT_EQ(length, 20);
  EXPECT_EQ(count, 2);
  EXPECT_NE(handle, 0);
  ASSERT_EQ(store_.KeyFileInfo(0, length, count, handle), StoreStatus::kOk);
  EXPECT_EQ(length, 10);
  // This count leaves out the null key, which the count in the key file's header includes.
  EXPECT_EQ(count, 2);
  // Slot 3 was never opened, and handle must come back as 0 instead of keeping the value of the
  // call before.
  EXPECT_EQ(store_.DataFileInfo(3, length, count, handle), StoreStatus::kFileNotOpen);
  EXPECT_EQ(handle, 0);
}

// Block 0 of 512 bytes is the header and node n starts at n * 512, so a file with one node has
// 1024 bytes.
TEST_F(KeyFileFormat, NewFileHoldsTheNullKeyInNode1) {
  Open(196, 31);
  CloseBoth();
  std::string key = Bytes(kKeys);
  ASSERT_EQ(key.size(), 1024u);
  EXPECT_EQ(key[0], '*');
  EXPECT_EQ(Key16(1), 1u);  // root
  EXPECT_EQ(Key24(3), 1u);  // keys, the null key counted
  EXPECT_EQ(Key16(6), 0u);  // free list
  EXPECT_EQ(Key16(8), 2u);  // next new node
  EXPECT_EQ(key[10], 31);
  EXPECT_EQ(key[11], 14);
  EXPECT_EQ(key.substr(62, 398), std::string(398, ' '));
  EXPECT_EQ(key.substr(460, 2), "\r\n");
  EXPECT_EQ(key.substr(462, 48), kIdentificationText);
  EXPECT_EQ(key.substr(510, 2), "\r\n");
  EXPECT_EQ(key[512], 1);
  // The node is filled exactly: 1 count byte, 38 zero bytes and 473 spaces make 512.
  EXPECT_EQ(key.substr(513, 2 + 31 + 5), std::string(38, '\0'));
  EXPECT_EQ(key.substr(513 + 38), std::string(512 - 39, ' '));
}

TEST_F(KeyFileFormat, FourteenKeysSplitNode1AroundTheMiddle) {
  Open(196, 31);
  // G is added last because it is the middle of the 15 keys, the null key counted: seven sort
  // before it (null, A to F) and seven after it (H to N).
  const char* added[] = {"N", "B", "K", "A", "M", "C", "L", "D", "J", "E", "I", "F", "H", "G"};
  for (int i = 0; i < 13; ++i) ASSERT_EQ(Add(added[i]), StoreStatus::kOk);
  Flush();
  EXPECT_EQ(Bytes(kKeys).size(), 1024u);
  EXPECT_EQ(static_cast<int>(Bytes(kKeys)[512]), 14);
  ASSERT_EQ(Add(added[13]), StoreStatus::kOk);
  Flush();
  std::string key = Bytes(kKeys);
  ASSERT_EQ(key.size(), 4u * 512);
  // Node 1 keeps the lower seven keys, node 2 takes the upper seven, and G alone moves up into
  // node 3, the new root.
  EXPECT_EQ(Key16(1), 3u);  // root
  EXPECT_EQ(Key16(8), 4u);  // next new node
  NodeLayout layout(31);
  auto node = [&](int n) {
    NodeBytes b{};
    std::copy_n(key.begin() + n * 512, 512, b.begin());
    return b;
  };
  auto key_at = [&](const NodeBytes& b, int i) {
    return Trim(std::string(reinterpret_cast<const char*>(layout.Key(b, i)), 31));
  };
  NodeBytes n1 = node(1), n2 = node(2), n3 = node(3);
  ASSERT_EQ(NodeLayout::Count(n1), 7);
  EXPECT_EQ(key_at(n1, 0), std::string(31, '\0'));
  EXPECT_EQ(key_at(n1, 6), "F");
  ASSERT_EQ(NodeLayout::Count(n3), 1);
  EXPECT_EQ(key_at(n3, 0), "G");
  EXPECT_EQ(layout.Child(n3, 0), 1u);
  EXPECT_EQ(layout.Child(n3, 1), 2u);
  ASSERT_EQ(NodeLayout::Count(n2), 7);
  EXPECT_EQ(key_at(n2, 0), "H");
  EXPECT_EQ(key_at(n2, 6), "N");
}

// The second batch has as many keys as the first, equally long and in the same ascending order, so
// it needs as many nodes. An unchanged file size shows that they came from the free list.
TEST_F(KeyFileFormat, DeletingEveryKeyFreesNodesThatLaterInsertsReuse) {
  Open(30, 10);
  for (int i = 0; i < 500; ++i) ASSERT_EQ(Add("K" + std::to_string(1000 + i)), StoreStatus::kOk);
  Flush();
  size_t size = Bytes(kKeys).size();
  for (int i = 0; i < 500; ++i) ASSERT_EQ(Delete("K" + std::to_string(1000 + i)), StoreStatus::kOk);
  Flush();
  // The null key outlives every delete, so the count returns to 1, not 0, while First still
  // answers kEmptyFile.
  EXPECT_EQ(Key24(3), 1u);
  EXPECT_EQ(Key16(1), 1u);
  EXPECT_NE(Key16(6), 0u);
  std::string k;
  EXPECT_EQ(First(&k), StoreStatus::kEmptyFile);
  for (int i = 0; i < 500; ++i) ASSERT_EQ(Add("Z" + std::to_string(1000 + i)), StoreStatus::kOk);
  Flush();
  EXPECT_EQ(Bytes(kKeys).size(), size);
  ExpectSoundFiles();
}

}  // namespace
}  // namespace qm::store
