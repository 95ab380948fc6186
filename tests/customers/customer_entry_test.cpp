// The customer entry screen driven by the clerk's keys: adding, the suffix rule, changing,
// renaming, deleting, finding and browsing.
#include "customers/customer_entry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "customer_shop.h"
#include "customers/customer_file.h"
#include "doubles/faulty_file_system.h"
#include "platform/keys.h"
#include "records/customer_record.h"

namespace qm::customers {
namespace {

using testing::Customer;
using testing::CustomerShop;
using testing::NameKey;
using testing::StoredCustomer;
using testing::Trim;

// Drives the customer entry screen with queued keys and checks what it shows and what it leaves in
// the customer file. Customers are seeded first where a test needs them; without any, the screen
// opens in an add. Type and Then build up a script that RunEntry, RunActivity or Run plays, and
// stored keys and records are compared after that. Most tests share one fixture, which also checks
// the files at the end, while the tests of the configured limit and of failing writes create a new
// shop for each case. Three parameterised suites cover the file limit, finding and browsing.
constexpr std::string_view kCommandPrompt = " Press Key to Select Command ";
// These are 78 characters; the checks of row 24 add two blanks to compare all 80 columns.
constexpr std::string_view kEditPrompt =
    "   ENTER CHANGES  [Up] [Down]  [PgUp] [Alt-D]   [F0] to save   [ESC] to quit  ";

// Gives each test a new shop with its own files. The parameterised fixtures derive from it, so
// they get the same helpers and the same closing check.
class CustomerEntryTest : public ::testing::Test {
 protected:
  // CheckFiles reports what it finds as text, so an empty result is required however the test
  // itself went. Tests that create a shop of their own do not pass through here.
  void TearDown() override { EXPECT_EQ(shop.CheckFiles(), ""); }

  bool AtCommandPrompt() const { return shop.Text(23, 25, 29) == kCommandPrompt; }
  // True only if all twelve list rows are blank, so a single name left over from an earlier
  // listing is enough to fail.
  bool ListBlank() const {
    for (int row = 0; row < 12; ++row) {
      if (Trim(shop.ListRow(row)) != "") return false;
    }
    return true;
  }

