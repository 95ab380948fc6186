// The register's shared screen helpers.
#include "cash_register/register_screen.h"

#include "platform/clock.h"
#include "platform/console.h"

namespace qm::cash_register {

namespace {
constexpr int kPromptRow = 24;  // the prompt line is the bottom row
}  // namespace

std::string Today(shell::Program& p) { return platform::DateText(p.clock().Now()); }

void MessageOnPromptLine(shell::Program& p, std::string_view message, bool bell) {
  const std::string before = p.console().RowText(kPromptRow);
  if (bell) p.console().Bell();
  p.screen.PutField(message, kPromptField);
  p.keyboard().ReadKey();
  p.screen.PutField(before, kPromptField);
}

std::string& CurrentCustomerName(shell::Program& p) { return p.CustomerFields.Field(1); }

}  // namespace qm::cash_register
