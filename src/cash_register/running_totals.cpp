// UpdateRunningTotals: the sub-total, tax, total and cost total of the lines entered so far, in
// the single-precision arithmetic the register has always used for them.
#include <optional>
#include <string>

#include "cash_register/cash_register.h"
#include "cash_register/register_screen.h"
#include "records/config_record.h"
#include "records/money.h"
#include "records/text.h"

namespace qm::cash_register {

namespace {

// A whole number of cents held within the range the texts can ever show (NaN counts 0).
int64_t WholeCents(double cents) {
  if (!(cents == cents)) return 0;
  if (cents > 1e12) return 1'000'000'000'000;
  if (cents < -1e12) return -1'000'000'000'000;
  return static_cast<int64_t>(cents);
}

}  // namespace

float RegisterTaxRate(const shell::Program& p) {
  return static_cast<float>(records::TaxRateValue(p.config));
}

bool UpdateRunningTotals(shell::Program& p, Transaction& t, int n, float rate) {
  // The two sums, held in single precision: each addition is made in double from the
  // stored texts' values and its result kept as a float, as the register always summed them.
  float sum = 0;
  float cost = 0;
  for (int k = 1; k <= n && k <= kSaleLines; ++k) {
    const SaleLine& line = t.Line(k);
    sum = static_cast<float>(static_cast<double>(sum) + line.Value(SaleLine::lineAmount));
    cost = static_cast<float>(static_cast<double>(cost) +
                              line.Value(SaleLine::lineCost) * line.Value(SaleLine::lineQty));
  }

  // Cost and sub-total in cents; the tax as round(S x rate + 0.005), all in single
  // precision (the 0.005 makes a product at or just below a half cent round away from 0). The
  // nudge goes the product's way, so that a refund gives back the tax its sale charged: -6.00
  // at 0775 is -46.5 - 0.005 cents, -0.47.
  const int64_t cost_cents = WholeCents(records::RoundHalfEven(cost * 100.0f));
  const double sub_cents = records::RoundHalfEven(sum * 100.0f);
  const float product = static_cast<float>(sub_cents) * rate;
  const float tax_product = product + (product < 0 ? -0.005f : 0.005f);
  const int64_t s = WholeCents(sub_cents);
  const int64_t tax = WholeCents(records::RoundHalfEven(tax_product));

  // A sum too large for its field keeps the most digits the field can hold (AmountText); a sum
  // beyond even that is refused rather than shown and booked as a wrong number.
  const std::optional<std::string> cost_text = records::AmountText(cost_cents, 8);
  const std::optional<std::string> sub_text = records::AmountText(s, 8);
  const std::optional<std::string> tax_text = records::AmountText(tax, 8);
  const std::optional<std::string> total_text = records::AmountText(s + tax, 8);
  if (!cost_text || !sub_text || !tax_text || !total_text) return false;
  t.costTotal = *cost_text;
  t.subTotal = *sub_text;
  t.tax = *tax_text;
  t.total = *total_text;

  // The totals block.
  p.screen.PutField(t.subTotal, kSubTotalField);
  p.screen.PutField(t.tax, kTaxField);
  p.screen.PutField(t.total, kTotalField);
  // The cost total, unlabelled, in the Type row.
  p.console().Print(kCostTotalRow + 1, kCostTotalColumn + 1, t.costTotal);
  return true;
}

}  // namespace qm::cash_register