  CustomerShop shop;
};

// ---- Adding --------------------------------------------------------------------------------

TEST_F(CustomerEntryTest, AnEmptyFileGoesStraightIntoAdd) {
  shop.Then([&] {
    EXPECT_EQ(shop.ScreenNumber(), 4);
    EXPECT_EQ(shop.Row(24), std::string(kEditPrompt) + "  ");
  });
  shop.Type("Smith", "Enter", "1 Main Street", "Enter", "Springfield", "F10");
  shop.Then([&] {
    EXPECT_TRUE(AtCommandPrompt());
    EXPECT_EQ(shop.ShownName(), "Smith");
    EXPECT_EQ(Trim(shop.Text(6, 12, 36)), "1 Main Street");
    EXPECT_EQ(Trim(shop.Text(6, 60, 16)), "Springfield");
    EXPECT_EQ(shop.ListName(0), "Smith");
    EXPECT_FALSE(shop.console().CursorVisible());
  });
  shop.RunEntry();

  const std::vector<StoredCustomer> stored = shop.StoredCustomers();
  ASSERT_EQ(stored.size(), 1u);
  // The key is built from the name in capitals plus a suffix character, while the record keeps the
  // name as typed. The first customer of a name gets suffix 126, the character ~.
  EXPECT_EQ(stored[0].key, NameKey("Smith"));
  EXPECT_EQ(stored[0].record,
            records::PackCustomer(Customer({"Smith", "1 Main Street", "Springfield"})).record);
}

TEST_F(CustomerEntryTest, EscInTheFirstAddReportsAnEmptyFileAndLeavesBlankFields) {
  shop.Type("Esc");
  shop.Then([&] {
    EXPECT_EQ(shop.ScreenNumber(), 5);
    EXPECT_EQ(shop.Text(9, 37, 5), " 204 ");
    EXPECT_TRUE(shop.ScreenHas("Empty file"));
  });
  // The message waits for a key and uses it up: the x closes the message and does not reach the
  // command prompt, where it would beep.
  shop.Type("x");
  shop.Then([&] {
    EXPECT_EQ(shop.ScreenNumber(), 4);
    EXPECT_TRUE(AtCommandPrompt());
    EXPECT_EQ(shop.ShownName(), "");
    EXPECT_TRUE(ListBlank());
  });
  // A adds from there.
  shop.Type("A", "Baker", "F10");
  shop.RunEntry();
  EXPECT_EQ(shop.StoredNames(), std::vector<std::string>{"Baker"});
}

TEST_F(CustomerEntryTest, SameNameInAnotherCaseGetsTheNextSuffixAndListsAfter) {
  // Home returns to the first customer, because after the second add the list starts at the
  // customer just added.
  shop.Type("Smith", "F10", "A", "SMITH", "F10", "Home");
  shop.Then([&] {
    EXPECT_EQ(shop.ShownName(), "Smith");
    EXPECT_EQ(shop.ListName(0), "Smith");
    EXPECT_EQ(shop.ListName(1), "SMITH");
  });
  shop.RunEntry();

  const std::vector<StoredCustomer> stored = shop.StoredCustomers();
  ASSERT_EQ(stored.size(), 2u);
  // Both names give the same capitals, so only the suffix separates the keys: 126 for the first
  // and 127 for the second. That also makes the later one sort after the earlier one.
  EXPECT_EQ(stored[0].key, NameKey("SMITH", 126));
  EXPECT_EQ(stored[1].key, NameKey("SMITH", 127));
  // The name fills positions 1 to 30, here 5 letters and 25 blanks, and the suffix follows at
  // position 31.
  EXPECT_EQ(stored[0].record.substr(0, 31), "Smith" + std::string(25, ' ') + "~");
  EXPECT_EQ(stored[1].record.substr(0, 31), "SMITH" + std::string(25, ' ') + "\x7f");
}

TEST_F(CustomerEntryTest, EnterAtTheCommandPromptAddsLikeA) {
  shop.Seed({Customer({"Adams", "12 Oak Road"})});
  shop.Type("Enter");
  shop.Then([&] {
    EXPECT_EQ(shop.ShownName(), "");  // the fields are emptied for the new customer
    EXPECT_EQ(shop.Row(24), std::string(kEditPrompt) + "  ");
  });
  shop.Type("Baker", "F10");
  shop.Then([&] {
    EXPECT_EQ(shop.ShownName(), "Baker");
    EXPECT_EQ(shop.ListName(0), "Baker");
  });
  shop.RunEntry();
  EXPECT_EQ(shop.StoredNames(), (std::vector<std::string>{"Adams", "Baker"}));
}

// With no padding between name and suffix, a name cut or shifted by one character would lose or
// displace the suffix.
TEST_F(CustomerEntryTest, NameOfThirtyCharactersKeepsItsSuffixAtPosition31) {
  const std::string name = "Abcdefghijklmnopqrstuvwxyz1234";
  shop.Type(name, "F10");
  shop.RunEntry();
  const std::vector<StoredCustomer> stored = shop.StoredCustomers();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].key, "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234~");
  EXPECT_EQ(stored[0].record.substr(0, 31), name + "~");
}

TEST_F(CustomerEntryTest, A131stCustomerOfOneNameIsRefused) {
  // Suffixes run from 126 to 255, which makes 130 keys for one name. The last is the highest value
  // a byte can hold, so the next customer of that name has no key left.
  shop.Seed(std::vector<records::CustomerFields>(records::kMaxSameName, Customer({"Smith"})));
  ASSERT_EQ(shop.StoredCustomers().size(), 130u);
  shop.Type("A", "SMITH", "F10");
  shop.Then([&] { EXPECT_TRUE(shop.ScreenHas("Key already exists")); });
  shop.Type("x");
  shop.Then([&] {
    EXPECT_EQ(shop.ShownName(), "Smith");
    // The list is walked from the shown customer again, not from where the refused add left
    // the store.
    EXPECT_EQ(Trim(shop.ListRow(0)), Trim(shop.ListRow(1)));
    EXPECT_NE(Trim(shop.ListRow(0)), "");
  });
  shop.RunEntry();
  const std::vector<StoredCustomer> stored = shop.StoredCustomers();
  ASSERT_EQ(stored.size(), 130u);
  EXPECT_EQ(stored.back().key, NameKey("Smith", 255));
}

// The limit: an add is refused only once 501 customers are on file, with a message that waits
// for a key.
constexpr int MaxCustomerRecords = settings::kDefaultCustomerLimit - 1;
// One case of the limit: how many customers are seeded and whether one more is expected to be
// stored.
struct FullCase {
  int on_file;
  bool stored;
};
// GoogleTest finds this overload through the type's namespace and uses it to describe the
// parameter in its output, instead of printing raw bytes.
void PrintTo(const FullCase& c, std::ostream* os) { *os << c.on_file << " on file"; }

class FullFileTest : public CustomerEntryTest, public ::testing::WithParamInterface<FullCase> {};

