// The search by words in a large shop: the word index built from the inventory data file (its
// time and its memory), the first search of a run with the index built in idle time and with no
// idle time before it, and many searches of one, two and three words, each timed on its own.
// The shop's files are real files in the tests' temporary folder; titles and authors are made of
// words from a fixed list (some with code page 437 accents), typed back as a clerk would: whole
// words, parts of words, without their accents. Prints min / median / max.
//
// Options: --titles=100000, --runs=10 (fresh starts), --searches=300 (of each kind).
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "big_shop.h"
#include "doubles/peak_memory.h"
#include "records/inventory_record.h"
#include "search/fold.h"
#include "search/word_index.h"
#include "shop_store.h"

namespace qm::bench {
namespace {

using store::StoreStatus;

// Words for titles and names: plain ones, and some with accents as the records hold them.
const std::vector<std::string>& Vocabulary() {
  static const std::vector<std::string> words = [] {
    std::vector<std::string> list = {"Mis\x82rables",
                                     "Caf\x82",
                                     "Na\x8Bve",
                                     "Stra\xE1"
                                     "e",
                                     "\x90t\x82",
                                     "Ni\xA4o",
                                     "Gar\x87on",
                                     "B\x94hm",
                                     "M\x81ller",
                                     "Se\xA4or",
                                     "Fran\x87ois",
                                     "Ren\x82"};
    const char* stems[] = {"river", "stone",   "garden", "winter",  "shadow",  "letter", "mountain",
                           "house", "night",   "island", "silver",  "forest",  "summer", "journey",
                           "queen", "harbour", "empire", "lantern", "orchard", "thunder"};
    const char* endings[] = {"", "s", "ing", "er", "land", "wood", "field", "ton", "ley", "ford"};
    for (const char* stem : stems) {
      for (const char* ending : endings) {
        std::string word = std::string(stem) + ending;
        word[0] = static_cast<char>(word[0] - 'a' + 'A');
        list.push_back(word);
      }
    }
    return list;
  }();
  return words;
}

std::string Words(std::mt19937& random, int count, size_t width) {
  std::uniform_int_distribution<size_t> pick(0, Vocabulary().size() - 1);
  std::string text;
  for (int i = 0; i < count; ++i) {
    const std::string word = Vocabulary()[pick(random)];
    if (text.size() + word.size() + 1 > width) break;
    text += (text.empty() ? "" : " ") + word;
  }
  return text;
}

// Adds `count` titles of 2 to 6 words by authors of two words; false when the store refused one.
bool FillShop(store::RecordStore& store, int count) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> length(2, 6);
  for (int i = 0; i < count; ++i) {
    records::ItemFields fields = records::ItemFields::Blank();
    fields.Field(1) = IsbnOf(i);
    fields.Field(2) = records::FitText(Words(random, length(random), 50), 50);
    fields.Field(3) = records::FitText(Words(random, 2, 37), 37);
    fields.Field(7) = "12.95 ";
    fields.Field(10) = "    3";
    records::PackedItem packed = records::PackItem(fields);
    for (;;) {
      std::string key = packed.nameKey;
      std::string record = packed.record;
      const StoreStatus s =
          store.AddRecord(records::NameIndex, records::kInventoryDataSlot, key, record);
      if (s == StoreStatus::kOk) break;
      if (s != StoreStatus::kKeyExists || !records::AdvanceItemSuffix(packed)) return false;
    }
    std::string key = packed.isbnKey;
    if (store.AddKey(records::IsbnIndex, records::kInventoryDataSlot, key) != StoreStatus::kOk) {
      return false;
    }
  }
  return true;
}

// What a clerk types: whole words or their first letters, lower case, without accents.
std::string Typed(std::mt19937& random, int words) {
  std::uniform_int_distribution<size_t> pick(0, Vocabulary().size() - 1);
  std::uniform_int_distribution<int> part(3, 8);
  std::string typed;
  for (int i = 0; i < words; ++i) {
    std::string word = search::Fold(Vocabulary()[pick(random)]);
    word = word.substr(0, static_cast<size_t>(part(random)));
    for (char& c : word) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    typed += (typed.empty() ? "" : " ") + word;
  }
  return typed;
}

// Sizes in MiB, as "min / median / max".
std::string SpreadMiB(std::vector<double> mib) {
  std::sort(mib.begin(), mib.end());
  char text[96];
  std::snprintf(text, sizeof text, "%9.1f / %9.1f / %9.1f MiB", mib.front(), mib[mib.size() / 2],
                mib.back());
  return text;
}

double Search(search::WordIndex& index, const std::string& typed, size_t* found) {
  std::vector<uint32_t> hits;
  const auto start = Clock::now();
  if (index.Search(typed, hits) != StoreStatus::kOk) {
    std::fprintf(stderr, "search for \"%s\" failed\n", typed.c_str());
    std::exit(1);
  }
  const double ms = MillisecondsSince(start);
  *found = hits.size();
  return ms;
}

void Run(int titles, int runs, int searches) {
  harness::Shop shop;
  {
    harness::ShopStore files(shop.files());
    if (!FillShop(files.store(), titles)) {
      std::fprintf(stderr, "the shop could not be filled\n");
      std::exit(1);
    }
  }
  std::printf("%d titles, %d fresh starts, %d searches of each kind\n", titles, runs, searches);

  std::vector<double> build, steps, built_first, cold_first, megabytes, rss;
  for (int run = 0; run < runs; ++run) {
    // With the index built first, as the program does while the clerk is idle.
    {
      harness::ShopStore files(shop.files());
      malloc_trim(0);
      const uint64_t before = doubles::MemoryFigure("VmRSS:");
      search::WordIndex index;
      index.Watch(files.store());
      const auto start = Clock::now();
      double longest = 0;
      for (bool more = true; more;) {
        const auto step = Clock::now();
        more = index.BuildStep();
        longest = std::max(longest, MillisecondsSince(step));
      }
      build.push_back(MillisecondsSince(start));
      steps.push_back(longest);
      rss.push_back(static_cast<double>(doubles::MemoryFigure("VmRSS:") - before) / 1048576.0);
      megabytes.push_back(static_cast<double>(index.BytesTaken()) / 1048576.0);
      std::mt19937 random(100 + run);
      size_t found = 0;
      built_first.push_back(Search(index, Typed(random, 1), &found));
    }
    // No idle time before the first search: it builds the index itself.
    {
      harness::ShopStore files(shop.files());
      search::WordIndex index;
      index.Watch(files.store());
      std::mt19937 random(200 + run);
      size_t found = 0;
      cold_first.push_back(Search(index, Typed(random, 1), &found));
    }
  }
  std::printf("index build (one read of QMKINVN.DAT)   %s\n", Spread(build).c_str());
  std::printf("longest step of the build (a key waits) %s\n", Spread(steps).c_str());
  std::printf("index memory, its own count             %s\n", SpreadMiB(megabytes).c_str());
  std::printf("resident memory grown by the build      %s\n", SpreadMiB(rss).c_str());
  std::printf("first search of a run, index built idle %s\n", Spread(built_first).c_str());
  std::printf("first search of a run, no idle time     %s\n", Spread(cold_first).c_str());

  harness::ShopStore files(shop.files());
  search::WordIndex index;
  index.Watch(files.store());
  while (index.BuildStep()) {
  }
  std::mt19937 random(300);
  for (int words = 1; words <= 3; ++words) {
    std::vector<double> ms;
    std::vector<double> hits;
    for (int i = 0; i < searches; ++i) {
      size_t found = 0;
      ms.push_back(Search(index, Typed(random, words), &found));
      hits.push_back(static_cast<double>(found));
    }
    std::sort(hits.begin(), hits.end());
    std::printf("%d word%s                                 %s, items found median %.0f\n", words,
                words == 1 ? " " : "s", Spread(ms).c_str(), hits[hits.size() / 2]);
  }
  // The widest answers: one letter that nearly every title holds.
  {
    std::vector<double> ms;
    size_t found = 0;
    for (int i = 0; i < searches / 10 + 1; ++i) ms.push_back(Search(index, "e", &found));
    std::printf("\"e\" (%zu items found)                 %s\n", found, Spread(ms).c_str());
  }
  // A search after an item was changed: the changed record is read again first.
  {
    std::vector<double> ms;
    std::uniform_int_distribution<int> pick(0, titles - 1);
    for (int i = 0; i < searches; ++i) {
      std::string key = IsbnOf(pick(random));
      std::string record;
      if (files.store().FindRecord(records::IsbnIndex, records::kInventoryDataSlot, key, record) !=
              StoreStatus::kOk ||
          files.store().UpdateRecord(records::kInventoryDataSlot, record) != StoreStatus::kOk) {
        std::fprintf(stderr, "the change of %s failed\n", key.c_str());
        std::exit(1);
      }
      size_t found = 0;
      ms.push_back(Search(index, Typed(random, 2), &found));
    }
    std::printf("2 words, right after a change           %s\n", Spread(ms).c_str());
  }
}

}  // namespace
}  // namespace qm::bench

int main(int argc, char** argv) {
  int titles = 100000;
  int runs = 10;
  int searches = 300;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help") {
      std::printf("usage: word_search_bench [--titles=100000] [--runs=10] [--searches=300]\n");
      return 0;
    }
    if (!qm::bench::IntOption(arg, "--titles=", &titles) &&
        !qm::bench::IntOption(arg, "--runs=", &runs) &&
        !qm::bench::IntOption(arg, "--searches=", &searches)) {
      std::fprintf(stderr, "word_search_bench: unknown option %s\n", arg.c_str());
      return 2;
    }
  }
  qm::bench::Run(titles, runs, searches);
  return 0;
}
