// The word index over a record store: what a search finds, in which order, and that it stays
// current whatever writes the inventory data file (adds, changes, deletions, undone
// transactions, the file opened again).
#include "search/word_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/memory_file_system.h"
#include "records/inventory_record.h"
#include "records/text.h"
#include "store/record_store.h"

namespace qm::search {
namespace {

using records::IsbnIndex;
using records::kInventoryDataSlot;
using records::NameIndex;
using store::StoreStatus;

// Each test gets its own in-memory files, a store over them and an index watching that store.
// Tests write through the store alone and never tell the index what changed, so a right answer
// from Search shows that the watching works.
class WordIndexTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(
        store.CreateDataFile(records::kInventoryDataFileName, records::kInventoryRecordLength),
        StoreStatus::kOk);
    ASSERT_EQ(store.CreateKeyFile(records::kIsbnIndexFileName, records::kIsbnKeyLength),
              StoreStatus::kOk);
    ASSERT_EQ(store.CreateKeyFile(records::kNameIndexFileName, records::kNameKeyLength),
              StoreStatus::kOk);
    Open();
    // Called once per test. The test that closes and reopens the files does not call it again, so
    // the watch has to outlast a close.
    index.Watch(store);
  }
  void TearDown() override { Close(); }

  // A failed ASSERT returns from this helper only, not from the test that called it.
  void Open() {
    ASSERT_EQ(store.OpenDataFile(records::kInventoryDataFileName, kInventoryDataSlot),
              StoreStatus::kOk);
    ASSERT_EQ(store.OpenKeyFile(records::kIsbnIndexFileName, IsbnIndex), StoreStatus::kOk);
    ASSERT_EQ(store.OpenKeyFile(records::kNameIndexFileName, NameIndex), StoreStatus::kOk);
  }
  // EXPECT rather than ASSERT, so that one failed close does not keep the others from being tried.
  // TearDown calls this too, so a test that closes the files itself has to open them again before
  // it ends.
  void Close() {
    EXPECT_EQ(store.CloseKeyFile(NameIndex), StoreStatus::kOk);
    EXPECT_EQ(store.CloseKeyFile(IsbnIndex), StoreStatus::kOk);
    EXPECT_EQ(store.CloseDataFile(kInventoryDataSlot), StoreStatus::kOk);
  }

  // Builds the record and both keys from three fields, leaving the rest blank. FitText brings each
  // value to its field's width; Found relies on these widths when it cuts the title out of the
  // record.
  static records::PackedItem Packed(const std::string& isbn, const std::string& title,
                                    const std::string& author) {
    records::ItemFields fields = records::ItemFields::Blank();
    fields.Field(1) = records::FitText(isbn, 10);
    fields.Field(2) = records::FitText(title, 50);
    fields.Field(3) = records::FitText(author, 37);
    return records::PackItem(fields);
  }

  // Stores an item as an Add does (the suffix rule on the name key), then its ISBN key.
  void Add(const std::string& isbn, const std::string& title, const std::string& author = "") {
    records::PackedItem packed = Packed(isbn, title, author);
    // The name key must be unique. When it is taken, the suffix in the packed item is advanced and
    // the add tried again, with key and record copied afresh so that both carry the new suffix. A
    // second "Poems" therefore goes round twice. Any status other than kOk or kKeyExists ends the
    // helper, as does running out of suffixes.
    for (;;) {
      std::string key = packed.nameKey;
      std::string record = packed.record;
      const StoreStatus status = store.AddRecord(NameIndex, kInventoryDataSlot, key, record);
      if (status == StoreStatus::kOk) break;
      ASSERT_EQ(status, StoreStatus::kKeyExists);
      ASSERT_TRUE(records::AdvanceItemSuffix(packed));
    }
    // No record number is passed here; the ISBN key goes in straight after the record it belongs
    // to.
    std::string key = packed.isbnKey;
    ASSERT_EQ(store.AddKey(IsbnIndex, kInventoryDataSlot, key), StoreStatus::kOk);
  }