TEST_P(FullFileTest, AddIsRefusedWithABeepAboveTheLimit) {
  shop.SeedNumbered(GetParam().on_file);
  shop.Type("A", "Zed", "F10");
  if (!GetParam().stored) {
    shop.Then([&] {
      const std::string told =
          "File full: 501 customers (customer_limit in quillmark.conf)...Press Any Key";
      EXPECT_EQ(shop.Row(24).substr(0, told.size()), told);
    });
    // The refusal waits for a key; without this one the command prompt would not come back.
    shop.Type("Space");
  }
  shop.Then([&] { EXPECT_TRUE(AtCommandPrompt()); });
  shop.RunEntry();
  const std::vector<std::string> names = shop.StoredNames();
  // Zed sorts after the names beginning with Customer, so if it was stored it is the last one.
  const bool stored = !names.empty() && names.back() == "Zed";
  EXPECT_EQ(stored, GetParam().stored);
  // Both cases end with 501 customers: 500 and the new one, or 501 and none added. The count alone
  // cannot tell them apart, which is why the name is checked as well.
  EXPECT_EQ(static_cast<int>(names.size()), GetParam().on_file + (GetParam().stored ? 1 : 0));
  EXPECT_EQ(shop.Bells(), GetParam().stored ? 0 : 1);
}

// The two counts on either side of the boundary, 500 and 501.
INSTANTIATE_TEST_SUITE_P(Limit, FullFileTest,
                         ::testing::Values(FullCase{MaxCustomerRecords, true},
                                           FullCase{MaxCustomerRecords + 1, false}));

// A rename adds the new name before the old one goes, so it needs room for one more customer even
// though the total would not change in the end.
TEST_F(CustomerEntryTest, RenameIsRefusedOnAFullFileAndTheOldCustomerStays) {
  shop.SeedNumbered(MaxCustomerRecords + 1);
  // Ctrl-End clears the rest of the old, longer name behind Zed. Space answers the refusal.
  shop.Type("C", "Zed", "Ctrl-End", "F10", "Space");
  shop.Then([&] { EXPECT_EQ(shop.ShownName(), "Customer 001"); });
  shop.RunEntry();
  const std::vector<std::string> names = shop.StoredNames();
  ASSERT_EQ(names.size(), 501u);
  EXPECT_EQ(names.front(), "Customer 001");
  EXPECT_EQ(shop.Bells(), 1);
}

// customer_limit in quillmark.conf moves the limit either way; the refusal names it.
TEST(CustomerLimits, TheCustomerLimitOfTheSettingsFileRaisedOrLowered) {
  struct Case {
    const char* settings;
    int on_file;
    const char* refusal;  // null: the Add is stored
  };
  const Case cases[] = {
      {"customer_limit = 2\n", 2,
       "File full: 2 customers (customer_limit in quillmark.conf)...Press Any Key"},
      {"customer_limit = 502\n", 501, nullptr},
  };
  for (const Case& c : cases) {
    // Names the settings in a failure message, since both cases run through the same lines.
    SCOPED_TRACE(c.settings);
    CustomerShop fresh;
    fresh.WriteFile("quillmark.conf", c.settings);
    fresh.SeedNumbered(c.on_file);
    fresh.Type("A", "Zed", "F10");
    if (c.refusal != nullptr) {
      fresh.Then(
          [&] { EXPECT_EQ(fresh.Row(24).substr(0, std::string(c.refusal).size()), c.refusal); });
      fresh.Type("Space");
    }
    fresh.RunEntry();
    EXPECT_EQ(static_cast<int>(fresh.StoredNames().size()), c.on_file + (c.refusal ? 0 : 1));
  }
}

// ---- The edit loop -------------------------------------------------------------------------

TEST_F(CustomerEntryTest, ANameStartingWithABlankBeepsOnceAnEmptyOneTwice) {
  // Enter on the empty name rings twice, and the name with a leading blank adds one more, hence 2
  // and then 3. Neither leaves the name field.
  shop.Type("Enter");
  shop.Then([&] { EXPECT_EQ(shop.Bells(), 2); });
  shop.Type(" x", "Enter");
  shop.Then([&] {
    EXPECT_EQ(shop.Bells(), 3);
    EXPECT_EQ(shop.Row(24), std::string(kEditPrompt) + "  ");  // still editing the name
  });
  shop.Type("Bob", "F10");
  shop.RunEntry();
  EXPECT_EQ(shop.StoredNames(), std::vector<std::string>{"Bob"});
}

