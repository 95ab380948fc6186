// The closing tests' shop.
#include "closing_shop.h"

#include <gtest/gtest.h>

#include <utility>

#include "closing/closing.h"
#include "configuration/configuration.h"
#include "records/customer_record.h"
#include "records/inventory_record.h"
#include "records/text.h"
#include "shop_store.h"
#include "store/record_store.h"

namespace qm::closing::testing {

using records::CustomerIndex;
using records::IsbnIndex;
using records::kCustomerDataSlot;
using records::kInventoryDataSlot;
using records::NameIndex;
using store::StoreStatus;

// Builds the shop the closing tests run against and the file wrapper that counts syncs and injects
// one read failure. A test edits the configuration record in memory and stores it explicitly,
// while reading it back goes to the file, so the two can differ after a run. Items and customers
// are packed into records and added through the store with their index keys. Queued checks are
// counted when added and again when run, and the destructor compares the counts. The wrapper puts
// its own object around each file it opens, and those objects report back to it by file name.
ClosingShop::ClosingShop() {
  // The start-up steps under test, whatever the harness's table holds.
  activities().first_set_up = configuration::BusinessConfiguration;
  activities().closing_check = ClosingCheck;
  // Unpacking a record of blanks leaves the members not set below, the sales totals among them,
  // blank.
  config_ = records::UnpackConfig(std::string(records::kConfigRecordLength, ' '));
  config_.Password = "";
  config_.BusinessName = "Quill Books";
  config_.Address = "12 Market Street";
  config_.City = "Riverton";
  config_.State = "OR";
  config_.Zip = "97000";
  config_.Phone = "503-555-0100";
  config_.TaxRate = "0775";
  config_.InventoryValue = "  1234.56";
  // Today's date keeps the closing check quiet, so tests on other subjects need no key to get past
  // a warning.
  config_.BusinessDate = kTodayYymmdd;
  config_.LastInvoiceNumber = 41;
  StoreConfig();
}

ClosingShop::~ClosingShop() {
  // Expectations inside a check that never ran cannot fail by themselves; the unequal counts fail
  // the test instead.
  EXPECT_EQ(checks_run_, checks_added_) << "a check was never reached";
}

// Changes made through config() reach the file only through this call, so it has to come before
// Run.
void ClosingShop::StoreConfig() { WriteFile(records::kConfigFileName, PackConfig(config_)); }

records::ConfigRecord ClosingShop::StoredConfig() const {
  return records::UnpackConfig(FileBytes(records::kConfigFileName));
}

void ClosingShop::StoreDistinctTotals() {
  // Each money member holds the amount of its place in the record (1.01, 2.02, ...), written
  // in its own form, so a test can tell every member from every other.
  int place = 0;
  // Text members are skipped without using up a place, so the third money member gets 3.03
  // whatever text lies between.
  for (const records::ConfigMember& member : records::kConfigLayout) {
    if (member.form == records::ConfigForm::kText) continue;
    ++place;
    // Blanked first because AddToTotal adds to what the member already holds.
    config_.*member.member = std::string(member.span.width, ' ');
    EXPECT_TRUE(records::AddToTotal(config_, member.member, place * 1.01));
  }
  StoreConfig();
}

void ClosingShop::AddItem(const Item& item) {
  harness::ShopStore files(this->files());
  records::ItemFields fields = records::ItemFields::Blank();
  fields.Field(1) = item.isbn;
  fields.Field(2) = "Title of " + item.isbn;
  fields.Field(3) = "An Author";
  fields.Field(6) = item.cost;
  fields.Field(7) = "19.95";
  fields.Field(9) = "a note";
  fields.Field(10) = item.qtyOnHand;
  fields.Field(11) = "2";
  fields.Field(12) = item.qtySold;
  fields.Field(13) = "03-01-24";
  // Fields count from 1 but the width table from 0, hence i - 1.
  for (int i = 1; i <= records::kItemFieldCount; ++i) {
    fields.Field(i) = records::FitText(fields.Field(i), records::kItemFieldWidths[i - 1]);
  }
  records::PackedItem packed = records::PackItem(fields);
  std::string key = packed.nameKey;
  std::string record = packed.record;
  // A failed ASSERT returns from this helper only; the calling test goes on.
  ASSERT_EQ(files.store().AddRecord(NameIndex, kInventoryDataSlot, key, record), StoreStatus::kOk);
  key = packed.isbnKey;
  // AddKey is given the data slot and a key but no record, so it has to follow the AddRecord that
  // put the item there.
  ASSERT_EQ(files.store().AddKey(IsbnIndex, kInventoryDataSlot, key), StoreStatus::kOk);
}

void ClosingShop::AddCustomer(const std::string& name, const std::string& total_purchases) {
  harness::ShopStore files(this->files());
  records::CustomerFields fields = records::CustomerFields::Blank();
  const char* texts[] = {"",    "1 Elm Road", "Riverton", "OR", "97000",    "1234",   "503",
                         "555", "0100",       "note",     "",   "03-02-24", "  12.50"};
  // Places 1 and 11 are empty here and are filled from the arguments after the loop.
  for (int i = 1; i <= records::kCustomerFieldCount; ++i) {
    fields.Field(i) = records::FitText(texts[i - 1], records::kCustomerFieldWidths[i - 1]);
  }
  fields.Field(1) = records::FitText(name, 30);
  fields.Field(11) = records::FitText(total_purchases, 8);
  records::PackedCustomer packed = records::PackCustomer(fields);
  // Each pass stores the record, fails the test or moves to another suffix, so the loop ends even
  // when the suffixes run out.
  for (;;) {  // a name already there takes the next free suffix
    std::string key = packed.key;
    std::string record = packed.record;
    const StoreStatus status =
        files.store().AddRecord(CustomerIndex, kCustomerDataSlot, key, record);
    if (status == StoreStatus::kOk) return;
    ASSERT_EQ(status, StoreStatus::kKeyExists);
    ASSERT_TRUE(records::AdvanceCustomerSuffix(packed));
  }
}

ClosingShop& ClosingShop::Then(std::function<void()> check) {
  ++checks_added_;
  harness::Shop::Then([this, check = std::move(check)] {
    // Counted before the call, so a check that stops early at a failed ASSERT still counts as
    // reached.
    ++checks_run_;
    check();
  });
  return *this;
}

std::vector<std::string> ClosingShop::PrintedLines() const {
  std::vector<std::string> lines;
  const std::string& bytes = Printed();
  size_t start = 0;
  // An empty line is kept: "A", CR LF, CR LF, "B" gives "A", "" and "B".
  for (size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(bytes.substr(start, end - start));
  }
  if (start < bytes.size()) lines.push_back(bytes.substr(start));
  return lines;
}

// Holds a reference to its WatchedFiles, which must therefore outlive every file it hands out.
class WatchedFiles::File : public platform::File {
 public:
  File(std::unique_ptr<platform::File> inner, std::string name, WatchedFiles& owner)
      : inner_(std::move(inner)), name_(std::move(name)), owner_(owner) {}

