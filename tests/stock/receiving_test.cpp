// Receiving a delivery by scanning it: the supplier chosen, books on file and a book new to the
// shop scanned onto their lines, a line typed over, F10 adding the delivery to the stock and
// InventoryValue and printing its note; Esc keeping or dropping what was scanned.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "check/shop_check.h"
#include "receiving_shop.h"
#include "store/store_checker.h"

namespace qm::stock::testing {
namespace {

using deliveries::DeliveryLine;

class ReceivingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    shop.clock().Set({2026, 12, 23, 9, 30, 15});
    AddTwoBooks(shop.files());
  }
  RegisterShop shop;
};

TEST_F(ReceivingTest, AScannedDeliveryWithANewBookGoesIntoTheStock) {
  OpenReceiving(shop);
  shop.Then([&] {
        EXPECT_TRUE(shop.ScreenHas("1. HARPER")) << shop.Screen();
        EXPECT_TRUE(shop.ScreenHas("2. PENGUIN"));
      })
      .Type("2", "Enter")
      // The Odyssey twice, by its key and by its barcode.
      .Type(kOdyssey, "Enter", "9780140449136", "Enter")
      .Then([&] {
        EXPECT_TRUE(shop.ScreenHas("Supplier: PENGUIN")) << shop.Screen();
        EXPECT_TRUE(shop.ScreenHas(">0140449132 The Odyssey                    2      6.00"))
            << shop.Screen();
        EXPECT_TRUE(shop.ScreenHas("Lines 1   Copies 2   Cost 12.00"));
      })
      // A book not on file: the inventory screen's Add, then back on its line.
      .Type(kNewBarcode, "Enter")
      .Then([&] {
        EXPECT_EQ(shop.ScreenNumber(), 3);
        EXPECT_EQ(shop.Field(1), kNewIsbn);
        EXPECT_EQ(shop.Field(4), "PENGUIN         ");  // the supplier as its source
      })
      .Type("Nineteen Eighty-Four", "Enter", "Enter", "Enter", "Enter", "4.00", "Enter", "9.50",
            "F10")
      .Then([&] {
        EXPECT_EQ(shop.ScreenNumber(), 5);
        EXPECT_TRUE(shop.ScreenHas(">0451524934 Nineteen Eighty-Four           1      4.00"))
            << shop.Screen();
        EXPECT_TRUE(shop.ScreenHas("Lines 2   Copies 3   Cost 16.00"));
      })
      // The Odyssey's line typed over: 3 copies at 5.50.
      .Type(kOdyssey, "Tab", "3", "Enter", "5.50", "Enter")
      .Then(
          [&] { EXPECT_TRUE(shop.ScreenHas("Lines 2   Copies 4   Cost 20.50")) << shop.Screen(); })
      .Type("F10")
      .Then([&] { EXPECT_TRUE(shop.ScreenHas("Delivery 1 received: 4 copies")) << shop.Screen(); })
      .Type("Enter", "Esc");
  shop.Run();

  EXPECT_EQ(OnHand(shop, kOdyssey), "    8");
  EXPECT_EQ(OnHand(shop, kNewIsbn), "    1");
  EXPECT_EQ(ItemMember(shop.StoredItem(kNewIsbn), &records::InventoryRecord::source),
            "PENGUIN         ");
  EXPECT_EQ(OnHand(shop, kWinter), "2    ");
  EXPECT_EQ(shop.StoredConfig().InventoryValue, "    20.50");

  const deliveries::DeliveriesState state = StoredDeliveries(shop);
  EXPECT_FALSE(state.walk.damage);
  EXPECT_EQ(state.finished, 1);
  EXPECT_FALSE(state.underWay.begun);
  EXPECT_EQ(state.underWay.delivery, 2);

  const std::vector<std::string> note = {
      "Quill Books",
      "DELIVERY NOTE No. 1",
      "Supplier: PENGUIN",
      "Received: 12-23-2026 09:30:15",
      std::string(40, '-'),
      "ISBN         Qty       Cost     Amount",
      "0140449132     3       5.50      16.50",
      "  The Odyssey",
      "0451524934     1       4.00       4.00",
      "  Nineteen Eighty-Four",
      std::string(40, '-'),
      "Lines 2   Copies 4",
      "Cost of the delivery             20.50",
      "",
  };
  EXPECT_EQ(shop.PrintedLines(), note);
  EXPECT_EQ(shop.CheckFiles(), "");
}