TEST_F(CustomerEntryTest, FieldKeysMoveBetweenFieldsWithinOneToThirteen) {
  // Up on field 1 stays there, PgUp goes back to field 1, Down stops at field 13, and Tab keeps
  // the field.
  shop.Type("Ann", "Up", "Tab", "X", "Down", "Street", "PgUp", "B", "Down", "Down", "City");
  // Field 13 is ten steps down from field 3, so the last four presses must do nothing. A wrap to
  // field 1 would put the amount into the wrong field.
  for (int i = 0; i < 14; ++i) shop.Type("Down");
  // No F10 is typed in this test; it ends with Enter in field 13 and still expects the customer on
  // file.
  shop.Type("12.50", "Enter");
  shop.RunEntry();
  const std::vector<StoredCustomer> stored = shop.StoredCustomers();
  ASSERT_EQ(stored.size(), 1u);
  const records::CustomerFields fields = records::UnpackCustomer(stored[0].record);
  // The name goes from Ann to Xnn to Bnn. Typing in this field overwrites character by character
  // and keeps the rest.
  EXPECT_EQ(Trim(fields.Field(1)), "Bnn");  // "X" overwrote "A" after Tab, then "B" after PgUp
  EXPECT_EQ(Trim(fields.Field(2)), "Street");
  EXPECT_EQ(Trim(fields.Field(3)), "City");
  EXPECT_EQ(Trim(fields.Field(13)), "12.50");
}

TEST_F(CustomerEntryTest, AltDBlanksJustTheNoteField) {
  shop.Seed({Customer({"Jones", "12 Oak Road", "Salem", "OR", "97301", "1234", "503", "555", "0100",
                       "Pays by check", "  150.00", "03-15-90", "  25.00"})});
  const std::string before = shop.StoredCustomers().at(0).record;
  shop.Type("C");
  // Nine steps lead from field 1 to field 10, the note.
  for (int i = 0; i < 9; ++i) shop.Type("Down");
  shop.Type("Alt-D", "F10");
  shop.RunEntry();
  const std::vector<StoredCustomer> stored = shop.StoredCustomers();
  ASSERT_EQ(stored.size(), 1u);
  std::string expected = before;
  // The note takes 69 characters from offset 104 of the record. Comparing the whole record shows
  // that nothing around it changed.
  expected.replace(104, 69, std::string(69, ' '));
  EXPECT_EQ(stored[0].record, expected);
}

TEST_F(CustomerEntryTest, EscInAnEditKeepsTheCustomerAsItWas) {
  shop.Seed({Customer({"Jones", "12 Oak Road"})});
  const std::vector<StoredCustomer> before = shop.StoredCustomers();
  // The name is passed with Enter and the address is being edited when Esc comes, so the text
  // typed there must be dropped from both screen and file.
  shop.Type("C", "Enter", "99 Elm", "Esc");
  shop.Then([&] {
    EXPECT_EQ(shop.ShownName(), "Jones");
    EXPECT_EQ(Trim(shop.Text(6, 12, 36)), "12 Oak Road");
  });
  // An add empties the fields first, so Esc has to bring back the customer shown before it.
  shop.Type("A", "Zed", "Esc");
  shop.Then([&] { EXPECT_EQ(shop.ShownName(), "Jones"); });
  shop.RunEntry();
  EXPECT_EQ(shop.StoredCustomers(), before);
}

// ---- Changing ------------------------------------------------------------------------------

TEST_F(CustomerEntryTest, ChangingOnlyTheCaseOfTheNameStoresItUnderTheSameKey) {
  shop.Seed({Customer({"smith", "1 Main Street", "Springfield"})});
  // Shelbyville and Springfield both have 11 letters, so no Ctrl-End is needed to clear leftovers.
  shop.Type("C", "Smith", "Enter", "Enter", "Shelbyville", "F10");
  shop.Then([&] {
    EXPECT_EQ(shop.ShownName(), "Smith");
    EXPECT_EQ(Trim(shop.Text(6, 60, 16)), "Shelbyville");
  });
  shop.RunEntry();
  const std::vector<StoredCustomer> stored = shop.StoredCustomers();
  ASSERT_EQ(stored.size(), 1u);
  // The capitals of the name are the same, so the key must be too. Treated as a rename, the
  // customer would meet its own key and move on to suffix 127.
  EXPECT_EQ(stored[0].key, NameKey("smith"));
  EXPECT_EQ(stored[0].record,
            records::PackCustomer(Customer({"Smith", "1 Main Street", "Shelbyville"})).record);
}

