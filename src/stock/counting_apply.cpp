// Applying the count (stock menu, option 4): after the owner's yes (and password, when one is
// set) and a backup, one store transaction sets the counted quantities, and on request 0 for
// the titles not counted, writes the inventory's value at cost as record 1's InventoryValue, and
// appends the applied count to QMKCOUNT.DAT: all of it on file, or none of it.
#include <optional>
#include <string>
#include <vector>

#include "configuration/owner_password.h"
#include "program_backups/program_backups.h"
#include "records/config_record.h"
#include "records/money.h"
#include "shell/one_change.h"
#include "shell/page_text.h"
#include "shell/program.h"
#include "shell/stored_config.h"
#include "stock/counting_page.h"
#include "stock/stock.h"

namespace qm::stock {

namespace {

// Leads the clerk through a fixed order of gates: a count that is not empty, a yes, the owner's
// consent, a backup, then the question about uncounted titles. Only after the last one does Apply
// run its transaction, filling an Applied that WhatChanged turns into the closing page. The
// configuration in memory is changed inside that transaction, so Apply keeps a copy and puts it
// back when the change does not reach the file.
const char* const kTitle = " APPLY THE COUNT TO THE INVENTORY";

void ShowCountSummary(shell::Program& program, const stock_counts::CountUnderWay& count) {
  ShowCountPage(program, kTitle);
  program.screen.PutField(" Titles counted: " + std::to_string(count.counted.size()) +
                              "   Copies counted: " + std::to_string(count.copies),
                          3);
  program.screen.PutField(" Each title counted takes its count as its quantity", 5);
  program.screen.PutField(" on hand. A backup of the shop is taken first.", 6);
}

struct Applied {
  stock_counts::AppliedCount count;
  std::optional<std::string> value_text;  // nothing: InventoryValue too large, left unchanged
};

// The one transaction; nothing when it is on file, otherwise why not in words.
std::optional<std::string> Apply(shell::Program& program, const stock_counts::CountUnderWay& count,
                                 bool uncounted_to_zero, Applied* applied) {
  stock_counts::CountFile file;
  if (file.Open(program.store.files()) != platform::IoStatus::kOk) {
    return std::string(stock_counts::kCountFileName) + " could not be opened";
  }
  // Copied before the change, because the steps below write the new InventoryValue into
  // program.config before it is known whether the transaction will hold.
  const records::ConfigRecord config = program.config;
  // One reading of the clock serves both texts, so the date and the time cannot fall on either
  // side of midnight.
  const platform::DateTime now = program.clock().Now();
  std::optional<std::string> failure;
  const shell::ChangeEnd end = shell::MakeChange(program, [&] {
    stock_counts::ApplyOutcome outcome =
        stock_counts::ApplyCount(program.store, file, count, uncounted_to_zero,
                                 platform::DateText(now), platform::TimeText(now));
    if (outcome.failure) {
      failure = outcome.failure;
      return false;
    }
    applied->count = std::move(outcome.applied);
    const size_t width = records::ConfigMemberOf(&records::ConfigRecord::InventoryValue).span.width;
    // A value too wide for the field does not fail the change: the quantities still go on file,
    // and the record is written with the InventoryValue it already had.
    applied->value_text = records::AmountText(applied->count.inventoryValueCents, width);
    if (applied->value_text) program.config.InventoryValue = *applied->value_text;
    if (!shell::WriteConfig(program)) {
      failure = std::string(records::kConfigFileName) + " could not be written";
      return false;
    }
    return true;
  });
  if (end == shell::ChangeEnd::kOnFile) return std::nullopt;
  // Reached for every end but kOnFile. Without this the program would go on with an InventoryValue
  // whose quantities were never kept, and a later write of the configuration would store it.
  program.config = config;
  // This sentence replaces a reason left by a step; the general words below serve only when no
  // reason was set at all.
  if (end == shell::ChangeEnd::kNotKept) failure = "the shop's files could not be saved";
  return failure.value_or("the count could not be applied");
}

std::vector<std::string> WhatChanged(const Applied& applied) {
  const stock_counts::AppliedCount& c = applied.count;
  std::vector<std::string> lines = {
      " The count is applied.",
      "",
      " Titles counted: " + std::to_string(c.titlesCounted),
      " Copies on hand before: " + std::to_string(c.copiesBefore) +
          "   now: " + std::to_string(c.copiesCounted),
  };
  if (c.uncountedToZero) {
    lines.push_back(" Titles not counted set to 0: " + std::to_string(c.titlesZeroed) + " (" +
                    std::to_string(c.copiesZeroed) + " copies)");
  } else {
    lines.emplace_back(" Titles not counted kept their quantity.");
  }
  lines.push_back(applied.value_text ? " InventoryValue is now " + *applied.value_text
                                     : " InventoryValue too large: left unchanged");
  return lines;
}

}  // namespace

void ApplyCount(shell::Program& program) {
  std::optional<stock_counts::CountUnderWay> count = ReadCountOrTell(program);
  if (!count) return;
  if (count->counted.empty()) {
    ShowCountNotice(program, kTitle,
                    shell::PageLines("No count under way: nothing to apply. Scan the shelves "
                                     "first (option 2)."),
                    /*bell=*/true);
    return;
  }
  ShowCountSummary(program, *count);
  // Anything but Y ends here, the 0 given for Esc included, before a password is asked or a backup
  // made.
  if (AskOnPromptLine(program, "  Apply the count to the inventory now?  (Y/N)") != 'Y') return;
  if (!configuration::OwnerAllows(program)) return;
  // The backup comes before the last question, so leaving at that question keeps the backup but
  // changes no stock.
  if (!program_backups::BackupBeforeChange(program, backup::Reason::kBeforeCount)) return;

  // Painted again so that the next question stands under the summary, whatever the password and
  // backup steps left on the screen.
  ShowCountSummary(program, *count);
  const char zero =
      AskOnPromptLine(program, "  Titles not counted: set their quantity to 0?  (Y/N)");
  // Unlike at the first question, N goes on: the count is applied and uncounted titles keep their
  // quantity. Any other answer cancels.
  if (zero != 'Y' && zero != 'N') return;

  Applied applied;
  if (const std::optional<std::string> failure = Apply(program, *count, zero == 'Y', &applied)) {
    ShowCountNotice(program, kTitle,
                    shell::PageLines("Count NOT applied: " + *failure + ". Nothing was changed."),
                    /*bell=*/true);
    return;
  }
  ShowCountNotice(program, kTitle, WhatChanged(applied), /*bell=*/false);
}

}  // namespace qm::stock
