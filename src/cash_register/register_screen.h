// Screen 2, the cash register invoice: its field numbers, the prompt line, and the messages the
// register shows there.
#pragma once

#include <string>
#include <string_view>

#include "shell/program.h"

namespace qm::cash_register {

inline constexpr int kInvoiceScreen = 2;

// Item line n (1 to 14) has six fields.
constexpr int IsbnField(int n) { return n; }
constexpr int TitleField(int n) { return 14 + n; }
constexpr int MarkField(int n) { return 28 + n; }
constexpr int PriceField(int n) { return 42 + n; }
constexpr int QtyField(int n) { return 56 + n; }
constexpr int AmountField(int n) { return 70 + n; }

inline constexpr int kSubTotalField = 85;
inline constexpr int kTaxField = 86;
inline constexpr int kTotalField = 87;
inline constexpr int kTypeField = 88;
inline constexpr int kDiscountField = 89;
inline constexpr int kAmountDueField = 90;
inline constexpr int kTenderedField = 91;
inline constexpr int kChangeField = 92;
inline constexpr int kPromptField = 93;
inline constexpr int kInvoiceField = 94;
inline constexpr int kCustomerField = 95;
inline constexpr int kDateField = 96;

// The cost total stands in the blank stretch of the Type row: row 20, column 37, from 0.
inline constexpr int kCostTotalRow = 20;
inline constexpr int kCostTotalColumn = 37;

// The prompt line during item entry.
inline constexpr std::string_view kItemPrompt =
    "         Enter Items by ISBN #     [F10] to Finalize      [ESC] to quit";

// Today as MM-DD-YYYY.
std::string Today(shell::Program& p);

// Shows the message on the prompt line and waits for any key, then puts back what the prompt
// line showed before. With `bell` the console bell sounds first.
void MessageOnPromptLine(shell::Program& p, std::string_view message, bool bell = false);

// The text of the current customer name (field 1 of the customer's edit texts): empty until a
// customer is chosen.
std::string& CurrentCustomerName(shell::Program& p);

}  // namespace qm::cash_register