// A later customer of the same name keeps its suffix when only the case of its name changes.
TEST_F(CustomerEntryTest, ChangingOnlyTheCaseKeepsTheSuffix) {
  shop.Seed({Customer({"Smith", "First"}), Customer({"SMITH", "Second"})});
  // Down selects the second customer, the one with suffix 127.
  shop.Type("Down", "C", "smith", "F10");
  shop.RunEntry();
  const std::vector<StoredCustomer> stored = shop.StoredCustomers();
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[1].key, NameKey("SMITH", 127));
  EXPECT_EQ(stored[1].record.substr(0, 37), "smith" + std::string(25, ' ') + "\x7f" + "Second");
  EXPECT_EQ(stored[0].record.substr(0, 36), "Smith" + std::string(25, ' ') + "~" + "First");
}

TEST_F(CustomerEntryTest, ChangeKeepsTheSuffixOfALaterCustomerOfTheSameName) {
  shop.Seed({Customer({"Smith", "First"}), Customer({"SMITH", "Second"})});
  // Other is one letter shorter than Second. Without Ctrl-End the field would read Otherd.
  shop.Type("Down", "C", "Enter", "Other", "Ctrl-End", "F10");
  shop.RunEntry();
  const std::vector<StoredCustomer> stored = shop.StoredCustomers();
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[1].key, NameKey("SMITH", 127));
  EXPECT_EQ(stored[1].record.substr(0, 37), "SMITH" + std::string(25, ' ') + "\x7f" + "Other ");
  EXPECT_EQ(stored[0].record.substr(31, 5), "First");
}

TEST_F(CustomerEntryTest, RenameMovesTheCustomerAndKeepsEverythingElse) {
  shop.Seed({Customer({"Baker"}),
             Customer({"Jones", "12 Oak Road", "Salem", "OR", "97301", "1234", "503", "555", "0100",
                       "Pays by check", "  150.00", "03-15-90", "  25.00"}),
             Customer({"Young"})});
  const std::string old_record = shop.StoredCustomers().at(1).record;
  shop.Type("Down", "C", "Adams", "Ctrl-End", "F10");
  shop.Then([&] {
    EXPECT_EQ(shop.ShownName(), "Adams");
    EXPECT_EQ(shop.ListName(0), "Adams");
    EXPECT_EQ(shop.ListName(1), "Baker");
    EXPECT_EQ(shop.ListName(2), "Young");
    EXPECT_EQ(shop.ListName(3), "");
  });
  shop.RunEntry();
  EXPECT_EQ(shop.StoredNames(), (std::vector<std::string>{"Adams", "Baker", "Young"}));
  const StoredCustomer adams = shop.StoredCustomers().at(0);
  EXPECT_EQ(adams.key, NameKey("Adams"));
  // The first 31 characters hold the name and its suffix and may change in a rename; everything
  // from offset 31 on must be carried over byte for byte.
  EXPECT_EQ(adams.record.substr(31), old_record.substr(31));
}

TEST_F(CustomerEntryTest, RenameToAnExistingNameTakesTheNextSuffix) {
  shop.Seed({Customer({"Adams", "Old"}), Customer({"Jones", "Moved"})});
  // Adams is already on file with suffix 126, so the renamed customer gets 127 and keeps its other
  // fields.
  shop.Type("Down", "C", "ADAMS", "F10");
  shop.RunEntry();
  const std::vector<StoredCustomer> stored = shop.StoredCustomers();
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[0].key, NameKey("Adams", 126));
  EXPECT_EQ(stored[1].key, NameKey("Adams", 127));
  EXPECT_EQ(stored[1].record.substr(31, 5), "Moved");
}

// ---- Deleting ------------------------------------------------------------------------------

TEST_F(CustomerEntryTest, DeleteAsksAndOnlyYRemoves) {
  shop.Seed({Customer({"Adams"}), Customer({"Baker"}), Customer({"Young"})});
  shop.Type("Down", "D");
  shop.Then([&] {
    EXPECT_EQ(shop.Row(24), std::string(16, ' ') +
                                "Are You SURE You Want To Delete This Record? (Y) " +
                                std::string(15, ' '));
    EXPECT_EQ(shop.Bells(), 1);
  });
  // Both n and Enter decline, so each needs a new D to ask again. The lower case y is accepted.
  shop.Type("n", "D", "Enter", "D", "y");
  // After Baker is gone the customer before it is shown, not Young, who follows.
  shop.Then([&] { EXPECT_EQ(shop.ShownName(), "Adams"); });
  shop.RunEntry();
  EXPECT_EQ(shop.StoredNames(), (std::vector<std::string>{"Adams", "Young"}));
}

