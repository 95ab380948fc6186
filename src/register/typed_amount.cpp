// The amount of a paid-out or a payment on account, asked until it is wholly a number.
#include "register/typed_amount.h"

#include "platform/keys.h"
#include "records/text.h"
#include "register/register_screen.h"
#include "shell/screen/screen_engine.h"

namespace qm::cash {

bool WhollyANumber(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return false;
  // At least one character is not a blank here, so the cut text is never empty and front() below
  // has something to read.
  text = text.substr(first, text.find_last_not_of(' ') - first + 1);
  if (text.front() == '-' || text.front() == '+') text.remove_prefix(1);
  int digits = 0;
  int points = 0;
  for (const char c : text) {
    if (c >= '0' && c <= '9') {
      ++digits;
    } else if (c == '.') {
      ++points;
    } else {
      return false;
    }
  }
  // A lone "." or "-" has no digit and "1.2.3" has two points, so both are refused; "5." and ".5"
  // pass.
  return digits > 0 && points <= 1;
}

std::optional<std::string> AmountUntilWhollyANumber(shell::Program& p, Transaction& t,
                                                    std::string amount) {
  constexpr int kFirstLine = 1;
  while (!WhollyANumber(amount)) {
    p.console().Bell();
    amount.assign(amount.size(), ' ');
    if (p.screen.InputField(amount, AmountField(kFirstLine)) == platform::key::kEsc) {
      return std::nullopt;
    }
    // Tested before the loop looks at the text again: "0.00" leaves here, while "1,250.00" has the
    // value 1 and is asked for once more.
    if (records::TextValue(amount) == 0) return std::nullopt;
  }
  t.Line(kFirstLine).Set(SaleLine::lineAmount, amount);
  return amount;
}

}  // namespace qm::cash
