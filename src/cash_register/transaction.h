// The transaction the cash register rings up: fourteen item lines and the amount texts that
// tendering, the receipt and the posting read.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "records/text.h"

namespace qm::cash_register {

// One item line A) to N): 85 characters, members at fixed positions.
//
//   offset  width  member      content
//        0     10  lineIsbn    the item's isbn (or what was typed and not confirmed)
//       10     50  lineTitle   the item's name
//       60      6  lineCost    the item's cost text
//       66      7  linePrice   a blank, then the sale price or the sell price text
//       73      1  saleMark    "*" when the sale price was used, else a blank
//       74      3  lineQty     quantity text, "1  " until the clerk changes it
//       77      8  lineAmount  extended amount, Money8
struct SaleLine {
  static constexpr size_t kLength = 85;
  static constexpr records::Span lineIsbn{0, 10};
  static constexpr records::Span lineTitle{10, 50};
  static constexpr records::Span lineCost{60, 6};
  static constexpr records::Span linePrice{66, 7};
  static constexpr records::Span saleMark{73, 1};
  static constexpr records::Span lineQty{74, 3};
  static constexpr records::Span lineAmount{77, 8};

  std::string text = std::string(kLength, ' ');

  std::string_view Get(records::Span member) const { return records::SpanText(text, member); }
  void Set(records::Span member, std::string_view value) { records::PutSpan(text, member, value); }
  // The value of a member's text.
  double Value(records::Span member) const { return records::TextValue(Get(member)); }
};

inline constexpr int kSaleLines = 14;

enum class TransactionKind { kSale, kPaidOut, kReceivedOnAccount };

struct Transaction {
  TransactionKind kind = TransactionKind::kSale;
  std::array<SaleLine, kSaleLines> lines;  // lines[0] is line A)
  // The invoice number this transaction will get, as a decimal text with one leading blank.
  std::string invoiceText;
  // Running totals of the sale (Money8), and the cost of the goods on the lines.
  std::string subTotal;
  std::string tax;
  std::string total;
  std::string costTotal;
  // Filled by tendering, or by a paid-out or received-on-account.
  std::string tenderType;
  std::string discount;
  std::string amountDue;
  std::string tendered;
  std::string change;
  std::string chargedAmount;
  // The item line being entered (1 to 14; 15 once all fourteen are filled).
  int currentLine = 1;

  SaleLine& Line(int n) { return lines.at(n - 1); }
  const SaleLine& Line(int n) const { return lines.at(n - 1); }

  // Back to an empty sale: every line blank, the amount texts and the tender type empty, the
  // current line 1, and the invoice text for the invoice after `last_invoice_number`.
  void Reset(int32_t last_invoice_number);
};

// Every line := 85 blanks.
void ClearSaleLines(Transaction& transaction);

// " " followed by the decimal number of the invoice after `last_invoice_number`.
std::string InvoiceText(int32_t last_invoice_number);

// The invoice number after `last`: last + 1, wrapping from the largest 32-bit number to the
// smallest instead of overflowing.
int32_t NextInvoiceNumber(int32_t last);

}  // namespace qm::cash_register
