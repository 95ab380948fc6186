// The register's shop of the tests filled with many titles at once (one open of the store for
// all of them), and the min/median/max of repeated timings, for the benchmarks of the clerk's
// waits in large shops.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "records/inventory_record.h"
#include "register_shop.h"
#include "shop_store.h"
#include "store/record_store.h"

namespace qm::bench {

using Clock = std::chrono::steady_clock;

inline std::string IsbnOf(int i) {
  char text[16];
  std::snprintf(text, sizeof text, "%010lld", 100000007 + i * 7919LL);
  return text;
}

inline std::string TitleOf(int i) {
  // Titles spread over the alphabet, so that the title index fills as an import's does.
  std::string title(1, static_cast<char>('A' + (i * 7) % 26));
  return title + "TITLE NUMBER " + std::to_string(i);
}

// Adds titles 0..count-1 (plenty on hand, so that repeated sales never run out); false when the
// store refused one.
inline bool FillTitles(cash_register::testing::RegisterShop& shop, int count) {
  harness::ShopStore files(shop.files());
  for (int i = 0; i < count; ++i) {
    cash_register::testing::Item item;
    item.isbn = IsbnOf(i);
    item.name = TitleOf(i);
    item.cost = "8.00";
    item.sellPrice = "12.95";
    item.qtyOnHand = "9000";
    records::PackedItem packed =
        records::PackItem(records::UnpackItem(cash_register::testing::ItemRecord(item)));
    for (;;) {
      std::string key = packed.nameKey;
      std::string record = packed.record;
      const store::StoreStatus status =
          files.store().AddRecord(records::NameIndex, records::kInventoryDataSlot, key, record);
      if (status == store::StoreStatus::kOk) break;
      if (status != store::StoreStatus::kKeyExists || !records::AdvanceItemSuffix(packed)) {
        std::fprintf(stderr, "title %d refused: %d\n", i, static_cast<int>(status));
        return false;
      }
    }
    std::string key = packed.isbnKey;
    if (files.store().AddKey(records::IsbnIndex, records::kInventoryDataSlot, key) !=
        store::StoreStatus::kOk) {
      std::fprintf(stderr, "ISBN key of title %d refused\n", i);
      return false;
    }
  }
  return true;
}

// Timings in milliseconds, as "min / median / max (n runs)".
inline std::string Spread(std::vector<double> ms) {
  if (ms.empty()) return "no runs";
  std::sort(ms.begin(), ms.end());
  char text[96];
  std::snprintf(text, sizeof text, "%9.3f / %9.3f / %9.3f ms (%zu runs)", ms.front(),
                ms[ms.size() / 2], ms.back(), ms.size());
  return text;
}

// Reads the option `name` ("--runs=") of the command line into *value: false when `arg` is
// another. "--sizes=" takes a list: 1000,100000.
inline bool IntOption(const std::string& arg, const std::string& name, int* value) {
  if (arg.rfind(name, 0) != 0) return false;
  *value = std::stoi(arg.substr(name.size()));
  return true;
}
inline bool SizesOption(const std::string& arg, std::vector<int>* sizes) {
  const std::string name = "--sizes=";
  if (arg.rfind(name, 0) != 0) return false;
  sizes->clear();
  std::stringstream list(arg.substr(name.size()));
  for (std::string size; std::getline(list, size, ',');) sizes->push_back(std::stoi(size));
  return true;
}

inline double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace qm::bench
