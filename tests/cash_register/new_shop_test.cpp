// A new shop and a shop without its reserved customers: the first set-up stores "! CASH",
// "! PAID-OUT" and "! REC'D ACCT"; where one is missing the register says which customer to add
// and books nothing to whoever follows it in the file.
#include <gtest/gtest.h>

#include <string>

#include "cash_register/register_screen.h"
#include "records/config_record.h"
#include "records/customer_record.h"
#include "register_shop.h"

namespace qm::cash_register::testing {
namespace {

using records::CustomerRecord;

std::string Missing(const std::string& name) {
  const std::string text =
      "  No customer \"" + name + "\" on file: add it on the customer screen [F3]";
  return text + std::string(80 - text.size(), ' ');
}

// The first start in an empty folder, through the set-up of the particulars.
class NewShopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    shop.WriteFile(records::kConfigFileName, "");
    shop.WithStartUpSteps();
  }
  void TypeParticulars(const std::string& city) {
    shop.Type("Quill Books", "Enter", "12 Market Street", "Enter", city, "Enter", "OR", "Enter",
              "97000", "Enter", "503-555-0100", "Enter", "0775", "Enter", "y", "Alt-S");
  }
  harness::Shop shop;
};

TEST_F(NewShopTest, TheFirstSetUpStoresTheReservedCustomers) {
  TypeParticulars("Riverton");
  shop.Then([&] {
        EXPECT_EQ(shop.ScreenNumber(), 2);
        EXPECT_EQ(shop.Stored().RecordCount(records::kCustomerDataSlot), 3);
      })
      // The register can sell to a walk-in at once, and a paid-out is booked.
      .Type("CASH", "Enter")
      .Then([&] { EXPECT_EQ(shop.Field(kCustomerField), Name30("! CASH")); })
      .Type("Alt-C", "=PO", "Enter")
      .Then([&] { EXPECT_EQ(shop.Field(kCustomerField), Name30("! PAID-OUT")); })
      .Type("Esc", "=RA", "Enter")
      .Then([&] { EXPECT_EQ(shop.Field(kCustomerField), Name30("! REC'D ACCT")); });
  shop.Run();
  for (const char* name : {"! CASH", "! PAID-OUT", "! REC'D ACCT"}) {
    std::string key = records::UpperCase(Name30(name)) + "~";
    const std::optional<std::string> record =
        shop.Stored().Find(records::CustomerIndex, records::kCustomerDataSlot, key);
    ASSERT_TRUE(record.has_value()) << name;
    EXPECT_EQ(*record, CustomerRecordOf(name).substr(0, 31) + std::string(165, ' ')) << name;
  }
  EXPECT_EQ(shop.CheckFiles(), "");
}

// The city is kept in ten characters although its field shows thirteen: typing stops at the
// tenth, with the bell for each character more.
TEST_F(NewShopTest, TheCityStopsAtItsStoredWidth) {
  int bells = 0;
  shop.Type("Quill Books", "Enter", "12 Market Street", "Enter")
      .Then([&] { bells = shop.Bells(); })
      .Type("Springfield XY", "Enter")
      .Then([&] {
        EXPECT_EQ(shop.Bells(), bells + 4);
        EXPECT_EQ(shop.Text(7, 12, 13), "Springfiel   ");
      });
  shop.Type("OR", "Enter", "97000", "Enter", "503-555-0100", "Enter", "0775", "Enter", "y",
            "Alt-S");
  shop.Run();
  EXPECT_EQ(records::UnpackConfig(shop.FileBytes(records::kConfigFileName)).City.substr(0, 10),
            "Springfiel");
}

// A shop whose customer file lacks the reserved customers ("Smith, Anna" is its first customer).
class MissingReservedTest : public ::testing::Test {
 protected:
  void SetUp() override { shop.AddItem(LongWinter()); }
  RegisterShop shop{/*reserved_customers=*/false};
};

TEST_F(MissingReservedTest, CashSaysWhichCustomerToAddAndSellsToNobodyElse) {
  int bells = 0;
  shop.Type("CASH", "Enter")
      .Then([&] {
        EXPECT_EQ(shop.Field(kCustomerField), std::string(30, ' '));  // not Smith
        EXPECT_EQ(shop.Field(kPromptField), Missing("! CASH"));
        bells = shop.Bells();
      })
      .Type("Enter")
      .Then([&] {
        EXPECT_EQ(shop.Bells(), bells + 1);
        EXPECT_EQ(shop.Field(kPromptField), Missing("! CASH"));  // no item entry
      })
      // A book scanned here has nobody to be sold to either.
      .Type(kIsbn, "Enter")
      .Then([&] {
        EXPECT_EQ(shop.Bells(), bells + 2);
        EXPECT_EQ(shop.Field(kPromptField), Missing("! CASH"));
      });
  shop.Run();
  EXPECT_EQ(CustomerMember(shop.StoredCustomer("Smith, Anna"), &CustomerRecord::totalPurchases),
            "  100.00");
  EXPECT_EQ(shop.StoredConfig().LastInvoiceNumber, 11);
}

TEST_F(MissingReservedTest, AnEmptyNameSaysWhichCustomerToAdd) {
  shop.Type("Enter").Then([&] {
    EXPECT_EQ(shop.ScreenNumber(), 2);  // not the customer screen
    EXPECT_EQ(shop.Field(kPromptField), Missing("! CASH"));
    EXPECT_EQ(shop.Bells(), 1);
  });
  shop.Run();
}

TEST_F(MissingReservedTest, ReceivedOnAccountSaysWhichCustomerToAdd) {
  shop.Type("=ra", "Enter").Then([&] {
    EXPECT_EQ(shop.Field(kPromptField), Missing("! REC'D ACCT"));
    EXPECT_EQ(shop.Bells(), 1);
  });
  shop.Run();
  EXPECT_EQ(shop.StoredConfig().LastInvoiceNumber, 11);
}

}  // namespace
}  // namespace qm::cash_register::testing