  // The titles found for the words typed (each without its blanks), in the order found.
  std::vector<std::string> Found(const std::string& typed) {
    // Search yields record numbers, and the titles are then read from the store, so the test sees
    // what each record holds now. The checks are EXPECTs because a fatal assertion cannot be used
    // in a function that returns a value.
    std::vector<uint32_t> hits;
    EXPECT_EQ(index.Search(typed, hits), StoreStatus::kOk);
    std::vector<std::string> titles;
    for (const uint32_t hit : hits) {
      std::string record;
      EXPECT_EQ(store.ReadRecordNumber(kInventoryDataSlot, hit, record), StoreStatus::kOk);
      // The ISBN fills the first 10 bytes and the title the next 50. For a title of blanks only,
      // find_last_not_of gives npos, npos + 1 wraps to 0, and the whole string is erased.
      std::string title = record.substr(10, 50);
      title.erase(title.find_last_not_of(' ') + 1);
      titles.push_back(title);
    }
    return titles;
  }

  // The items are deliberately not added in title order: Anna Karenina comes fourth but must be
  // found first. Two share an author, and the last has accents in both title and author.
  void AddShelf() {
    Add("0140444300", "Les Mis\x82rables", "Victor Hugo");
    Add("0140443533", "Notre-Dame de Paris", "Victor Hugo");
    Add("0679772871", "Der Zauberberg", "Thomas Mann");
    Add("0143035002", "Anna Karenina", "Leo Tolstoy");
    Add("3150000011",
        "Die Stra\xE1"
        "e",
        "\x8E"
        "nne Br\x81"
        "ck");
  }

  // Members are destroyed in reverse order: the index goes before the store it watches, and the
  // store before the files it uses. Keep this order.
  platform::MemoryFileSystem files;
  store::RecordStore store{files};
  WordIndex index;
};

struct SearchCase {
  const char* name;
  std::string typed;
  std::vector<std::string> titles;
};
void PrintTo(const SearchCase& c, std::ostream* os) { *os << c.name; }

// Adds parameters to the existing fixture, so every row runs SetUp and starts from an empty store.
class SearchCaseTest : public WordIndexTest, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(SearchCaseTest, FindsEveryItemHoldingAllTheWordsInTitleOrder) {
  AddShelf();
  EXPECT_EQ(Found(GetParam().typed), GetParam().titles);
}

// "ann" shows that both fields are searched: it is in Anna, in Thomas Mann and in the folded
// author ANNE BRUCK. "hugo mann" finds nothing because no single record holds both words. Blanks
// alone find nothing here, although HoldsAll is true for an empty word list.
INSTANTIATE_TEST_SUITE_P(
    Cases, SearchCaseTest,
    ::testing::Values(SearchCase{"AWordInsideAWord", "miser", {"Les Mis\x82rables"}},
                      SearchCase{"TypedWithTheAccent", "MIS\x82R", {"Les Mis\x82rables"}},
                      SearchCase{"TheAuthorFindsBothInTitleOrder",
                                 "Victor Hugo",
                                 {"Les Mis\x82rables", "Notre-Dame de Paris"}},
                      SearchCase{
                          "SeveralWordsFromTitleAndAuthor", "hugo paris", {"Notre-Dame de Paris"}},
                      SearchCase{"InsideTitleAndAuthorsAccentsOrNot",
                                 "ann",
                                 {"Anna Karenina", "Der Zauberberg",
                                  "Die Stra\xE1"
                                  "e"}},
                      SearchCase{"AnAccentedAuthorFoundPlain",
                                 "anne bruck",
                                 {"Die Stra\xE1"
                                  "e"}},
                      SearchCase{"SharpSAsTwoLetters",
                                 "strasse",
                                 {"Die Stra\xE1"
                                  "e"}},
                      SearchCase{"AWordOfEachBookIsNotEnough", "hugo mann", {}},
                      SearchCase{"NoMatch", "dickens", {}}, SearchCase{"NoWords", "   ", {}}));

