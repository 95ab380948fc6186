// A transaction dropped with Esc at any step leaves every file byte for byte as it was.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "register_shop.h"

namespace qm::cash_register::testing {
namespace {

const std::vector<std::string> kFiles = {"QMKCNFG.DAT", "QMKCUST.DAT",  "QMKCUST.KEY",
                                         "QMKINVN.DAT", "QMKINVN1.KEY", "QMKINVN2.KEY"};

// The file without the working fields the record store keeps in its headers: the current record
// of a data file and the node buffer number and position of a key file change with every lookup,
// even one that writes nothing.
std::string Stored(const RegisterShop& shop, const std::string& file) {
  std::string bytes = shop.FileBytes(file);
  if (file.ends_with(".KEY") && bytes.size() >= 59) {
    bytes.replace(12, 47, 47, '#');
  } else if (file != "QMKCNFG.DAT" && bytes.size() >= 16) {
    bytes.replace(13, 3, 3, '#');
  }
  return bytes;
}

struct AbandonCase {
  const char* name;
  std::vector<std::string> keys;
};

class AbandonTest : public ::testing::TestWithParam<AbandonCase> {};

TEST_P(AbandonTest, LeavesEveryFileUnchanged) {
  RegisterShop shop;
  shop.AddItem(LongWinter());
  shop.Run();  // start and close once, so the files are as the program leaves them
  std::map<std::string, std::string> before;
  for (const std::string& file : kFiles) before[file] = Stored(shop, file);

  for (const std::string& key : GetParam().keys) shop.Type(key);
  shop.Run();

  for (const std::string& file : kFiles) EXPECT_EQ(Stored(shop, file), before[file]) << file;
  EXPECT_TRUE(shop.Printed().empty());
}

const std::vector<std::string> kSale = {"CASH", "Enter", "Enter", kIsbn, "Enter", "Enter"};

std::vector<std::string> SaleThen(std::vector<std::string> more) {
  std::vector<std::string> keys = kSale;
  keys.insert(keys.end(), more.begin(), more.end());
  return keys;
}

INSTANTIATE_TEST_SUITE_P(
    EscAtEachStep, AbandonTest,
    ::testing::Values(
        AbandonCase{"ItemEntry", SaleThen({"Esc"})},
        AbandonCase{"TenderType", SaleThen({"F10", "Esc"})},
        AbandonCase{"Discount", SaleThen({"F10", "Enter", "Esc"})},
        AbandonCase{"Tendered", SaleThen({"F10", "Enter", "Enter", "Esc"})},
        AbandonCase{"FinalPrompt", SaleThen({"F10", "Enter", "Enter", "Enter", "Esc"})},
        AbandonCase{"FinalPromptAfterF1",
                    SaleThen({"F10", "Enter", "Enter", "Enter", "F1", "Esc"})},
        AbandonCase{"PaidOutDescription", {"=PO", "Enter", "Esc"}},
        AbandonCase{"PaidOutAmount", {"=PO", "Enter", "Rent", "Enter", "Esc"}},
        AbandonCase{"PaidOutFinalPrompt", {"=PO", "Enter", "Rent", "Enter", "50", "Enter", "Esc"}},
        AbandonCase{"AccountType", {"=RA", "Enter", "Jones", "Enter", "50", "Enter", "Esc"}},
        AbandonCase{"AccountFinalPrompt",
                    {"=RA", "Enter", "Jones", "Enter", "50", "Enter", "Enter", "Esc"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qm::cash_register::testing