TEST_F(CustomerEntryTest, DeletingTheLastCustomerReportsAnEmptyFileOnce) {
  shop.Seed({Customer({"Adams", "12 Oak Road"})});
  shop.Type("D", "Y");
  shop.Then([&] { EXPECT_TRUE(shop.ScreenHas("Empty file")); });
  shop.Type("x");
  shop.Then([&] {
    EXPECT_EQ(shop.ScreenNumber(), 4);
    EXPECT_TRUE(AtCommandPrompt());
    EXPECT_EQ(shop.ShownName(), "");
    EXPECT_EQ(Trim(shop.Text(6, 12, 36)), "");
    EXPECT_TRUE(ListBlank());
  });
  // Nothing left to change or delete; A adds.
  shop.Type("C", "D");
  shop.Then([&] { EXPECT_EQ(shop.Bells(), 3); });
  shop.Type("A", "Baker", "F10");
  shop.RunEntry();
  EXPECT_EQ(shop.StoredNames(), std::vector<std::string>{"Baker"});
}

// ---- Finding -------------------------------------------------------------------------------

struct FindCase {
  std::vector<std::string> keys;  // after "F"
  std::string shown;
};
void PrintTo(const FindCase& c, std::ostream* os) { *os << ::testing::PrintToString(c.keys); }

class FindTest : public CustomerEntryTest, public ::testing::WithParamInterface<FindCase> {};

TEST_P(FindTest, ShowsTheFirstCustomerAtOrAfterTheText) {
  // The names leave gaps before, between and after them, so a search can hit a name, fall between
  // two or run past the end.
  shop.Seed({Customer({"Adams"}), Customer({"Smith"}), Customer({"Smythe"}), Customer({"Taylor"})});
  shop.Type("F");
  shop.Then([&] {
    EXPECT_EQ(shop.Row(24), std::string(29, ' ') + "Enter  NAME  to FIND" + std::string(31, ' '));
  });
  for (const std::string& key : GetParam().keys) shop.Type(key);
  shop.Then([&] {
    EXPECT_EQ(shop.ShownName(), GetParam().shown);
    EXPECT_EQ(shop.ListName(0), GetParam().shown);
  });
  shop.RunEntry();
}

// Searches ignore case and take the first name not below the text: smy skips Smith and finds
// Smythe, and B finds Smith. ZZ lies past the end and falls back to the last customer. An empty
// text gives the first one, and Esc searches just as Enter does.
INSTANTIATE_TEST_SUITE_P(
    Names, FindTest,
    ::testing::Values(FindCase{{"SM", "Enter"}, "Smith"}, FindCase{{"smy", "Enter"}, "Smythe"},
                      FindCase{{"B", "Enter"}, "Smith"}, FindCase{{"ZZ", "Enter"}, "Taylor"},
                      FindCase{{"Enter"}, "Adams"}, FindCase{{"SM", "Esc"}, "Smith"},
                      FindCase{{"Taylor", "Enter"}, "Taylor"}));

// The name handed over is searched like a typed one, so smi finds Smith. OK in its place marks it
// as used, so a later find asks the clerk instead of repeating the search.
TEST_F(CustomerEntryTest, AHandedOverNameIsFoundOnceAndMarkedOK) {
  shop.Seed({Customer({"Adams"}), Customer({"Smith"}), Customer({"Taylor"})});
  shop.Then([&] {
    EXPECT_EQ(shop.ShownName(), "Smith");
    EXPECT_EQ(shop.program().HandoverName, "OK");
  });
  // Find after that asks for a name again.
  shop.Type("F", "T", "Enter");
  shop.Then([&] { EXPECT_EQ(shop.ShownName(), "Taylor"); });
  // F5 ends the screen and stays pending for the caller. The customer shown last remains in the
  // program's fields and buffer, where the checks below read it.
  shop.Type("F5");
  shop.RunActivity([](shell::Program& p) {
    p.HandoverName = "smi";
    CustomerEntry(p);
  });
  shell::Program& p = shop.program();
  EXPECT_EQ(p.PendingKey, platform::key::F(5));
  EXPECT_EQ(Trim(p.CustomerFields.Field(1)), "Taylor");
  EXPECT_EQ(p.CustomerBuffer.key, NameKey("Taylor"));
}

TEST_F(CustomerEntryTest, AHandedOverBlankNameShowsTheFirstCustomer) {
  // An exclamation mark sorts directly after the blank, so this name comes before those starting
  // with a letter and is the first at or after a blank text.
  shop.Seed({Customer({"! CASH"}), Customer({"Adams"})});
  shop.Then([&] { EXPECT_EQ(shop.ShownName(), "! CASH"); });
  shop.RunActivity([](shell::Program& p) {
    p.HandoverName = std::string(30, ' ');
    CustomerEntry(p);
  });
}