TEST_F(WordIndexTest, ItemsOfTheSameTitleComeInTheNameIndexOrder) {
  Add("0000000003", "Poems", "Keats");
  Add("0000000001", "Zebra Crossing");
  Add("0000000002", "Poems", "Byron");
  Add("0000000004", "Apple Pie");
  // The second "Poems" took the next suffix: the name index has Keats's first.
  EXPECT_EQ(Found("e"),
            (std::vector<std::string>{"Apple Pie", "Poems", "Poems", "Zebra Crossing"}));
  // The titles cannot tell the two "Poems" apart, so the record numbers are compared. They count
  // from 1 in the order added: Keats is 1 and Byron 3.
  std::vector<uint32_t> hits;
  ASSERT_EQ(index.Search("poems", hits), StoreStatus::kOk);
  EXPECT_EQ(hits, (std::vector<uint32_t>{1, 3}));
}

TEST_F(WordIndexTest, BuildsInStepsAndASearchFinishesWhatIsLeft) {
  // All fifty share one title, so each add has to advance the suffix past those before it. Two
  // steps of 20 cannot cover 50 records, which leaves the build unfinished for the search to
  // complete.
  for (int i = 0; i < 50; ++i) Add(records::FitText(std::to_string(1000000000 + i), 10), "Book");
  EXPECT_TRUE(index.BuildStep(20));
  EXPECT_TRUE(index.BuildStep(20));
  EXPECT_FALSE(index.built());
  EXPECT_EQ(Found("book").size(), 50U);
  EXPECT_TRUE(index.built());
  EXPECT_EQ(index.size(), 50U);
}

TEST_F(WordIndexTest, AnItemAddedChangedOrDeletedIsFoundOrNotAtOnce) {
  AddShelf();
  ASSERT_EQ(Found("hugo").size(), 2U);  // built

  // Added after the build, and while a build is under way.
  Add("0451419448", "Quatrevingt-treize", "Victor Hugo");
  EXPECT_EQ(Found("hugo treize"), (std::vector<std::string>{"Quatrevingt-treize"}));

  // Changed: the new title is found, the old one is not.
  std::string key = "0679772871";
  std::string record;
  // UpdateRecord is given neither key nor record number: it writes the record this lookup has just
  // found, so the two calls must stay together.
  ASSERT_EQ(store.FindRecord(IsbnIndex, kInventoryDataSlot, key, record), StoreStatus::kOk);
  record = Packed("0679772871", "The Magic Mountain", "Thomas Mann").record;
  ASSERT_EQ(store.UpdateRecord(kInventoryDataSlot, record), StoreStatus::kOk);
  EXPECT_EQ(Found("mann"), (std::vector<std::string>{"The Magic Mountain"}));
  EXPECT_TRUE(Found("zauberberg").empty());

  // Deleted: no longer found; its record, reused by the next add, holds the new item.
  key = "0140443533";
  ASSERT_EQ(store.DeleteRecord(IsbnIndex, kInventoryDataSlot, key), StoreStatus::kOk);
  EXPECT_EQ(Found("hugo"), (std::vector<std::string>{"Les Mis\x82rables", "Quatrevingt-treize"}));
  Add("0199535566", "Le Rouge et le Noir", "Stendhal");
  EXPECT_EQ(Found("noir"), (std::vector<std::string>{"Le Rouge et le Noir"}));
  // The old words must go along with the deleted item; if they stayed with its record number, this
  // search would return the new item in its place.
  EXPECT_TRUE(Found("notre").empty());
}

TEST_F(WordIndexTest, ManyWritesBetweenTwoSearchesAreReadAgainAllTogether) {
  AddShelf();
  ASSERT_EQ(Found("hugo").size(), 2U);
  // More than are put in place one by one: the index is laid out anew, still in title order.
  std::vector<std::string> expected;
  // The letter repeats every 26 items, so titles are not added in sorted order: item 0 is "Volume
  // A100", item 25 "Volume Z125" and item 26 "Volume A126". The numbers all have three digits, so
  // a plain string sort gives the title order.
  for (int i = 0; i < 60; ++i) {
    const std::string title =
        "Volume " + std::string(1, static_cast<char>('A' + i % 26)) + std::to_string(100 + i);
    Add(records::FitText(std::to_string(2000000000 + i), 10), title, "Victor Hugo");
    expected.push_back(title);
  }
  std::string key = "0140443533";
  ASSERT_EQ(store.DeleteRecord(IsbnIndex, kInventoryDataSlot, key), StoreStatus::kOk);
  std::sort(expected.begin(), expected.end());
  // "Les" sorts before "Volume", so it goes in front of the sorted list. Notre-Dame is left out
  // because it was deleted in the same batch of writes.
  expected.insert(expected.begin(), "Les Mis\x82rables");
  EXPECT_EQ(Found("hugo"), expected);
  // An item that none of these writes touched must still be there after the index is laid out
  // anew.
  EXPECT_EQ(Found("mann"), (std::vector<std::string>{"Der Zauberberg"}));
}

