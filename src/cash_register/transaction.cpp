// The transaction of the cash register: resetting it between customers.
#include "cash_register/transaction.h"

#include <limits>

namespace qm::cash_register {

void ClearSaleLines(Transaction& transaction) {
  // Assigning, rather than overwriting in place, also brings each text back to exactly 85
  // characters, the length the fixed member positions count on.
  for (SaleLine& line : transaction.lines) line.text.assign(SaleLine::kLength, ' ');
}

int32_t NextInvoiceNumber(int32_t last) {
  // Tested before the addition because signed overflow is undefined: 2147483647 gives -2147483648.
  if (last == std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::min();
  return last + 1;
}

std::string InvoiceText(int32_t last_invoice_number) {
  return " " + std::to_string(NextInvoiceNumber(last_invoice_number));
}

void Transaction::Reset(int32_t last_invoice_number) {
  kind = TransactionKind::kSale;
  ClearSaleLines(*this);
  invoiceText = InvoiceText(last_invoice_number);
  // These become empty, not blank-filled like the lines.
  for (std::string* text : {&subTotal, &tax, &total, &costTotal, &tenderType, &discount, &amountDue,
                            &tendered, &change, &chargedAmount}) {
    text->clear();
  }
  currentLine = 1;
}

}  // namespace qm::cash_register