TEST_F(CustomerEntryTest, FindOnAnEmptyFileShowsNoCustomerAndNoMessage) {
  // Esc leaves the add that an empty file starts with, and x closes its message. Only then does F
  // reach the command prompt.
  shop.Type("Esc", "x", "F", "SM", "Enter");
  shop.Then([&] {
    EXPECT_EQ(shop.ScreenNumber(), 4);
    EXPECT_TRUE(AtCommandPrompt());
    EXPECT_EQ(shop.ShownName(), "");
    EXPECT_TRUE(ListBlank());
  });
  shop.RunEntry();
  EXPECT_TRUE(shop.StoredCustomers().empty());
}

// ---- Browsing ------------------------------------------------------------------------------

struct BrowseCase {
  std::vector<std::string> keys;
  std::string shown;
};
void PrintTo(const BrowseCase& c, std::ostream* os) { *os << ::testing::PrintToString(c.keys); }

class BrowseTest : public CustomerEntryTest, public ::testing::WithParamInterface<BrowseCase> {};

TEST_P(BrowseTest, StopsAtTheEnds) {
  shop.SeedNumbered(20);
  for (const std::string& key : GetParam().keys) shop.Type(key);
  shop.Then([&] {
    EXPECT_EQ(shop.ShownName(), GetParam().shown);
    EXPECT_EQ(shop.ListName(0), GetParam().shown);
    EXPECT_TRUE(AtCommandPrompt());
  });
  shop.RunEntry();
  // Moving against either end does nothing and makes no sound.
  EXPECT_EQ(shop.Bells(), 0);
}

// A page is twelve customers: PgDn goes from 001 to 013, and PgUp from 020 to 008. A second page
// would pass the end, so it stops at 020 or 001. Up and Down likewise stay on the first and the
// last customer.
INSTANTIATE_TEST_SUITE_P(Keys, BrowseTest,
                         ::testing::Values(BrowseCase{{}, "Customer 001"},
                                           BrowseCase{{"Down"}, "Customer 002"},
                                           BrowseCase{{"Up"}, "Customer 001"},
                                           BrowseCase{{"End"}, "Customer 020"},
                                           BrowseCase{{"End", "Down"}, "Customer 020"},
                                           BrowseCase{{"End", "Up"}, "Customer 019"},
                                           BrowseCase{{"PgDn"}, "Customer 013"},
                                           BrowseCase{{"PgDn", "PgDn"}, "Customer 020"},
                                           BrowseCase{{"End", "PgUp"}, "Customer 008"},
                                           BrowseCase{{"End", "PgUp", "PgUp"}, "Customer 001"},
                                           BrowseCase{{"PgDn", "Home"}, "Customer 001"}));

TEST_F(CustomerEntryTest, TheListShowsTwelveCustomersFromTheCurrentOne) {
  shop.SeedNumbered(20);
  shop.Type("Down");
  shop.Then([&] {
    // After Down the list starts at customer 2, so row 0 shows 002 and row 11 shows 013. The
    // prefix keeps the number at three digits.
    for (int row = 0; row < 12; ++row) {
      EXPECT_EQ(shop.ListName(row),
                "Customer " + std::string(row + 2 < 10 ? "00" : "0") + std::to_string(row + 2));
    }
    // The dash belongs to the layout of the row and shows even with blanks on both sides.
    EXPECT_EQ(shop.ListRow(0), "Customer 002" + std::string(18, ' ') + "  1 Main Street" +
                                   std::string(21, ' ') + "     -    ");
  });
  shop.Type("End");
  shop.Then([&] {
    EXPECT_EQ(shop.ListName(0), "Customer 020");
    // Only one customer is left from here on, so the eleven rows below it must be cleared of the
    // earlier listing.
    for (int row = 1; row < 12; ++row) EXPECT_EQ(Trim(shop.ListRow(row)), "") << row;
  });
  shop.RunEntry();
}

