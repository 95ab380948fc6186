// Options 4 to 7 of the utilities: walks over every customer or every item in key order.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "configuration/config_io.h"
#include "records/config_record.h"
#include "records/customer_record.h"
#include "records/inventory_record.h"
#include "records/inventory_value.h"
#include "records/money.h"
#include "records/text.h"
#include "shell/one_change.h"
#include "shell/program.h"
#include "shell/show_store_status.h"
#include "utilities/utilities.h"

namespace qm::utilities {

namespace {

using store::StoreStatus;

// Every record of the data slot in the order of the key slot, handed to `visit` in turn. An
// empty file (kEmptyFile) ends the walk at once and the end of the file (kEndOfFile) ends it
// normally; any other failure is shown and ends it, and so does a visit that answers false. True
// when every record was visited.
bool Walk(shell::Program& program, int key_slot, int data_slot,
          const std::function<bool(std::string& record)>& visit) {
  std::string key;
  std::string record;
  program.status = program.store.GetFirst(key_slot, data_slot, key, record);
  if (program.status == StoreStatus::kEmptyFile) return true;
  for (;;) {
    if (program.status != StoreStatus::kOk) {
      shell::ShowStoreStatus(program);
      return false;
    }
    if (!visit(record)) return false;
    program.status = program.store.GetNext(key_slot, data_slot, key, record);
    if (program.status == StoreStatus::kEndOfFile) return true;
  }
}

// Blanks one member of every record, rewriting each in place. The member is never a key member,
// so the indexes stay as they are. The whole walk is one change: a rewrite that fails, or a walk
// the store breaks off, is shown and leaves every record as it was.
void BlankEverywhere(shell::Program& program, int key_slot, int data_slot, records::Span member) {
  const shell::ChangeEnd end = shell::MakeChange(program, [&] {
    return Walk(program, key_slot, data_slot, [&](std::string& record) {
      records::PutSpan(record, member, std::string(member.width, ' '));
      program.status = program.store.UpdateRecord(data_slot, record);
      if (program.status == StoreStatus::kOk) return true;
      shell::ShowStoreStatus(program);
      return false;
    });
  });
  if (end == shell::ChangeEnd::kNotKept) shell::ShowStoreStatus(program);
}

}  // namespace

void ZeroCustomerTotals(shell::Program& program) {
  BlankEverywhere(program, records::CustomerIndex, records::kCustomerDataSlot,
                  records::CustomerSpan(&records::CustomerRecord::totalPurchases));
}

void ZeroQtyOnHand(shell::Program& program) {
  BlankEverywhere(program, records::IsbnIndex, records::kInventoryDataSlot,
                  records::ItemSpan(&records::InventoryRecord::qtyOnHand));
}

void ZeroQtySold(shell::Program& program) {
  BlankEverywhere(program, records::IsbnIndex, records::kInventoryDataSlot,
                  records::ItemSpan(&records::InventoryRecord::qtySold));
}

void ComputeInventoryValue(shell::Program& program) {
  records::InventoryValueSum sum;
  const bool complete =
      Walk(program, records::IsbnIndex, records::kInventoryDataSlot, [&](std::string& record) {
        sum.Add(record);
        return true;
      });
  const int64_t total = sum.cents();
  // A walk the store broke off (its message has been shown) gives no value of the inventory:
  // the stored one stays.
  if (!complete) return;

  const size_t width = records::ConfigMemberOf(&records::ConfigRecord::InventoryValue).span.width;
  const std::optional<std::string> text = records::AmountText(total, width);
  if (!text)
    configuration::TellOnBottomLine(program,
                                    " InventoryValue too large: left unchanged...Press Any Key");
  configuration::WriteConfigRecord(program, [&](records::ConfigRecord& c) {
    if (text) c.InventoryValue = *text;
  });
}

}  // namespace qm::utilities
