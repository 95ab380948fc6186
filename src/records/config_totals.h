// The totals of the configuration record by what they count, each with its Daily, Monthly and
// Yearly member: the one table the totals screen shows by row and the postings add to.
#pragma once

#include <array>
#include <string>

#include "records/config_record.h"

namespace qm::records {

// A member of the configuration record; nullptr where a total has none.
using ConfigText = std::string ConfigRecord::*;

// The members of one total. A posting adds to a period's member with `total.*period`.
struct TotalMembers {
  ConfigText daily = nullptr;
  ConfigText monthly = nullptr;
  ConfigText yearly = nullptr;
};

// The periods of a total, for a loop over all three or over the Monthly and Yearly members.
using TotalPeriod = ConfigText TotalMembers::*;
inline constexpr TotalPeriod kDailyTotal = &TotalMembers::daily;
inline constexpr TotalPeriod kMonthlyTotal = &TotalMembers::monthly;
inline constexpr TotalPeriod kYearlyTotal = &TotalMembers::yearly;
inline constexpr std::array<TotalPeriod, 3> kTotalPeriods = {kDailyTotal, kMonthlyTotal,
                                                             kYearlyTotal};

inline constexpr TotalMembers kTotalSales = {&ConfigRecord::DailyTotalSales,
                                             &ConfigRecord::MonthlyTotalSales,
                                             &ConfigRecord::YearlyTotalSales};
inline constexpr TotalMembers kCostOfSales = {&ConfigRecord::DailyCostOfSales,
                                              &ConfigRecord::MonthlyCostOfSales,
                                              &ConfigRecord::YearlyCostOfSales};
inline constexpr TotalMembers kSalesTax = {
    &ConfigRecord::DailySalesTax, &ConfigRecord::MonthlySalesTax, &ConfigRecord::YearlySalesTax};
inline constexpr TotalMembers kDiscounts = {
    &ConfigRecord::DailyDiscounts, &ConfigRecord::MonthlyDiscounts, &ConfigRecord::YearlyDiscounts};
inline constexpr TotalMembers kChargedSales = {&ConfigRecord::DailyChargedSales,
                                               &ConfigRecord::MonthlyChargedSales,
                                               &ConfigRecord::YearlyChargedSales};
inline constexpr TotalMembers kReceivedOnAccount = {&ConfigRecord::DailyReceivedOnAccount,
                                                    &ConfigRecord::MonthlyReceivedOnAccount,
                                                    &ConfigRecord::YearlyReceivedOnAccount};
inline constexpr TotalMembers kPaidOuts = {
    &ConfigRecord::DailyPaidOuts, &ConfigRecord::MonthlyPaidOuts, &ConfigRecord::YearlyPaidOuts};
inline constexpr TotalMembers kCashCollected = {&ConfigRecord::DailyCashCollected,
                                                &ConfigRecord::MonthlyCashCollected,
                                                &ConfigRecord::YearlyCashCollected};
inline constexpr TotalMembers kChecksCollected = {&ConfigRecord::DailyChecksCollected,
                                                  &ConfigRecord::MonthlyChecksCollected,
                                                  &ConfigRecord::YearlyChecksCollected};
inline constexpr TotalMembers kBankCardsCollected = {&ConfigRecord::DailyBankCardsCollected,
                                                     &ConfigRecord::MonthlyBankCardsCollected,
                                                     &ConfigRecord::YearlyBankCardsCollected};
// The cash in the drawer is counted for the day only.
inline constexpr TotalMembers kCashInDrawer = {&ConfigRecord::DailyCashInDrawer, nullptr, nullptr};

}  // namespace qm::records