  platform::IoStatus ReadAt(uint64_t offset, void* buffer, size_t n, size_t* got) override {
    // Disarms itself before failing, so just one read fails and the next reaches the inner file.
    if (Watched() && owner_.written_) {
      owner_.failing_read_.clear();
      owner_.written_ = false;
      return platform::IoStatus::kError;
    }
    return inner_->ReadAt(offset, buffer, n, got);
  }
  platform::IoStatus WriteAt(uint64_t offset, const void* buffer, size_t n) override {
    const platform::IoStatus io = inner_->WriteAt(offset, buffer, n);
    // Only a successful write counts; after a failed one, reads still pass through.
    if (Watched() && io == platform::IoStatus::kOk) owner_.written_ = true;
    return io;
  }
  platform::IoStatus Size(uint64_t* size) override { return inner_->Size(size); }
  platform::IoStatus Sync() override {
    // Counted before the inner call, so a sync that fails is included.
    ++owner_.syncs_[name_];
    return inner_->Sync();
  }
  platform::IoStatus Truncate(uint64_t size) override { return inner_->Truncate(size); }

 private:
  bool Watched() const { return owner_.failing_read_ == name_; }

  std::unique_ptr<platform::File> inner_;
  std::string name_;
  WatchedFiles& owner_;
};

// The caller's Create or Open has already run as the io argument, so on kOk *file holds the real
// file, which is wrapped and put back in place.
platform::IoStatus WatchedFiles::Watch(const std::string& name, platform::IoStatus io,
                                       std::unique_ptr<platform::File>* file) {
  if (io == platform::IoStatus::kOk) *file = std::make_unique<File>(std::move(*file), name, *this);
  return io;
}

platform::IoStatus WatchedFiles::Create(const std::string& name,
                                        std::unique_ptr<platform::File>* file) {
  return Watch(name, target_.Create(name, file), file);
}

platform::IoStatus WatchedFiles::Open(const std::string& name,
                                      std::unique_ptr<platform::File>* file) {
  return Watch(name, target_.Open(name, file), file);
}

// Uses find because operator[] would insert an entry, which a const method cannot do; a file never
// synced gives 0.
int WatchedFiles::Syncs(const std::string& name) const {
  auto found = syncs_.find(name);
  return found == syncs_.end() ? 0 : found->second;
}

}  // namespace qm::closing::testing