// The delivery under way comes back at the next start with every line, and finishes then.
TEST_F(ReceivingTest, EscKeepsTheLinesForTheNextStart) {
  OpenReceiving(shop);
  shop.Type("HARPER", "Enter", kWinter, "Enter", kWinter, "Enter", kOdyssey, "Enter", "Esc", "K",
            "Enter", "Esc");
  shop.Run();
  deliveries::DeliveriesState state = StoredDeliveries(shop);
  ASSERT_TRUE(state.underWay.begun);
  EXPECT_EQ(state.underWay.supplier, records::FitText("HARPER", 16));
  ASSERT_EQ(state.underWay.lines.size(), 2U);
  EXPECT_EQ(state.underWay.lines[0].quantity, 2);
  EXPECT_EQ(state.underWay.lines[1].quantity, 1);
  EXPECT_EQ(OnHand(shop, kWinter), "2    ");

  OpenReceiving(shop);
  shop.Then([&] {
        EXPECT_TRUE(shop.ScreenHas("Supplier: HARPER")) << shop.Screen();
        EXPECT_TRUE(shop.ScreenHas("Lines 2   Copies 3   Cost 22.00"));
      })
      .Type("F10", "Enter", "Esc");
  shop.Run();
  EXPECT_EQ(OnHand(shop, kWinter), "    4");
  EXPECT_EQ(OnHand(shop, kOdyssey), "    6");
  EXPECT_EQ(shop.StoredConfig().InventoryValue, "    22.00");
  EXPECT_EQ(StoredDeliveries(shop).finished, 1);
}

TEST_F(ReceivingTest, EscDropsTheLinesAndNothingGoesIntoTheStock) {
  OpenReceiving(shop);
  shop.Type("ACME", "Enter", kWinter, "Enter", "Esc", "D", "Enter", "Esc");
  shop.Run();
  const deliveries::DeliveriesState state = StoredDeliveries(shop);
  EXPECT_EQ(state.dropped, 1);
  EXPECT_EQ(state.finished, 0);
  EXPECT_FALSE(state.underWay.begun);
  EXPECT_TRUE(state.underWay.lines.empty());
  EXPECT_EQ(OnHand(shop, kWinter), "2    ");
  EXPECT_TRUE(shop.Printed().empty());

  // The next delivery starts with the choice of its supplier.
  OpenReceiving(shop);
  shop.Then([&] { EXPECT_TRUE(shop.ScreenHas("the supplier")) << shop.Screen(); })
      .Type("Esc", "Esc");
  shop.Run();
}

// A quantity of 0 takes a line off; Enter alone types over the line last scanned.
TEST_F(ReceivingTest, LinesAreTypedOverAndTakenOff) {
  OpenReceiving(shop);
  shop.Type("ACME", "Enter", kWinter, "Enter", kOdyssey, "Enter")
      .Type("Enter", "12", "Enter", "Enter")
      .Then([&] { EXPECT_TRUE(shop.ScreenHas("Lines 2   Copies 13")) << shop.Screen(); })
      .Type(kWinter, "Tab", "0", "Enter")
      .Then([&] { EXPECT_TRUE(shop.ScreenHas("Lines 1   Copies 12")) << shop.Screen(); })
      .Type("Esc", "K", "Enter", "Esc");
  shop.Run();
  const deliveries::DeliveriesState state = StoredDeliveries(shop);
  ASSERT_EQ(state.underWay.lines.size(), 1U);
  EXPECT_EQ(state.underWay.lines[0].isbn, kOdyssey);
  EXPECT_EQ(state.underWay.lines[0].quantity, 12);
  EXPECT_EQ(state.underWay.lines[0].costCents, 600);
}

// A damaged QMKDLVR.DAT is never written to: the screen says so and receives nothing, and the
// shop check names the damage.
TEST_F(ReceivingTest, ADamagedDeliveriesFileRefusesTheScreen) {
  OpenReceiving(shop);
  shop.Type("ACME", "Enter", kWinter, "Enter", "Esc", "K", "Enter", "Esc");
  shop.Run();
  std::string bytes = shop.FileBytes(deliveries::kDeliveriesFileName);
  bytes[bytes.size() - 6] ^= 0x01;
  shop.WriteFile(deliveries::kDeliveriesFileName, bytes);

  OpenReceiving(shop);
  shop.Then([&] { EXPECT_TRUE(shop.ScreenHas("QMKDLVR.DAT is damaged")) << shop.Screen(); })
      .Type("Enter", "Esc");
  shop.Run();
  EXPECT_EQ(shop.FileBytes(deliveries::kDeliveriesFileName), bytes);
  const std::vector<store::Finding> findings = check::CheckShop(shop.files());
  ASSERT_TRUE(store::HasErrors(findings));
  EXPECT_NE(store::FormatFindings(findings).find("QMKDLVR.DAT"), std::string::npos);
}

}  // namespace
}  // namespace qm::stock::testing
