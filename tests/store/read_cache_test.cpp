// The read caches of nodes and records spare reads and nothing else: one sequence of operations,
// run on stores with no caches, small ones and the default ones, gives the same answers and the
// same file bytes at every step, also when a write fails half-way.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "doubles/faulty_file_system.h"
#include "platform/memory_file_system.h"
#include "store/node_cache.h"
#include "store/record_cache.h"
#include "store/record_store.h"
#include "store/store_checker.h"

namespace qm::store {
namespace {

constexpr int kRecordLength = 70;
constexpr char kData[] = "CACHE.DAT";
constexpr char kPrimary[] = "CACHE1.KEY";    // key slot 1: AddRecord, DeleteRecord
constexpr char kSecondary[] = "CACHE2.KEY";  // key slot 0: AddKey, DeleteKey
const char* const kFiles[] = {kData, kPrimary, kSecondary};

// One store with its files.
struct Shop {
  Shop(StoreOptions options, int primary_length, int secondary_length) : store(faulty, options) {
    EXPECT_EQ(store.CreateDataFile(kData, kRecordLength), StoreStatus::kOk);
    EXPECT_EQ(store.CreateKeyFile(kPrimary, primary_length), StoreStatus::kOk);
    EXPECT_EQ(store.CreateKeyFile(kSecondary, secondary_length), StoreStatus::kOk);
    Open();
  }
  void Open() {
    // Opened again between faults too: what each answers is checked through the reads after it.
    static_cast<void>(store.OpenDataFile(kData, 0));
    static_cast<void>(store.OpenKeyFile(kPrimary, 1));
    static_cast<void>(store.OpenKeyFile(kSecondary, 0));
  }
  void Close() {
    static_cast<void>(store.CloseKeyFile(0));
    static_cast<void>(store.CloseKeyFile(1));
    static_cast<void>(store.CloseDataFile(0));
  }
  std::string Bytes(const char* name) const { return memory.Contents(name).value_or(""); }

