// Hand-damaged files: every operation answers a status (kFileDamaged, or the open's status),
// none crashes or hangs, and once damage is found the files are written no more.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "store/bytes.h"
#include "store_fixture.h"

namespace qm::store {
namespace {

// One row of the table: apply edits the bytes of two sound closed files, and the two statuses are
// what the opens must then answer. Rows that leave them at kOk hold damage that only a later
// operation can meet.
struct Damage {
  const char* name;
  std::function<void(std::string& data, std::string& keys)> apply;
  StoreStatus open_data = StoreStatus::kOk;
  StoreStatus open_keys = StoreStatus::kOk;
};

// Checks no bounds, and the pointer holds only until the string is resized.
uint8_t* At(std::string& s, size_t offset) { return reinterpret_cast<uint8_t*>(s.data()) + offset; }
constexpr int kRecord = 20;
// Node n starts at n * 512, so node 1 comes right after the header block.
constexpr size_t kNode = 512;
// Node 1 is the leftmost leaf; its first real key is entry 1 (K = 10, entries of 15 bytes).
constexpr size_t kNode1Entry1 = kNode + 3 + 15;

class DamagedFiles : public StoreTest, public ::testing::WithParamInterface<Damage> {
 protected:
  // Keys K1000 to K1299 fill more than one node, so the root has children to damage. Deleting
  // K1100 to K1159 leaves 240 keys and puts 60 records on the free list, which the loop cases
  // need. Flushing and closing bring the files up to date before their bytes are taken.
  void SetUp() override {
    check_at_end_ = false;
    Open(kRecord, 10);
    for (int i = 0; i < 300; ++i) ASSERT_EQ(Add(KeyOf(i)), StoreStatus::kOk);
    for (int i = 100; i < 160; ++i) ASSERT_EQ(Delete(KeyOf(i)), StoreStatus::kOk);
    Flush();
    CloseBoth();
  }
  static std::string KeyOf(int i) { return "K" + std::to_string(1000 + i); }
  uint16_t Root(const std::string& keys) {
    return Get16(reinterpret_cast<const uint8_t*>(keys.data()) + 1);
  }
};

const Damage kDamages[] = {
    {"KeyFileCutInsideANode", [](std::string&, std::string& k) { k.resize(k.size() - 700); }},
    {"DataFileCutShort", [](std::string& d, std::string&) { d.resize(d.size() / 2); }},
    {"NodeCountAboveM", [](std::string&, std::string& k) { k[kNode] = 40; }},
    {"NodeCountZero", [](std::string&, std::string& k) { k[kNode] = 0; }},
    {"RootPastTheEnd", [](std::string&, std::string& k) { Put16(At(k, 1), 999); }},
    {"ChildPastTheEnd",
     [](std::string&, std::string& k) {
       uint16_t root = Get16(At(k, 1));
       // The child left of entry 0 sits right after the count byte, at offset 1 of the node.
       Put16(At(k, root * kNode + 1), 999);
     }},
    {"ChildLoopsToTheRoot",
     [](std::string&, std::string& k) {
       uint16_t root = Get16(At(k, 1));
       uint16_t child = Get16(At(k, root * kNode + 1 + 15));  // right child of entry 0
       // Root to child and back to root: a descent without a limit would never end.
       Put16(At(k, child * kNode + 1), root);
     }},
    {"RecordNumberPastTheEnd",
     [](std::string&, std::string& k) { Put24(At(k, kNode1Entry1 + 10), 70000); }},
    {"RecordNumberZero", [](std::string&, std::string& k) { Put24(At(k, kNode1Entry1 + 10), 0); }},
    {"KeysOutOfOrder", [](std::string&, std::string& k) { k[kNode1Entry1] = 'z'; }},
    {"NullKeyOutOfPlace", [](std::string&, std::string& k) { k[kNode1Entry1] = 0; }},
    {"FreeNodeListLoops",
     [](std::string&, std::string& k) {
       uint16_t head = Get16(At(k, 6));
       uint16_t next = Get16(At(k, head * kNode));
       // With two or more free nodes the second links back to the first; with a single one the
       // head links to itself.
       Put16(At(k, (next != 0 ? next : head) * kNode), head);
     }},
    {"FreeNodeListLeavesTheFile", [](std::string&, std::string& k) { Put16(At(k, 6), 4000); }},
    {"FreeRecordListLoops",
     [](std::string& d, std::string&) {
       uint32_t head = Get24(At(d, 6));
       // Records count from 1 after a 32-byte header, so record 3 starts at 32 + 2 * 20 = 72. A
       // free record holds the next free number in its first three bytes.
       uint32_t next = Get24(At(d, 32 + (head - 1) * kRecord));
       Put24(At(d, 32 + (next - 1) * kRecord), head);
     }},
    {"FreeRecordListLeavesTheFile", [](std::string& d, std::string&) { Put24(At(d, 6), 900000); }},
    {"KeyLengthZero", [](std::string&, std::string& k) { k[10] = 0; }, StoreStatus::kOk,
     StoreStatus::kFileDamaged},
    {"KeyHeaderCutShort", [](std::string&, std::string& k) { k.resize(40); }, StoreStatus::kOk,
     StoreStatus::kFileDamaged},
    {"KeyFileEmpty", [](std::string&, std::string& k) { k.clear(); }, StoreStatus::kOk,
     StoreStatus::kWrongSignature},
    {"OlderKeyFile", [](std::string&, std::string& k) { k[0] = 'K'; }, StoreStatus::kOk,
     StoreStatus::kNeedsConversion},
    {"RecordLengthOne", [](std::string& d, std::string&) { Put16(At(d, 1), 1); },
     StoreStatus::kFileDamaged},
    {"DataHeaderCutShort", [](std::string& d, std::string&) { d.resize(10); },
     StoreStatus::kFileDamaged},
    {"DataFileOfAnotherKind", [](std::string& d, std::string&) { d[0] = 'X'; },
     StoreStatus::kWrongSignature},
};

TEST_P(DamagedFiles, AnswerAStatusAndWriteNothingMore) {
  const Damage& damage = GetParam();
  std::string data = Bytes(kData), keys = Bytes(kKeys);
  damage.apply(data, keys);
  fs_.SetContents(kData, data);
  fs_.SetContents(kKeys, keys);
  ASSERT_EQ(store_.OpenDataFile(kData, 0), damage.open_data);
  ASSERT_EQ(store_.OpenKeyFile(kKeys, 0), damage.open_keys);
  // A refused open leaves no pair of slots to work on, so the case ends here.
  if (damage.open_data != StoreStatus::kOk || damage.open_keys != StoreStatus::kOk) return;

  bool damage_seen = false;
  std::string frozen_data, frozen_keys;
  // Each operation has already run when its status gets here. The first one to report damage sets
  // the frozen copies, so its own writes are not compared; those of every later call are, whatever
  // it answers.
  auto note = [&](StoreStatus s) {
    if (damage_seen) {
      // Compared inside EXPECT_TRUE so that a failure does not print whole files.
      EXPECT_TRUE(Bytes(kData) == frozen_data) << "data written after damage was found";
      EXPECT_TRUE(Bytes(kKeys) == frozen_keys) << "keys written after damage was found";
    }
    if (IsUntrusted(s) && !damage_seen) {
      damage_seen = true;
      frozen_data = Bytes(kData);
      frozen_keys = Bytes(kKeys);
    }
  };
  std::string k, r;
  for (int i = 0; i < 300; i += 7) note(Find(KeyOf(i)));
  note(First(&k));
  // 400 steps outrun the 240 keys left, so the walk goes past the end, yet a loop in the tree
  // cannot keep the test here for ever.
  for (int i = 0; i < 400; ++i) note(Next(&k));
  note(Last(&k));
  for (int i = 0; i < 400; ++i) note(Prev(&k));
  // New keys draw on the free lists, which the reads above never touch.
  for (int i = 300; i < 340; ++i) note(Add(KeyOf(i)));
  for (int i = 0; i < 300; i += 3) note(Delete(KeyOf(i)));
  r = "rewritten";
  note(store_.UpdateRecord(0, r));
  note(store_.FlushKeyFile(0, 0));
  note(store_.FlushDataFile(0, 0));
  note(store_.CloseKeyFile(0));
  note(store_.CloseDataFile(0));
  // Single answers are not checked, but some call must have reported the damage by now.
  EXPECT_TRUE(damage_seen) << damage.name;
}

// The row names become test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Table, DamagedFiles, ::testing::ValuesIn(kDamages),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qm::store
