// Delete with its confirmation, and Find by the leading part of a name.
#include <string>

#include "customers/customer_commands.h"
#include "customers/customer_display.h"
#include "customers/customer_file.h"
#include "records/customer_record.h"
#include "records/text.h"

namespace qm::customers {

void DeleteCustomer(shell::Program& p) {
  p.console().Bell();
  p.screen.PutField(std::string(16, ' ') + "Are You SURE You Want To Delete This Record? (Y) ",
                    kCommandLineField);
  if (p.keyboard().ReadKey().IsLetter('Y')) {
    StoreCustomerChange(p, /*flush=*/true, [&] {
      std::string key = records::CustomerKey(p.CustomerBuffer.record);
      p.status = p.store.DeleteRecord(records::CustomerIndex, records::kCustomerDataSlot, key);
      return ShowIfFailed(p);
    });
    // The first customer is shown next; with none left, "Empty file" and blank fields.
    static_cast<void>(FirstCustomer(p));  // its status is in p.status, shown next
    ShowIfFailed(p);
  }
  Repaint(p);
}

void FindCustomer(shell::Program& p) {
  std::string name(records::kCustomerNameWidth, ' ');
  if (p.HandoverName.empty() || p.HandoverName == "OK") {
    p.screen.ShowScreen(kCustomerScreen);
    p.screen.PutField(std::string(29, ' ') + "Enter  NAME  to FIND", kCommandLineField);
    // Esc and an empty entry search too: an empty name finds the first customer.
    p.screen.InputField(name, 1);
    name = records::UpperCase(name);
  } else {
    name = records::UpperCase(records::FitText(p.HandoverName, records::kCustomerNameWidth));
    p.HandoverName = "OK";
  }

  // The search key ends in a blank, below every suffix, so the exact search fails and leaves the
  // position just before the first customer at or after the name.
  if (FindCustomerKey(p, name) != store::StoreStatus::kOk &&
      NextCustomer(p) == store::StoreStatus::kEndOfFile) {
    static_cast<void>(LastCustomer(p));  // its status is in p.status
  }

  p.screen.ShowScreen(kCustomerScreen);
  FillCustomerList(p);
  ShowCurrentCustomer(p);
}

}  // namespace qm::customers
