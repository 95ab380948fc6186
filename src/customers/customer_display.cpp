// Painting the current customer and the customer list on screen 4.
#include "customers/customer_display.h"

#include "customers/customer_file.h"
#include "records/customer_record.h"
#include "records/text.h"

namespace qm::customers {

std::string CustomerListLine(std::string_view record) {
  const std::string text = records::FitText(record, records::kCustomerRecordLength);
  const std::string_view r = text;
  std::string line;
  line.reserve(76);
  line += r.substr(0, 30);  // the name
  line += "  ";
  line += r.substr(31, 34);  // the first 34 characters of the street address
  line += "  ";
  line += r.substr(97, 3);  // phone exchange
  line += "-";
  line += r.substr(100, 4);  // phone line
  return line;
}

void WriteCustomerFields(shell::Program& p, int last) {
  for (int field = 1; field <= last; ++field) {
    p.screen.PutField(p.CustomerFields.Field(field), field);
  }
}

void ShowCurrentCustomer(shell::Program& p) {
  p.CustomerFields = records::UnpackCustomer(p.CustomerBuffer.record);
  WriteCustomerFields(p, records::kCustomerFieldCount);
}

void FillCustomerList(shell::Program& p) {
  if (!HasCurrentCustomer(p)) {
    for (int field = kFirstListField; field <= kLastListField; ++field) p.screen.ClearField(field);
    return;
  }
  // Remember the shown customer: its key is rebuilt from the record.
  const std::string shown_key = records::CustomerKey(p.CustomerBuffer.record);

  // The shown customer on the first row, then the ones after it, read with a walk of their own.
  std::string key = p.CustomerBuffer.key;
  std::string record = p.CustomerBuffer.record;
  for (int field = kFirstListField; field <= kLastListField; ++field) {
    p.screen.PutField(CustomerListLine(record), field);
    p.status = p.store.GetNext(records::CustomerIndex, records::kCustomerDataSlot, key, record);
    if (p.status != store::StoreStatus::kOk) {
      for (int rest = field + 1; rest <= kLastListField; ++rest) p.screen.ClearField(rest);
      break;
    }
  }

  // Back to the shown customer, so that it is the current record again.
  if (FindCustomerKey(p, shown_key) != store::StoreStatus::kOk) {
    static_cast<void>(FirstCustomer(p));  // its status is in p.status, shown next
    ShowIfFailed(p);
  }
}

void Repaint(shell::Program& p) {
  p.screen.ShowScreen(kCustomerScreen);
  ShowCurrentCustomer(p);
  FillCustomerList(p);
}

}  // namespace qm::customers