  platform::MemoryFileSystem memory;
  doubles::FaultyFileSystem faulty{memory};
  RecordStore store;
};

// Keys drawn from a small space, so that adds of existing keys and deletes of absent ones occur.
std::string KeyOf(std::mt19937& random, char prefix) {
  return std::string(1, prefix) + std::to_string(random() % 700);
}

// Runs step `step` of the sequence seeded by `seed` on the shop and appends what it answered.
void RunStep(Shop& shop, std::mt19937& random, int step, std::string* transcript) {
  RecordStore& s = shop.store;
  std::string key, key2, record;
  StoreStatus status = StoreStatus::kOk;
  int op = static_cast<int>(random() % 100);
  if (op < 40) {
    key = KeyOf(random, 'P');
    key2 = "S" + key.substr(1);
    record = key + " version " + std::to_string(step);
    status = s.AddRecord(1, 0, key, record);
    if (status == StoreStatus::kOk) status = s.AddKey(0, 0, key2);
  } else if (op < 55) {
    key = KeyOf(random, 'P');
    status = s.FindRecord(1, 0, key, record);
  } else if (op < 63) {
    key = KeyOf(random, 'S');
    status = s.FindRecord(0, 0, key, record);
  } else if (op < 73) {
    status = s.GetNext(random() % 2, 0, key, record);
  } else if (op < 79) {
    status = s.GetPrev(random() % 2, 0, key, record);
  } else if (op < 81) {
    status = random() % 2 ? s.GetFirst(1, 0, key, record) : s.GetLast(0, 0, key, record);
  } else if (op < 84) {
    record = "updated at " + std::to_string(step);
    status = s.UpdateRecord(0, record);
  } else if (op < 97) {
    key = KeyOf(random, 'P');
    key2 = "S" + key.substr(1);
    status = s.DeleteKey(0, key2);
    if (status == StoreStatus::kOk) status = s.DeleteRecord(1, 0, key);
  } else if (op < 99) {
    status = s.FlushKeyFile(0, -1);
    // Only the first flush is compared; the others may meet a fault.
    static_cast<void>(s.FlushKeyFile(1, -1));
    static_cast<void>(s.FlushDataFile(0, -1));
  } else {
    shop.Close();
    shop.Open();
  }
  *transcript += std::to_string(op) + ":" + std::to_string(StatusNumber(status)) + ":" + key + "|" +
                 record + "\n";
}

struct Shape {
  int primary_length;
  int secondary_length;
  int steps;
};
void PrintTo(const Shape& shape, std::ostream* out) {
  *out << "K=" << shape.primary_length << "/" << shape.secondary_length;
}

class ReadCache : public ::testing::TestWithParam<Shape> {
 protected:
  // Runs the sequence on a shop per cache size; write_fault (1-based, 0 = none) makes that write
  // fail in every shop. The answers and the bytes of every file agree throughout.
  void ExpectSameBytes(int write_fault) {
    const Shape& shape = GetParam();
    std::vector<std::unique_ptr<Shop>> shops;
    // No caches; 3 nodes and 10 records; the defaults.
    for (StoreOptions options :
         {StoreOptions{0, 0}, StoreOptions{3, 10 * kRecordLength}, StoreOptions{}}) {
      shops.push_back(
          std::make_unique<Shop>(options, shape.primary_length, shape.secondary_length));
      if (write_fault > 0) shops.back()->faulty.FailNthWrite(write_fault);
    }
    std::vector<std::mt19937> randoms(shops.size(), std::mt19937(shape.steps));
    std::vector<std::string> transcripts(shops.size());
    for (int step = 0; step < shape.steps; ++step) {
      for (size_t i = 0; i < shops.size(); ++i) {
        RunStep(*shops[i], randoms[i], step, &transcripts[i]);
      }
      if (step % 25 != 0 && step != shape.steps - 1) continue;
      for (size_t i = 1; i < shops.size(); ++i) {
        for (const char* file : kFiles) {
          ASSERT_EQ(shops[i]->Bytes(file), shops[0]->Bytes(file)) << file << " at step " << step;
        }
        ASSERT_EQ(transcripts[i], transcripts[0]) << "at step " << step;
      }
    }
    for (auto& shop : shops) shop->Close();
    for (size_t i = 1; i < shops.size(); ++i) {
      for (const char* file : kFiles) EXPECT_EQ(shops[i]->Bytes(file), shops[0]->Bytes(file));
    }
    if (write_fault == 0) {
      auto findings = CheckStoreFiles(shops.back()->memory, kData,
                                      {{kPrimary, shape.primary_length, nullptr},
                                       {kSecondary, shape.secondary_length, nullptr}});
      EXPECT_FALSE(HasErrors(findings)) << FormatFindings(findings);
    }
  }
};

TEST_P(ReadCache, LeavesTheFileBytesAsWithoutCaches) { ExpectSameBytes(0); }

TEST_P(ReadCache, LeavesTheSameBytesWhenAWriteFails) {
  for (int fault : {7, 150, 900}) {
    SCOPED_TRACE("write " + std::to_string(fault));
    ExpectSameBytes(fault);
  }
}

// The key lengths the program uses, as primary and secondary keys of one data file.
INSTANTIATE_TEST_SUITE_P(KeyLengths, ReadCache,
                         ::testing::Values(Shape{10, 51, 3000}, Shape{31, 31, 3000},
                                           Shape{51, 10, 3000}));

// How many reads two rounds of finds of every key take.
std::pair<int, int> ReadsOfTwoRounds(StoreOptions options) {
  Shop shop(options, 10, 10);
  std::vector<std::string> keys;
  for (int i = 0; i < 500; ++i) {
    std::string key = "K" + std::to_string(i * 7919 % 1000), record = "R" + key;
    EXPECT_EQ(shop.store.AddRecord(1, 0, key, record), StoreStatus::kOk);
    keys.push_back(key);
  }
  shop.Close();
  shop.Open();
  auto find_all = [&] {
    int before = shop.faulty.Reads();
    for (std::string key : keys) {
      std::string record;
      EXPECT_EQ(shop.store.FindRecord(1, 0, key, record), StoreStatus::kOk);
      EXPECT_EQ(record.substr(0, key.size() + 1), "R" + key);
    }
    return shop.faulty.Reads() - before;
  };
  int first = find_all();
  return {first, find_all()};
}

TEST(ReadCacheReads, ASecondRoundOfFindsReadsNothingWithBothCaches) {
  auto [first, second] = ReadsOfTwoRounds(StoreOptions{});
  // Nodes, and records many at a time.
  EXPECT_GT(first, 0);
  EXPECT_LT(first, 500);
  EXPECT_EQ(second, 0);
}

TEST(ReadCacheReads, ASecondRoundOfFindsReadsOnlyTheRecordsWithTheNodeCache) {
  auto [first, second] = ReadsOfTwoRounds(StoreOptions{kDefaultNodeCacheNodes, 0});
  EXPECT_GT(first, 500);
  EXPECT_EQ(second, 500);
}

TEST(ReadCacheReads, WithoutCachesEveryFindReadsFromTheFile) {
  auto [first, second] = ReadsOfTwoRounds(StoreOptions{0, 0});
  EXPECT_EQ(first, second);
  EXPECT_GT(second, 500);
}

// Reads that start far into a large file take room near what they read only: the first
// lookups of a run take no time to make room for records and nodes they never read.
TEST(ReadCacheRoom, EachCacheTakesRoomForWhatItHoldsWithinItsBudget) {
  constexpr int kLength = 233;  // an inventory record
  const auto last = static_cast<uint32_t>(kDefaultRecordCacheBytes / kLength);
  const std::string record(kLength, 'r');
  RecordCache records;
  records.Reset(kDefaultRecordCacheBytes, kLength);
  records.Put(last, record.data());
  EXPECT_LE(records.BytesTaken(), kCacheChunkBytes);
  for (uint32_t n = 1; n <= last + 1; ++n) records.Put(n, record.data());
  EXPECT_LE(records.BytesTaken(), size_t{kDefaultRecordCacheBytes} + kCacheChunkBytes);
  EXPECT_EQ(std::string(records.Record(last), kLength), record);
  EXPECT_FALSE(records.Has(last + 1));  // past the budget

  const std::vector<uint8_t> block(kBlockSize, 0x5A);
  NodeCache nodes;
  nodes.Reset(kDefaultNodeCacheNodes);
  nodes.Put(kDefaultNodeCacheNodes, block.data(), true);
  EXPECT_LE(nodes.BytesTaken(), kCacheChunkBytes);
  for (int n = 1; n <= kDefaultNodeCacheNodes; ++n) {
    nodes.Put(static_cast<uint16_t>(n), block.data(), false);
  }
  EXPECT_LE(nodes.BytesTaken(), size_t{kDefaultNodeCacheNodes} * kBlockSize + kCacheChunkBytes);
  EXPECT_EQ(std::vector<uint8_t>(nodes.Block(1), nodes.Block(1) + kBlockSize), block);
}

}  // namespace
}  // namespace qm::store
