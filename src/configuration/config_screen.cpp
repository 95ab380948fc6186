// Filling screen 6 from the shared configuration record.
#include "configuration/config_screen.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "configuration/config_io.h"
#include "records/money.h"
#include "records/text.h"
#include "shell/program.h"

namespace qm::configuration {

namespace {

using records::ConfigRecord;

// The widest margins the nine characters show: the text's first character is dropped, so a
// minus sign must stand in the second or later.
constexpr double kHighestMargin = 99'999'999;
constexpr double kLowestMargin = -9'999'999;

// Amounts up to this many cents can be multiplied by 1000 and subtracted without overflow.
constexpr int64_t kLargestExactCents = 1'000'000'000'000'000;

}  // namespace

const std::array<TotalRow, kTotalRowCount> kTotalRows = {{
    records::kTotalSales,
    records::kCostOfSales,
    {},  // gross margin percentage, computed when shown
    records::kSalesTax,
    records::kDiscounts,
    records::kChargedSales,
    records::kReceivedOnAccount,
    records::kPaidOuts,
    records::kCashCollected,
    records::kChecksCollected,
    records::kBankCardsCollected,
    records::kCashInDrawer,
}};

double GrossMargin(std::string_view sales, std::string_view cost) {
  // In whole cents, so that the one rounding sees the exact quotient: (S - C) x 1000 / S tenths of
  // a per cent, to the nearest, a half to the even neighbour.
  const int64_t s = records::Cents(records::TextValue(sales));
  const int64_t c = records::Cents(records::TextValue(cost));
  if (s <= 0) return 0;
  // Texts no till can post (an exponent typed in a correction) are beyond whole-cent arithmetic.
  if (s > kLargestExactCents || c > kLargestExactCents || c < -kLargestExactCents) {
    return records::RoundHalfEven(static_cast<double>(s - c) / static_cast<double>(s) * 1000);
  }
  const int64_t numerator = (s - c) * 1000;
  int64_t quotient = numerator / s;
  int64_t remainder = numerator % s;
  if (remainder < 0) {  // floor division, so that the remainder is 0 <= r < s
    --quotient;
    remainder += s;
  }
  if (2 * remainder > s || (2 * remainder == s && quotient % 2 != 0)) ++quotient;
  return static_cast<double>(quotient);
}

std::string GrossMarginText(double margin) {
  if (std::isnan(margin)) margin = 0;
  if (margin > kHighestMargin) margin = kHighestMargin;
  if (margin < kLowestMargin) margin = kLowestMargin;
  const auto whole = static_cast<int64_t>(margin);
  const std::string digits = std::to_string(whole < 0 ? -whole : whole);
  // A blank stands where a minus sign would, so the text is never wider than nine characters.
  const std::string signed_text = (whole < 0 ? "-" : " ") + digits;
  const std::string text = std::string(9 - signed_text.size(), ' ') + signed_text;
  return text.substr(1, 7) + "." + text.substr(8, 1);
}

void ShowParticulars(shell::Program& program) {
  const ConfigRecord& config = program.config;
  screen::ScreenEngine& screen = program.screen;
  screen.PutField(config.BusinessName, kBusinessNameField);
  screen.PutField(config.Address, kAddressField);
  screen.PutField(kHiddenPassword, kPasswordField);
  screen.PutField(config.City, kCityField);
  screen.PutField(config.State, kStateField);
  screen.PutField(config.Zip, kZipField);
  screen.PutField(config.Phone, kPhoneField);
  screen.PutField(config.TaxRate, kTaxRateField);
  screen.PutField(TodayText(program), kTodayField);
  screen.PutField(config.BusinessDate, kBusinessDateField);
}

void FillConfigScreen(shell::Program& program) {
  const ConfigRecord& config = program.config;
  screen::ScreenEngine& screen = program.screen;
  ShowParticulars(program);
  screen.PutField(config.InventoryValue, kInventoryValueField);

  // The gross margin of each column comes from its total sales and cost of sales.
  const TotalRow& sales = kTotalRows[0];
  const TotalRow& cost = kTotalRows[1];
  const std::string margins[] = {
      GrossMarginText(GrossMargin(config.*sales.daily, config.*cost.daily)),
      GrossMarginText(GrossMargin(config.*sales.monthly, config.*cost.monthly)),
      GrossMarginText(GrossMargin(config.*sales.yearly, config.*cost.yearly)),
  };
  for (int row = 1; row <= kTotalRowCount; ++row) {
    const TotalRow& members = kTotalRows[row - 1];
    const ConfigText columns[] = {members.daily, members.monthly, members.yearly};
    const int fields[] = {DailyField(row), MonthlyField(row), YearlyField(row)};
    for (int column = 0; column < 3; ++column) {
      if (row == kGrossMarginRow) {
        screen.PutField(margins[column], fields[column]);
      } else if (columns[column] != nullptr) {
        screen.PutField(config.*columns[column], fields[column]);
      } else {
        screen.PutField("  ", fields[column]);
      }
    }
  }
}

}  // namespace qm::configuration
