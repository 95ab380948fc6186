// An amount of money typed by the clerk, taken only when it is wholly a number: "1,250.00" would
// be read as 1.00 (a number's value ends at its first foreign character), so it is asked again.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "register/transaction.h"
#include "shell/program.h"

namespace qm::cash {

// True when the text, blanks before and after it aside, is an optional sign, then digits with at
// most one decimal point among or around them, at least one digit in all.
bool WhollyANumber(std::string_view text);

// The amount of a paid-out or a payment on account, typed in line A's amount field: while it is
// not wholly a number, a beep and the field typed afresh. Returns the amount taken (also set on
// line A), or nothing when the clerk leaves with Esc or types an amount of 0 (the transaction is
// dropped, as for the first amount typed).
std::optional<std::string> AmountUntilWhollyANumber(shell::Program& p, Transaction& t,
                                                    std::string amount);

}  // namespace qm::cash
