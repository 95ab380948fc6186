// The receipt on printers that take their time or cannot take it: a print command that stalls
// never holds up the register, a command that fails is told by the receipt's name, and a full
// disk is told as such.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "cash_register/register_screen.h"
#include "platform/printer.h"
#include "platform/printer_port.h"
#include "register_shop.h"

namespace qm::cash_register::testing {
namespace {

const std::string kCustomerPrompt = "      Enter Customers Name";
const std::string kDiskFull = "Disk Full...receipt NOT printed...Press Any Key";
constexpr std::chrono::milliseconds kLongWait{60000};

std::string Pad(const std::string& text, size_t width) {
  return text + std::string(width - text.size(), ' ');
}

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void SetUpShop(RegisterShop& shop) {
  shop.clock().Set({2026, 12, 23, 9, 30, 15});
  shop.AddItem(LongWinter());
}

void RingCashSale(RegisterShop& shop) {
  ChooseCash(shop);
  RingItem(shop, kIsbn);
  shop.Type("F10", "Enter", "Enter", "Enter", "F10");
}

TEST(ReceiptPrinter, AStalledPrintCommandNeverHoldsUpTheRegisterAndGetsEveryReceiptWhole) {
  RegisterShop shop;
  SetUpShop(shop);
  const std::string out = shop.folder() + "/printed";
  // The command sleeps before it reads each job: the clerk must not wait for it.
  std::unique_ptr<platform::Printer> printer =
      platform::MakePrinter("|sleep 2; cat >> '" + out + "'");
  shop.UsePrinter(*printer);
  RingCashSale(shop);
  shop.Then([&] {
    // The register is back at the customer prompt while the receipt is still on its way.
    EXPECT_EQ(shop.Field(kPromptField).substr(0, kCustomerPrompt.size()), kCustomerPrompt);
    EXPECT_FALSE(std::filesystem::exists(out));
  });
  RingCashSale(shop);
  shop.Then([&] {
    EXPECT_EQ(shop.Field(kPromptField).substr(0, kCustomerPrompt.size()), kCustomerPrompt);
    EXPECT_EQ(shop.StoredConfig().LastInvoiceNumber, 13);
  });
  shop.Run();
  ASSERT_TRUE(printer->FinishJobs(kLongWait));
  EXPECT_TRUE(printer->TakeFailedJobs().empty());

  // The same day on the capturing printer: the command got exactly those bytes, in order.
  RegisterShop same;
  SetUpShop(same);
  RingCashSale(same);
  RingCashSale(same);
  same.Run();
  EXPECT_EQ(same.printer().Jobs(), 2);
  EXPECT_EQ(FileText(out), same.Printed());
  EXPECT_NE(FileText(out).find("Invoice # 12"), std::string::npos);
  EXPECT_LT(FileText(out).find("Invoice # 12"), FileText(out).find("Invoice # 13"));
}

TEST(ReceiptPrinter, AFailingPrintCommandIsToldByTheReceiptsNameAtTheNextPrompt) {
  RegisterShop shop;
  SetUpShop(shop);
  std::unique_ptr<platform::Printer> printer = platform::MakePrinter("|cat >/dev/null; exit 3");
  shop.UsePrinter(*printer);
  RingCashSale(shop);
  int bells = 0;
  shop.Then([&] {
        // The sale is done; the command has not been judged yet when the prompt comes.
        EXPECT_EQ(shop.Field(kPromptField).substr(0, kCustomerPrompt.size()), kCustomerPrompt);
        ASSERT_TRUE(printer->FinishJobs(kLongWait));  // now it has
        bells = shop.Bells();
      })
      .Type("C")  // the clerk starts on the next customer: the register waits again
      .Then([&] {
        EXPECT_EQ(shop.Field(kPromptField),
                  Pad("Receipt of invoice 12 NOT printed: print command failed (exit 3)...Press "
                      "Any Key",
                      80));
        EXPECT_EQ(shop.Bells(), bells + 1);
      })
      .Type("x")
      .Then([&] {
        // The prompt line is back as it was, and the name typed so far with it.
        EXPECT_EQ(shop.Field(kPromptField).substr(0, kCustomerPrompt.size()), kCustomerPrompt);
      });
  shop.Run();
  EXPECT_EQ(shop.StoredConfig().LastInvoiceNumber, 12);
  EXPECT_EQ(shop.CheckFiles(), "");
}

TEST(ReceiptPrinter, AReceiptOnAFullDiskSaysTheDiskIsFull) {
  struct Case {
    const char* what;
    bool real_device;  // /dev/full: every write answers ENOSPC
    bool ready_first;  // the readiness test passes, the receipt's bytes then fail
  };
  const Case cases[] = {
      {"a file on a full disk, found by the readiness test", false, false},
      {"a file that fills the disk while the receipt prints", false, true},
      {"QMK_PRINTER=/dev/full", true, false},
  };
  for (const Case& c : cases) {
    if (c.real_device && !std::filesystem::exists("/dev/full")) continue;
    RegisterShop shop;
    SetUpShop(shop);
    std::unique_ptr<platform::Printer> device;
    if (c.real_device) {
      device = platform::MakePrinter("/dev/full");
      shop.UsePrinter(*device);
    } else {
      if (c.ready_first) {
        shop.printer().QueueStatus(platform::kStatusReady);
        shop.printer().QueueStatus(platform::kStatusReady);
      }
      shop.printer().SetStatus(platform::kStatusNotReady);
      shop.printer().SetTrouble(platform::JobTrouble::kDiskFull);
    }
    RingCashSale(shop);
    int bells = 0;
    shop.Then([&] {
          EXPECT_EQ(shop.Field(kPromptField), Pad(kDiskFull, 80)) << c.what;
          bells = shop.Bells();
        })
        .Type("x")
        .Then([&] {
          // Told once: the customer prompt follows, with no other message.
          EXPECT_EQ(shop.Field(kPromptField).substr(0, kCustomerPrompt.size()), kCustomerPrompt)
              << c.what;
          EXPECT_EQ(shop.Bells(), bells) << c.what;
        });
    shop.Run();
    EXPECT_EQ(shop.StoredConfig().LastInvoiceNumber, 12) << c.what;  // the sale is on file
  }
}

}  // namespace
}  // namespace qm::cash_register::testing
