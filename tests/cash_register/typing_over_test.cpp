// Typing over a preset in the register's amount, quantity and customer fields: a key typed first
// replaces the whole preset; after a key that moves the cursor, typing overwrites in place.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "register_shop.h"

namespace qm::cash_register::testing {
namespace {

// The short book sells at 13.95; 999 of the gold atlas, at 200000, make an amount no line can
// show, so the quantity is refused and asked again with what was typed as its preset.
constexpr const char* kShortBook = "1111111111";
constexpr const char* kAtlas = "2222222222";

// Fields of screen 2.
constexpr int kFirstAmountField = 71;  // line A)'s extended amount
constexpr int kAmountDueField = 90;
constexpr int kChangeField = 92;
constexpr int kCustomerScreen = 4;
constexpr int kCustomerNameField = 1;  // on the customer screen

struct TypingCase {
  const char* name;
  std::vector<std::string> keys;  // from the first customer prompt on
  int screen;                     // the screen that then waits for a key
  int field;                      // the field that shows the value the typing gave
  std::string shown;
};
void PrintTo(const TypingCase& c, std::ostream* os) { *os << c.name; }

// The cash customer and the short book rung up with the preset quantity, then tendering up to
// the Amount Tendered field, cash and no discount.
std::vector<std::string> ToTendered(std::vector<std::string> then) {
  std::vector<std::string> keys = {"CASH",  "Enter", "Enter", kShortBook, "Enter",
                                   "Enter", "F10",   "Enter", "Enter"};
  keys.insert(keys.end(), then.begin(), then.end());
  return keys;
}

class TypingOverTest : public ::testing::TestWithParam<TypingCase> {
 protected:
  void SetUp() override {
    shop.AddItem({kShortBook, "Short Book", "8.00", "13.95"});
    shop.AddItem({kAtlas, "Gold Atlas", "90000", "200000"});
    shop.AddCustomer("Margolis, Ruth");
    shop.config().TaxRate = "0000";
    shop.StoreConfig();
  }
  RegisterShop shop;
};

TEST_P(TypingOverTest, GivesTheValueTyped) {
  const TypingCase& c = GetParam();
  for (const std::string& key : c.keys) shop.Type(key);
  shop.Then([&] {
    EXPECT_EQ(shop.ScreenNumber(), c.screen);
    EXPECT_EQ(shop.Field(c.field), c.shown) << shop.Screen();
  });
  shop.Run();
}

INSTANTIATE_TEST_SUITE_P(
    Fields, TypingOverTest,
    ::testing::Values(
        // Tendered, preset "   13.95".
        TypingCase{"TenderedTypedOver", ToTendered({"20", "Enter"}), 2, kChangeField, "    6.05"},
        TypingCase{"TenderedAfterRightKeys", ToTendered({"Right", "Right", "Right", "2", "Enter"}),
                   2, kChangeField, "   10.00"},
        TypingCase{"TenderedAfterABeep", ToTendered({"5", "Enter", "20", "Enter"}), 2, kChangeField,
                   "    6.05"},
        // Discount, preset "0       ".
        TypingCase{"DiscountTypedOver",
                   {"CASH", "Enter", "Enter", kShortBook, "Enter", "Enter", "F10", "Enter", "1.95",
                    "Enter"},
                   2,
                   kAmountDueField,
                   "   12.00"},
        // Quantity, preset "1  "; a refused quantity is the next preset.
        TypingCase{"QuantityAfterARefusal",
                   {"CASH", "Enter", "Enter", kAtlas, "Enter", "999", "Enter", "2", "Enter"},
                   2,
                   kFirstAmountField,
                   "400000.0"},
        TypingCase{"QuantityAfterRight",
                   {"CASH", "Enter", "Enter", kShortBook, "Enter", "Right", "2", "Enter"},
                   2,
                   kFirstAmountField,
                   "  167.40"},
        // Customer, "! CASH" offered after Alt-C: the typed name is looked up alone.
        TypingCase{"CustomerTypedOver",
                   {"Alt-C", "Marg", "Enter"},
                   kCustomerScreen,
                   kCustomerNameField,
                   records::FitText("Margolis, Ruth", 30)}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qm::cash_register::testing
