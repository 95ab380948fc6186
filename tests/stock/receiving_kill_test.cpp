// Kills and power cuts while a delivery is received: every line scanned before the cut is there
// at the next start, and a cut anywhere around the finishing commit leaves the delivery either
// still under way with every line, or added to the stock once, never twice.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "check/shop_check.h"
#include "doubles/power_cut_file_system.h"
#include "headless_program.h"
#include "platform/memory_file_system.h"
#include "receiving_shop.h"
#include "records/config_record.h"
#include "records/text.h"
#include "scripted_day.h"
#include "store/store_checker.h"
#include "stored_records.h"

namespace qm::stock::testing {
namespace {

using doubles::CutPolicy;
using doubles::PowerCutFileSystem;
using Disk = std::map<std::string, std::string>;

// The keys: the receiving screen, a supplier, The Odyssey twice and The Long Winter once, F10,
// then the message's key and the menu left.
const std::vector<std::string> kScans = {"Alt-K", "1",      "Enter", "ACME",  "Enter", kOdyssey,
                                         "Enter", kOdyssey, "Enter", kWinter, "Enter"};
const std::vector<std::string> kFinish = {"F10", "Enter", "Esc"};

std::vector<platform::Key> Keys(std::vector<std::string> names,
                                const std::vector<std::string>& more) {
  names.insert(names.end(), more.begin(), more.end());
  return reliability::NamedKeys(names);
}

// The keys of the first n names of the scans.
size_t KeysUpTo(size_t n) {
  return reliability::NamedKeys(std::vector<std::string>(kScans.begin(), kScans.begin() + n))
      .size();
}

// The shop of the morning: set up, with the two books, surely on the disk.
Disk MorningShop() {
  PowerCutFileSystem files;
  files.SetContents(records::kConfigFileName, reliability::SetUpConfigBytes());
  AddTwoBooks(files);
  return files.Disk(CutPolicy::AllKept());
}

// What the next start finds on a disk.
struct Found {
  int32_t finished = 0;
  std::vector<deliveries::DeliveryLine> lines;  // of the delivery under way
  double odyssey = 0, winter = 0;               // on hand
  double value = 0;                             // InventoryValue
  std::string errors;                           // the shop check's, if any
};

Found NextStart(const Disk& disk) {
  platform::MemoryFileSystem files;
  for (const auto& [name, bytes] : disk) files.SetContents(name, bytes);
  {
    store::RecordStore store(files);
    EXPECT_EQ(store.Recover(), store::StoreStatus::kOk);
    EXPECT_EQ(store.Checkpoint(), store::StoreStatus::kOk);
  }
  Found found;
  const deliveries::DeliveriesState state = deliveries::ReadDeliveries(files);
  EXPECT_FALSE(state.walk.damage);
  found.finished = state.finished;
  found.lines = state.underWay.lines;
  {
    harness::StoredRecords stored(files);
    const records::Span on_hand = records::ItemSpan(&records::InventoryRecord::qtyOnHand);
    for (auto [isbn, quantity] : {std::pair{kOdyssey, &found.odyssey}, {kWinter, &found.winter}}) {
      const std::optional<std::string> record =
          stored.Find(records::IsbnIndex, records::kInventoryDataSlot, isbn);
      EXPECT_TRUE(record);
      *quantity = records::TextValue(records::SpanText(record.value_or(""), on_hand));
    }
  }
  found.value = records::TextValue(
      records::UnpackConfig(*files.Contents(records::kConfigFileName)).InventoryValue);
  const std::vector<store::Finding> findings = check::CheckShop(files);
  if (store::HasErrors(findings)) found.errors = store::FormatFindings(findings);
  return found;
}

Disk Start(PowerCutFileSystem& files, const Disk& disk) {
  for (const auto& [name, bytes] : disk) files.SetContents(name, bytes);
  return disk;
}

std::vector<int32_t> Quantities(const std::vector<deliveries::DeliveryLine>& lines) {
  std::vector<int32_t> quantities;
  for (const auto& line : lines) quantities.push_back(line.quantity);
  return quantities;
}

// Each scan is on the disk before the next key is read: the power cut at any key after it (the
// unsynced writes all lost) leaves it at the next start.
TEST(ReceivingKill, EveryScanIsOnTheDiskBeforeTheNextKey) {
  const Disk morning = MorningShop();
  PowerCutFileSystem files;
  Start(files, morning);
  // The waits for a key (one for each key of the names: a text is typed a character at a time)
  // after which the lines stand as given.
  const std::map<size_t, std::vector<int32_t>> after = {
      {KeysUpTo(7), {1}}, {KeysUpTo(9), {2}}, {KeysUpTo(11), {2, 1}}};
  std::map<size_t, std::vector<int32_t>> seen;
  size_t wait = 0;
  reliability::HeadlessProgram program(files);
  program.clock().Set(reliability::DayDate());
  program.OnKeyWait([&] {
    if (after.count(wait) != 0)
      seen[wait] = Quantities(NextStart(files.Disk(CutPolicy::AllLost())).lines);
    ++wait;
  });
  program.Run(Keys(kScans, {"Esc"}));
  EXPECT_EQ(seen, after);

  // And the next start goes on with them: F10 finishes the delivery with every line.
  const Disk cut = files.Disk(CutPolicy::AllLost());
  PowerCutFileSystem again;
  Start(again, cut);
  reliability::HeadlessProgram next(again);
  next.clock().Set(reliability::DayDate());
  next.Run(Keys({"Alt-K", "1", "Enter"}, kFinish));
  const Found found = NextStart(again.Disk(CutPolicy::AllLost()));
  EXPECT_EQ(found.finished, 1);
  EXPECT_EQ(found.odyssey, 7);
  EXPECT_EQ(found.winter, 3);
  EXPECT_EQ(found.errors, "");
}

// The power cut before every sync and every write of the finishing change (and the first ones
// after it), the unsynced writes all lost or all kept (what a killed process leaves): the next
// start finds the delivery under way with its two lines and the stock as it was, or the
// delivery finished and its copies and cost added once.
TEST(ReceivingKill, ACutAroundTheFinishLeavesTheDeliveryWholeOnceOrUnderWay) {
  const Disk morning = MorningShop();
  int syncs_before = 0, syncs_after = 0, writes_before = 0, writes_after = 0;
  double value_before = 0;
  {
    PowerCutFileSystem files;
    Start(files, morning);
    size_t wait = 0;
    reliability::HeadlessProgram program(files);
    program.clock().Set(reliability::DayDate());
    program.OnKeyWait([&] {
      if (wait == KeysUpTo(kScans.size())) {
        syncs_before = files.syncs();
        writes_before = files.writes();
        value_before = NextStart(files.Disk(CutPolicy::AllKept())).value;
      }
      if (wait == KeysUpTo(kScans.size()) + 1) {
        syncs_after = files.syncs();
        writes_after = files.writes();
      }
      ++wait;
    });
    program.Run(Keys(kScans, kFinish));
  }
  ASSERT_GT(syncs_after, syncs_before);

  struct Cut {
    bool sync;
    int n;
  };
  std::vector<Cut> cuts;
  for (int n = syncs_before + 1; n <= syncs_after + 1; ++n) cuts.push_back({true, n});
  for (int n = writes_before + 1; n <= writes_after + 1; ++n) cuts.push_back({false, n});
  int under_way = 0, finished = 0;
  for (const Cut& cut : cuts) {
    PowerCutFileSystem files;
    Start(files, morning);
    (cut.sync ? files.CutBeforeSync(cut.n) : files.CutBeforeWrite(cut.n));
    {
      reliability::HeadlessProgram program(files);
      program.clock().Set(reliability::DayDate());
      program.Run(Keys(kScans, kFinish));
    }
    for (const CutPolicy& policy : {CutPolicy::AllLost(), CutPolicy::AllKept()}) {
      const std::string where =
          std::string(cut.sync ? "sync " : "write ") + std::to_string(cut.n) + ", " + policy.Name();
      const Found found = NextStart(files.Disk(policy));
      EXPECT_EQ(found.errors, "") << where;
      if (found.finished == 1) {
        ++finished;
        EXPECT_TRUE(found.lines.empty()) << where;
        EXPECT_EQ(found.odyssey, 7) << where;
        EXPECT_EQ(found.winter, 3) << where;
        EXPECT_DOUBLE_EQ(found.value, value_before + 20.00) << where;
      } else {
        ++under_way;
        EXPECT_EQ(found.finished, 0) << where;
        EXPECT_EQ(Quantities(found.lines), (std::vector<int32_t>{2, 1})) << where;
        EXPECT_EQ(found.odyssey, 5) << where;
        EXPECT_EQ(found.winter, 2) << where;
        EXPECT_DOUBLE_EQ(found.value, value_before) << where;
      }
    }
  }
  // Both ends were met: the cuts fall on either side of the commit.
  EXPECT_GT(under_way, 0);
  EXPECT_GT(finished, 0);
  std::printf("cuts around the finish: %zu points, %d disks under way, %d finished\n", cuts.size(),
              under_way, finished);
}

}  // namespace
}  // namespace qm::stock::testing