TEST_F(WordIndexTest, AnUndoneTransactionLeavesNothingFound) {
  AddShelf();
  ASSERT_EQ(Found("tolstoy").size(), 1U);
  ASSERT_EQ(store.BeginTransaction(), StoreStatus::kOk);
  Add("0140449175", "War and Peace", "Leo Tolstoy");
  // Inside the transaction the new item is there; once it is undone, it is not.
  EXPECT_EQ(Found("tolstoy").size(), 2U);
  // The search inside the transaction has already brought the new item into the index, so the
  // rollback must make the index drop it again.
  store.RollbackTransaction();
  EXPECT_EQ(Found("tolstoy"), (std::vector<std::string>{"Anna Karenina"}));
  EXPECT_TRUE(Found("peace").empty());
}

TEST_F(WordIndexTest, TheFileOpenedAgainIsReadAgain) {
  AddShelf();
  ASSERT_EQ(Found("hugo").size(), 2U);
  Close();
  std::vector<uint32_t> hits;
  EXPECT_EQ(index.Search("hugo", hits), StoreStatus::kFileNotOpen);
  EXPECT_TRUE(hits.empty());
  // Another store (another program, a restore) changes the file meanwhile.
  {
    // The fixture's index does not watch this store, so it hears nothing of the deletion. Only
    // reading the file again after Open can show it.
    store::RecordStore other(files);
    ASSERT_EQ(other.OpenDataFile(records::kInventoryDataFileName, kInventoryDataSlot),
              StoreStatus::kOk);
    ASSERT_EQ(other.OpenKeyFile(records::kIsbnIndexFileName, IsbnIndex), StoreStatus::kOk);
    std::string key = "0140444300";
    ASSERT_EQ(other.DeleteRecord(IsbnIndex, kInventoryDataSlot, key), StoreStatus::kOk);
    EXPECT_EQ(other.CloseKeyFile(IsbnIndex), StoreStatus::kOk);
    EXPECT_EQ(other.CloseDataFile(kInventoryDataSlot), StoreStatus::kOk);
  }
  Open();
  EXPECT_EQ(Found("hugo"), (std::vector<std::string>{"Notre-Dame de Paris"}));
}

TEST_F(WordIndexTest, AStoreThatOutlivesItsIndexWritesOn) {
  Close();
  {
    store::RecordStore other(files);
    ASSERT_EQ(other.OpenDataFile(records::kInventoryDataFileName, kInventoryDataSlot),
              StoreStatus::kOk);
    ASSERT_EQ(other.OpenKeyFile(records::kNameIndexFileName, NameIndex), StoreStatus::kOk);
    {
      // The inner scope destroys the index while the store lives on. The search makes sure it has
      // been in use by then; the file is still empty, so only the status is checked.
      WordIndex passing;
      passing.Watch(other);
      std::vector<uint32_t> hits;
      ASSERT_EQ(passing.Search("any", hits), StoreStatus::kOk);
    }
    // The index that is gone is called no more (the sanitizers would tell).
    records::PackedItem packed = Packed("0000000009", "After", "");
    // This write would notify a watcher, so the destroyed index must have taken itself off the
    // store's list.
    ASSERT_EQ(other.AddRecord(NameIndex, kInventoryDataSlot, packed.nameKey, packed.record),
              StoreStatus::kOk);
    EXPECT_EQ(other.CloseKeyFile(NameIndex), StoreStatus::kOk);
    EXPECT_EQ(other.CloseDataFile(kInventoryDataSlot), StoreStatus::kOk);
  }
  Open();
  EXPECT_EQ(Found("after"), (std::vector<std::string>{"After"}));
}

}  // namespace
}  // namespace qm::search
