// The register tests' shop.
#include "register_shop.h"

#include <gtest/gtest.h>

#include "records/text.h"
#include "shop_store.h"
#include "store/record_store.h"

namespace qm::cash_register::testing {

using records::CustomerIndex;
using records::IsbnIndex;
using records::kCustomerDataSlot;
using records::kInventoryDataSlot;
using records::NameIndex;
using store::StoreStatus;

RegisterShop::RegisterShop(bool reserved_customers) {
  // Unpacking a record of blanks leaves every total not set below blank, which the register counts
  // as zero when it posts.
  config_ = records::UnpackConfig(std::string(records::kConfigRecordLength, ' '));
  config_.Password = "";
  config_.BusinessName = "Quill Books";
  config_.Address = "12 Market Street";
  config_.City = "Riverton";
  config_.State = "OR";
  config_.Zip = "97000";
  config_.Phone = "(503) 555-0100";
  // Read as 7.75%: a sale of 12.95 is taxed 1.0036, posted as 1.00.
  config_.TaxRate = "0775";
  // The first sale of a run therefore gets invoice 12.
  config_.LastInvoiceNumber = 11;
  StoreConfig();
  if (reserved_customers) {
    AddCustomer(records::kCashCustomerName);
    AddCustomer(records::kPaidOutCustomerName);
    AddCustomer(records::kReceivedOnAccountCustomerName);
  }
  AddCustomer("Smith, Anna", "  100.00");
}

RegisterShop::~RegisterShop() {
  // A script that ends early, or a shop that is never run, would otherwise pass without its
  // checks. The comparison happens when the shop is destroyed, so it needs no call from the test.
  EXPECT_EQ(checks_run_, checks_added_) << "a check was never reached";
}

RegisterShop& RegisterShop::Then(std::function<void()> check) {
  ++checks_added_;
  // The wrapper captures this, so the shop must stay where it is until the run is over. The check
  // is counted before it is called, so one that leaves early through a failed ASSERT still counts
  // as reached.
  harness::Shop::Then([this, check = std::move(check)] {
    ++checks_run_;
    check();
  });
  return *this;
}

void RegisterShop::StoreConfig() { WriteFile(records::kConfigFileName, PackConfig(config_)); }

void RegisterShop::AddCustomer(const std::string& name, const std::string& total_purchases) {
  harness::ShopStore files(this->files());
  // Unpacking and packing again yields the index key along with the record text.
  records::PackedCustomer packed =
      records::PackCustomer(records::UnpackCustomer(CustomerRecordOf(name, total_purchases)));
  // Names may repeat: when the key is taken, the suffix is advanced and the record tried again.
  // Any other status fails the test and leaves this function, but the caller goes on.
  for (;;) {
    // Fresh copies for each try keep packed intact for AdvanceCustomerSuffix.
    std::string key = packed.key;
    std::string record = packed.record;
    const StoreStatus status =
        files.store().AddRecord(CustomerIndex, kCustomerDataSlot, key, record);
    if (status == StoreStatus::kOk) return;
    ASSERT_EQ(status, StoreStatus::kKeyExists);
    ASSERT_TRUE(records::AdvanceCustomerSuffix(packed));
  }
}

// The record is stored once, under its name key, and the ISBN key is then added to it. As in
// AddCustomer, a name already on file gets the next suffix.
void RegisterShop::AddItem(const Item& item) {
  harness::ShopStore files(this->files());
  records::ItemFields fields = records::UnpackItem(ItemRecord(item));
  records::PackedItem packed = records::PackItem(fields);
  for (;;) {
    std::string key = packed.nameKey;
    std::string record = packed.record;
    const StoreStatus status = files.store().AddRecord(NameIndex, kInventoryDataSlot, key, record);
    if (status == StoreStatus::kOk) break;
    ASSERT_EQ(status, StoreStatus::kKeyExists);
    ASSERT_TRUE(records::AdvanceItemSuffix(packed));
  }
  std::string key = packed.isbnKey;
  // AddKey is given neither a record nor a position, so it depends on the AddRecord just before it
  // in the same store. There is no suffix to advance here: any status but kOk fails the test, with
  // the record already stored under its name.
  ASSERT_EQ(files.store().AddKey(IsbnIndex, kInventoryDataSlot, key), StoreStatus::kOk);
}

records::ConfigRecord RegisterShop::StoredConfig() const {
  // Read from the file and not from config_, so it shows what the run really saved.
  return records::UnpackConfig(FileBytes(records::kConfigFileName));
}

std::string RegisterShop::StoredItem(const std::string& isbn) {
  return Stored().Find(IsbnIndex, kInventoryDataSlot, records::IsbnKey(isbn)).value_or("");
}

std::string RegisterShop::StoredCustomer(const std::string& name) {
  // The key must be built exactly as it was stored: "Smith, Anna" becomes "SMITH, ANNA", 19 blanks
  // and "~", the suffix of the first customer with that name.
  std::string key = records::UpperCase(records::FitText(name, 30)) + "~";
  return Stored().Find(CustomerIndex, kCustomerDataSlot, key).value_or("");
}

std::vector<std::string> RegisterShop::PrintedLines() const {
  std::vector<std::string> lines;
  const std::string& bytes = Printed();
  size_t start = 0;
  for (;;) {
    const size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) break;
    lines.push_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  // Bytes that end in CR LF leave start at the end, so no extra empty line is added. "A", CR LF,
  // CR LF, "B" gives three lines: "A", an empty one and "B".
  if (start < bytes.size()) lines.push_back(bytes.substr(start));
  return lines;
}

std::string ItemRecord(const Item& item) {
  // Fields not set below stay blank. The numbers are positions in the record, so a wrong one would
  // put a value into another member without any error.
  records::ItemFields fields = records::ItemFields::Blank();
  fields.Field(1) = item.isbn;
  fields.Field(2) = item.name;
  fields.Field(6) = item.cost;
  fields.Field(7) = item.sellPrice;
  fields.Field(8) = item.salePrice;
  fields.Field(10) = item.qtyOnHand;
  fields.Field(12) = item.qtySold;
  return records::PackItem(fields).record;
}

std::string CustomerRecordOf(const std::string& name, const std::string& total_purchases) {
  records::CustomerFields fields = records::CustomerFields::Blank();
  fields.Field(1) = name;
  fields.Field(2) = "1 Elm Road";
  fields.Field(11) = total_purchases;
  return records::PackCustomer(fields).record;
}

// The members left out take Item's defaults: no sale price, five on hand, none sold.
Item LongWinter() { return {kIsbn, "The Long Winter", "8.00", "12.95"}; }

void ChooseCash(harness::Shop& shop) { shop.Type("CASH", "Enter", "Enter"); }

void RingItem(harness::Shop& shop, const std::string& isbn, const std::string& quantity) {
  shop.Type(isbn, "Enter");
  if (!quantity.empty()) shop.Type(quantity);
  shop.Type("Enter");
}

// The member's blanks are kept, so expected values need the full width, such as "    4" for a
// quantity.
std::string ItemMember(const std::string& record, std::string records::InventoryRecord::*m) {
  return std::string(records::SpanText(record, records::ItemSpan(m)));
}

std::string CustomerMember(const std::string& record, std::string records::CustomerRecord::*m) {
  return std::string(records::SpanText(record, records::CustomerSpan(m)));
}

std::string Name30(const std::string& name) { return records::FitText(name, 30); }

std::string Trim(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  // Without this return, a blank or empty text would make substr start past the end and throw.
  if (first == std::string_view::npos) return "";
  const size_t last = text.find_last_not_of(' ');
  // For "  a b " first is 2 and last is 4, so three characters remain and the inner blank is kept.
  return std::string(text.substr(first, last - first + 1));
}

}  // namespace qm::cash_register::testing