TEST_F(CustomerEntryTest, TheCustomerFillsFieldsOneToThirteen) {
  shop.Seed({Customer({"Jones", "12 Oak Road", "Salem", "OR", "97301", "1234", "503", "555", "0100",
                       "Pays by check", "  150.00", "03-15-90", "  25.00"})});
  shop.Then([&] {
    EXPECT_EQ(shop.Text(5, 31, 5), "Jones");
    EXPECT_EQ(shop.Text(7, 10, 2), "OR");
    // Fields 5 and 6 appear together with a dash between them, and fields 7 to 9 as one number
    // with brackets, blank and dash. The punctuation belongs to the screen, not to the fields.
    EXPECT_EQ(shop.Text(7, 28, 10), "97301-1234");
    EXPECT_EQ(shop.Text(7, 57, 14), "(503) 555-0100");
    EXPECT_EQ(shop.Text(8, 9, 13), "Pays by check");
    EXPECT_EQ(shop.Text(9, 22, 8), "  150.00");
    EXPECT_EQ(shop.Text(9, 52, 8), "03-15-90");
    EXPECT_EQ(shop.Text(9, 71, 7), "  25.00");
  });
  shop.RunEntry();
}

// ---- Other keys ----------------------------------------------------------------------------

TEST_F(CustomerEntryTest, OtherKeysBeepAndHelpComesBackToTheScreen) {
  shop.Seed({Customer({"Adams"})});
  shop.Type("x", "Tab");
  shop.Then([&] { EXPECT_EQ(shop.Bells(), 2); });
  shop.Type("h");
  shop.Then([&] { EXPECT_EQ(shop.ScreenNumber(), 1); });
  // This x closes the help and is used up by it. The same key beeped at the command prompt, so the
  // final count of 2 shows that it was not passed on.
  shop.Type("x");
  shop.Then([&] {
    EXPECT_EQ(shop.ScreenNumber(), 4);
    EXPECT_EQ(shop.ShownName(), "Adams");
    EXPECT_TRUE(AtCommandPrompt());
  });
  shop.Type("Alt-H", "x");
  shop.Then([&] { EXPECT_EQ(shop.ShownName(), "Adams"); });
  shop.RunEntry();
  EXPECT_EQ(shop.Bells(), 2);
}

// Goes through the main loop rather than calling the entry screen, so it also checks that the
// program records the screen number.
TEST_F(CustomerEntryTest, F3FromTheMainLoopRunsTheEntryScreen) {
  shop.Seed({Customer({"Adams"})});
  shop.Type("F3");
  shop.Then([&] {
    EXPECT_EQ(shop.ScreenNumber(), 4);
    EXPECT_EQ(shop.ShownName(), "Adams");
    EXPECT_EQ(shop.program().CurrentScreen, 4);
  });
  shop.Run();
}

}  // namespace
}  // namespace qm::customers

namespace qm::customers {
namespace {

using testing::Customer;
using testing::CustomerShop;

TEST(CustomerRenameFaults, EveryFailedWriteLeavesTheCustomerUnderOneNameOnly) {
  // A rename adds the new name and deletes the old one as one change: whichever write fails
  // (once, or from then on), the customer ends up on file exactly once, renamed or as it was.
  for (bool lasting : {false, true}) {
    // Each pass makes a different write fail. Once n is past the writes the script makes, nothing
    // fails and the rename stands, which the check accepts as well.
    for (int n = 1; n <= 24; ++n) {
      SCOPED_TRACE(::testing::Message() << "write " << n << (lasting ? " and after" : ""));
      CustomerShop shop;
      shop.Seed({Customer({"Baker"}), Customer({"Jones"})});
      doubles::FaultyFileSystem faulty(shop.files());
      shop.UseFiles(faulty);
      shop.Type("Down", "C", "Adams", "Ctrl-End");
      // Armed just before F10, so the writes for seeding and opening are not counted and n = 1 is
      // the first write after it.
      shop.Then([&] { faulty.FailNthWrite(n, platform::IoStatus::kError, lasting); });
      shop.Type("F10");
      // If no message is waiting, Enter at the command prompt opens an add, and with an empty name
      // that stores nothing.
      for (int i = 0; i < 4; ++i) shop.Type("Enter");  // past any message
      shop.RunEntry();
      faulty.Heal();
      const std::vector<std::string> names = shop.StoredNames();
      // Names come back in key order, so these two lists are the only good outcomes. Adams
      // together with Jones would mean the old entry was left behind, and Baker alone that the
      // customer was lost.
      const bool renamed = names == std::vector<std::string>{"Adams", "Baker"};
      const bool as_before = names == std::vector<std::string>{"Baker", "Jones"};
      EXPECT_TRUE(renamed || as_before) << ::testing::PrintToString(names);
      // An interrupted change may leave something for the check to report, so other text is
      // allowed here, unlike in the fixture's closing check; only errors fail the test.
      EXPECT_EQ(shop.CheckFiles().find("error"), std::string::npos) << shop.CheckFiles();
    }
  }
}

}  // namespace
}  // namespace qm::customers
