// The owner's password before the guarded changes: no question without a password, the change
// made after the right one, nothing changed after a wrong one or Esc, the pause after three wrong
// answers, and the password found in no file of the shop and nowhere in the printer's bytes.
#include "configuration/owner_password.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "closing_shop.h"
#include "configuration/config_screen.h"
#include "password/password.h"
#include "records/config_record.h"
#include "records/customer_record.h"
#include "records/inventory_record.h"
#include "records/text.h"

namespace qm::closing::testing {
namespace {

// The owner's password as typed at the question, and as the field holds it (blank-filled).
constexpr const char* kSecret = "Heron42";
const std::string kStoredSecret = records::FitText(kSecret, password::kPasswordWidth);

// A guarded action: the keys that reach the question, the keys that finish the action once it
// goes on, and what is true of the shop when it was done.
struct Guarded {
  const char* name;
  std::vector<std::string> start;
  std::vector<std::string> finish;
  std::function<bool(ClosingShop&)> done;
};
void PrintTo(const Guarded& action, std::ostream* out) { *out << action.name; }

bool TotalsOf(ClosingShop& shop, const std::string records::ConfigRecord::*member) {
  return records::TextValue(shop.StoredConfig().*member) == 0;
}

// The member of the first customer or item as stored.
std::string CustomerMember(ClosingShop& shop, std::string records::CustomerRecord::*member) {
  const std::string record =
      shop.Stored().All(records::CustomerIndex, records::kCustomerDataSlot).at(0).record;
  return std::string(records::SpanText(record, records::CustomerSpan(member)));
}
std::string ItemMember(ClosingShop& shop, std::string records::InventoryRecord::*member) {
  const std::string record =
      shop.Stored().All(records::IsbnIndex, records::kInventoryDataSlot).at(0).record;
  return std::string(records::SpanText(record, records::ItemSpan(member)));
}

std::vector<Guarded> GuardedActions() {
  std::vector<std::string> corrections = {"999", "Enter"};
  for (int edit = 1; edit < 32; ++edit) corrections.push_back("Enter");
  corrections.push_back("PgDn");
  return {
      {"option 1, the configuration",
       {"F9", "1", "Enter"},
       {"1", "Corner Books", "Enter", "Alt-S"},
       [](ClosingShop& shop) {
         return records::FitText(shop.StoredConfig().BusinessName, 12) == "Corner Books";
       }},
      {"option 2, the corrections",
       {"F9", "2", "Enter"},
       corrections,
       [](ClosingShop& shop) { return shop.StoredConfig().InventoryValue.substr(0, 3) == "999"; }},
      {"option 4, customer totals",
       {"F9", "4", "Enter"},
       {},
       [](ClosingShop& shop) {
         return CustomerMember(shop, &records::CustomerRecord::totalPurchases) ==
                std::string(8, ' ');
       }},
      {"option 5, quantities on hand",
       {"F9", "5", "Enter"},
       {},
       [](ClosingShop& shop) {
         return ItemMember(shop, &records::InventoryRecord::qtyOnHand) == std::string(5, ' ');
       }},
      {"option 6, quantities sold",
       {"F9", "6", "Enter"},
       {},
       [](ClosingShop& shop) {
         return ItemMember(shop, &records::InventoryRecord::qtySold) == std::string(6, ' ');
       }},
      {"F6, monthly totals",
       {"F6", "Y", "P", "M"},
       {"C", "C"},
       [](ClosingShop& shop) { return TotalsOf(shop, &records::ConfigRecord::MonthlyTotalSales); }},
      {"F6, yearly totals",
       {"F6", "Y", "P", "Y"},
       {"C", "C", "C"},
       [](ClosingShop& shop) { return TotalsOf(shop, &records::ConfigRecord::YearlyTotalSales); }},
  };
}

// Every file of the shop folder, by name, as bytes.
std::map<std::string, std::string> FolderBytes(const ClosingShop& shop) {
  std::map<std::string, std::string> bytes;
  for (const auto& entry : std::filesystem::directory_iterator(shop.folder())) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    bytes[entry.path().filename().string()] = text.str();
  }
  return bytes;
}

// The same, but the store's log by its size alone: each opening of the store starts the log
// afresh under a salt of its own, so an empty log differs from run to run in its header only.
std::map<std::string, std::string> StableBytes(const ClosingShop& shop) {
  std::map<std::string, std::string> bytes = FolderBytes(shop);
  std::string& log = bytes["QMKSTORE.LOG"];
  log = std::to_string(log.size());
  return bytes;
}

class OwnerPasswordTest : public ::testing::TestWithParam<Guarded> {
 protected:
  OwnerPasswordTest() {
    shop.StoreDistinctTotals();
    shop.AddItem({"0000000001", "12.95", "    3"});
    shop.AddCustomer("Ada Lovelace", "  125.00");
  }
  void SetPassword() {
    shop.config().Password = password::HashPassword(kStoredSecret);
    shop.StoreConfig();
  }
  template <typename Keys>
  void TypeAll(const Keys& keys) {
    for (const std::string& key : keys) shop.Type(key);
  }
  bool Asked() {
    return shop.Row(kBottomRow).find(configuration::kPasswordQuestion) != std::string::npos;
  }
  ClosingShop shop;
};

TEST_P(OwnerPasswordTest, WithoutAPasswordNothingIsAsked) {
  const Guarded& action = GetParam();
  TypeAll(action.start);
  shop.Then([&] { EXPECT_FALSE(Asked()); });
  TypeAll(action.finish);
  shop.Run();
  EXPECT_TRUE(action.done(shop));
}

TEST_P(OwnerPasswordTest, TheRightPasswordLetsTheChangeGoOn) {
  const Guarded& action = GetParam();
  SetPassword();
  TypeAll(action.start);
  shop.Then([&] { EXPECT_TRUE(Asked()); });
  shop.Type(kSecret);
  shop.Then([&] {
    // Only asterisks show, one per character typed.
    EXPECT_NE(shop.Row(kBottomRow).find(std::string(configuration::kPasswordQuestion) + "*******"),
              std::string::npos);
    EXPECT_EQ(shop.Row(kBottomRow).find(kSecret), std::string::npos);
  });
  shop.Type("Enter");
  TypeAll(action.finish);
  shop.Run();
  EXPECT_TRUE(action.done(shop));
  EXPECT_EQ(shop.CheckFiles(), "");
}

TEST_P(OwnerPasswordTest, AWrongPasswordOrEscChangesNothing) {
  const Guarded& action = GetParam();
  SetPassword();
  // The files as a run that starts and quits leaves them, to hold each refused run against.
  shop.Type("Esc", "Alt-Q");
  shop.Run();
  const std::map<std::string, std::string> before = StableBytes(shop);
  struct Answer {
    std::vector<std::string> keys;
    int bells;
    bool told_wrong;
  };
  const Answer answers[] = {
      {{"heron42", "Enter", "Space"}, 1, true},  // letters as typed count
      {{"Heron4", "Enter", "Space"}, 1, true},   // one character short
      {{"Enter", "Space"}, 1, true},             // nothing typed
      {{"Heron42", "Esc"}, 0, false},            // Esc leaves without the action
  };
  for (const Answer& answer : answers) {
    TypeAll(action.start);
    int bells_before = 0;
    shop.Then([&] { bells_before = shop.Bells(); });
    for (size_t i = 0; i + 1 < answer.keys.size(); ++i) shop.Type(answer.keys[i]);
    shop.Then([&, told = answer.told_wrong] {
      if (!told) return;
      EXPECT_NE(shop.Row(kBottomRow).find(configuration::kWrongPassword.substr(1)),
                std::string::npos)
          << shop.Row(kBottomRow);
    });
    shop.Type(answer.keys.back());
    shop.Then([&, bells = answer.bells] { EXPECT_EQ(shop.Bells() - bells_before, bells); });
    shop.Type("Esc", "Esc", "Alt-Q");  // out of the menu or the report, and quit
    shop.Run();
    EXPECT_FALSE(action.done(shop));
    EXPECT_EQ(StableBytes(shop), before) << action.name;
  }
}

INSTANTIATE_TEST_SUITE_P(Guarded, OwnerPasswordTest, ::testing::ValuesIn(GuardedActions()),
                         [](const ::testing::TestParamInfo<Guarded>& info) {
                           return "Action" + std::to_string(info.index);
                         });

TEST(OwnerPassword, ThreeWrongAnswersPauseTheQuestionForThirtySeconds) {
  ClosingShop shop;
  shop.AddCustomer("Ada Lovelace", "  125.00");
  shop.config().Password = password::HashPassword(kStoredSecret);
  shop.StoreConfig();
  shop.Type("F9");
  for (int wrong = 1; wrong <= 3; ++wrong) {
    if (wrong > 1) shop.Type("Space");
    shop.Type("4", "Enter", "x", "Enter");
  }
  shop.Then([&] {
    EXPECT_NE(shop.Row(kBottomRow).find(configuration::kPasswordPaused.substr(1)),
              std::string::npos);
  });
  shop.Type("Space", "4", "Enter");
  shop.Then([&] {
    EXPECT_NE(shop.Row(kBottomRow).find(configuration::PasswordWaitMessage(30).substr(1)),
              std::string::npos);
    shop.clock().Advance(29);
  });
  // Everything else goes on meanwhile: option 7 asks nothing.
  shop.Type("Space", "7", "Enter", "4", "Enter");
  shop.Then([&] {
    EXPECT_NE(shop.Row(kBottomRow).find(configuration::PasswordWaitMessage(1).substr(1)),
              std::string::npos);
    shop.clock().Advance(1);
  });
  shop.Type("Space", "4", "Enter");
  shop.Then([&] {
    EXPECT_NE(shop.Row(kBottomRow).find(configuration::kPasswordQuestion), std::string::npos);
  });
  shop.Type(kSecret, "Enter");
  shop.Run();
  EXPECT_EQ(CustomerMember(shop, &records::CustomerRecord::totalPurchases), std::string(8, ' '));
  EXPECT_EQ(records::TextValue(shop.StoredConfig().InventoryValue), 0);  // option 7 ran
}

TEST(OwnerPassword, ARightAnswerStartsTheCountOfWrongOnesAgain) {
  ClosingShop shop;
  shop.AddCustomer("Ada Lovelace", "  125.00");
  shop.config().Password = password::HashPassword(kStoredSecret);
  shop.StoreConfig();
  shop.Type("F9", "4", "Enter", "x", "Enter", "Space", "4", "Enter", "x", "Enter", "Space");
  shop.Type("4", "Enter", kSecret, "Enter");
  shop.Type("4", "Enter", "x", "Enter");
  shop.Then([&] {
    EXPECT_NE(shop.Row(kBottomRow).find(configuration::kWrongPassword.substr(1)),
              std::string::npos);
  });
  shop.Run();
}

TEST(OwnerPassword, ThePriceUpdatesTheInventoryValueAndTheDailyClearingAskNothing) {
  ClosingShop shop;
  shop.config().Password = password::HashPassword(kStoredSecret);
  shop.StoreConfig();
  shop.Type("F9", "7", "Enter");
  shop.Then([&] {
    EXPECT_EQ(shop.Row(kBottomRow).find(configuration::kPasswordQuestion), std::string::npos);
  });
  shop.Type("3", "Enter");
  shop.Then([&] {
    EXPECT_EQ(shop.Row(kBottomRow).find(configuration::kPasswordQuestion), std::string::npos);
  });
  shop.Type("Esc", "F6", "Y", "P", "D");
  shop.Then([&] {
    EXPECT_EQ(shop.Row(kBottomRow).find(configuration::kPasswordQuestion), std::string::npos);
  });
  shop.Type("C");
  shop.Run();
  EXPECT_EQ(shop.StoredConfig().BusinessDate, records::FitText("", 6));
}

TEST(OwnerPassword, IsSetChangedAndRemovedOnFieldThree) {
  ClosingShop shop;
  // Set where none was: no question on the way in.
  shop.Type("F9", "1", "Enter", "3", kSecret, "Enter", "Alt-S");
  // Changed: the way in asks for the current one, and that answer counts for field 3.
  shop.Type("1", "Enter", kSecret, "Enter", "3", "Wren", "Enter", "Alt-S");
  shop.Then([&] {
    const std::string stored = shop.StoredConfig().Password;
    EXPECT_TRUE(
        password::PasswordMatches(stored, records::FitText("Wren", password::kPasswordWidth)));
  });
  // Removed: field 3 left as offered, ten asterisks.
  shop.Type("1", "Enter", "Wren", "Enter", "3", "Enter", "Alt-S");
  shop.Then([&] { EXPECT_FALSE(password::PasswordIsSet(shop.StoredConfig().Password)); });
  // And nothing is asked any more.
  shop.Type("1", "Enter");
  shop.Then([&] { EXPECT_EQ(shop.ScreenNumber(), configuration::kConfigScreen); });
  shop.Run();
}

TEST(OwnerPassword, ThePasswordIsInNoFileOfTheShopAndNotInThePrintersBytes) {
  ClosingShop shop;
  shop.StoreDistinctTotals();
  shop.AddCustomer("Ada Lovelace", "  125.00");
  shop.Type("F9", "1", "Enter", "3", kSecret, "Enter", "Alt-S");
  shop.Type("2", "Enter", kSecret, "Enter");
  for (int edit = 0; edit < 32; ++edit) shop.Type("Enter");
  shop.Type("PgDn", "4", "Enter", kSecret, "Enter", "x", "Enter", "Space");
  shop.Type("F6", "Y", "P", "Y", kSecret, "Enter", "C", "C", "C");
  shop.Run();
  ASSERT_TRUE(password::PasswordIsSet(shop.StoredConfig().Password));
  for (const auto& [name, bytes] : FolderBytes(shop)) {
    EXPECT_EQ(bytes.find(kSecret), std::string::npos) << name;
  }
  EXPECT_EQ(shop.Printed().find(kSecret), std::string::npos);
  EXPECT_FALSE(shop.Printed().empty());
}

// A password an earlier program stored in the clear, ten characters that could pass for a hash:
// the owner types it as stored, the guarded change goes on, and from then on only its marked
// hash is on file (and the text typed still opens).
TEST(OwnerPassword, APasswordStoredInTheClearIsTakenAsTypedThenKeptAsItsHash) {
  ClosingShop shop;
  shop.AddCustomer("Ada Lovelace", "  125.00");
  shop.config().Password = "OWNER2024X";
  shop.StoreConfig();
  shop.Type("F9", "4", "Enter");
  shop.Then([&] {
    EXPECT_NE(shop.Row(kBottomRow).find(configuration::kPasswordQuestion), std::string::npos);
  });
  shop.Type("OWNER2024", "Enter");  // one short: refused
  shop.Then([&] {
    EXPECT_NE(shop.Row(kBottomRow).find(configuration::kWrongPassword.substr(1)),
              std::string::npos);
    EXPECT_EQ(shop.StoredConfig().Password, "OWNER2024X");
  });
  shop.Type("Space", "4", "Enter", "OWNER2024X", "Enter");
  shop.Then([&] {
    const std::string stored = shop.StoredConfig().Password;
    EXPECT_TRUE(password::IsMarkedHash(stored));
    EXPECT_TRUE(password::PasswordMatches(stored, "OWNER2024X"));
  });
  shop.Type("1", "Enter", "OWNER2024X", "Enter");
  shop.Then(
      [&] { EXPECT_EQ(shop.ScreenNumber(), configuration::kConfigScreen); });  // asked, and let in
  shop.Run();
  EXPECT_EQ(CustomerMember(shop, &records::CustomerRecord::totalPurchases), std::string(8, ' '));
  for (const auto& [name, bytes] : FolderBytes(shop)) {
    if (name.starts_with("QMK")) {
      EXPECT_EQ(bytes.find("OWNER2024X"), std::string::npos) << name;
    }
  }
  EXPECT_EQ(shop.CheckFiles(), "");
}

// The earlier program stored what field 3 held, the asterisks not typed over included; the owner
// types the password alone. A hash stored before the mark is read and replaced the same way.
TEST(OwnerPassword, OlderStoredFormsOpenWithThePasswordAlone) {
  for (const std::string& stored : {std::string("Heron42***"), std::string("79mGUukMN.")}) {
    ClosingShop shop;
    shop.AddCustomer("Ada Lovelace", "  125.00");
    shop.config().Password = stored;
    shop.StoreConfig();
    shop.Type("F9", "4", "Enter", kSecret, "Enter");
    shop.Run();
    EXPECT_EQ(CustomerMember(shop, &records::CustomerRecord::totalPurchases), std::string(8, ' '))
        << stored;
    EXPECT_TRUE(password::IsMarkedHash(shop.StoredConfig().Password)) << stored;
    EXPECT_TRUE(password::PasswordMatches(shop.StoredConfig().Password, kStoredSecret)) << stored;
  }
}

TEST(Password, OnlyTheHashOfARealPasswordCountsAsSet) {
  struct Case {
    std::string stored;
    bool set;
  };
  const Case cases[] = {
      {std::string(10, ' '), false},
      {std::string(10, '\0'), false},
      {"**********", false},
      {password::HashPassword("**********"), false},
      {password::HashPassword(std::string(10, ' ')), false},
      {password::HashPassword(kStoredSecret), true},
      {"OWNER2024X", true},  // in the clear, as an earlier program kept it
      {"Heron42***", true},
      {"***       ", false},
  };
  for (const Case& c : cases) EXPECT_EQ(password::PasswordIsSet(c.stored), c.set) << c.stored;
}

TEST(Password, TheTextComparedLeavesOutTheAsterisksAndBlanksAtItsEnd) {
  struct Case {
    const char* typed;
    std::string text;
  };
  const Case cases[] = {
      {"Heron42***", "Heron42   "}, {"Heron42", "Heron42   "},    {"a*b*******", "a*b       "},
      {"**********", ""},           {"          ", ""},           {"", ""},
      {"0123456789", "0123456789"}, {"  lead    ", "  lead    "},
  };
  for (const Case& c : cases) EXPECT_EQ(password::PasswordText(c.typed), c.text) << c.typed;
}

}  // namespace
}  // namespace qm::closing::testing
