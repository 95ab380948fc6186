// The owner's report in figures: the sales journal's entries of a period summed by day, month,
// tender and hour, the titles, authors and suppliers ranked by what sold, the stock valued, and
// the house accounts. Every amount is a whole number of cents, summed from the journal's own
// cents, so that the figures are exact against it.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "journal/sales_journal.h"

namespace qm::report {

// The days of the report, both included, as YYYY-MM-DD; either may be left open.
struct Period {
  std::optional<std::string> from;
  std::optional<std::string> to;
  bool Holds(std::string_view iso_day) const {
    return (!from || iso_day >= *from) && (!to || iso_day <= *to);
  }
};

// What a day (or a month) of the register adds up to, member by member as the posting adds the
// Daily totals of record 1 (and so as F6 shows them for a day whose totals were cleared before
// it began):
//   sales, copies        the sales posted and the quantities of their lines
//   total_sales          the sales' sub-totals (before discount and tax): "Total Sales"
//   discounts, sales_tax, cost_of_sales, charged_sales   the sales' own amounts
//   amount_due           the sales' amounts due (sub-total less discount plus tax)
//   paid_outs            the paid-outs' amounts
//   received_on_account  the payments received on account
//   cash, checks, bank_cards   collected: a cash sale its amount due; a check or bank card sale
//                        the whole amount tendered, its change out of the cash; a payment on
//                        account its amount under its own tender; a charge nothing
//   cash_in_drawer       the amounts due of the sales not charged, plus the payments on account,
//                        less the paid-outs
struct Totals {
  int64_t sales = 0;
  int64_t copies = 0;
  int64_t paid_out_count = 0;
  int64_t received_count = 0;
  int64_t total_sales = 0;
  int64_t discounts = 0;
  int64_t sales_tax = 0;
  int64_t cost_of_sales = 0;
  int64_t charged_sales = 0;
  int64_t amount_due = 0;
  int64_t paid_outs = 0;
  int64_t received_on_account = 0;
  int64_t cash = 0;
  int64_t checks = 0;
  int64_t bank_cards = 0;
  int64_t cash_in_drawer = 0;
  void Add(const journal::JournalEntry& entry);
  bool operator==(const Totals&) const = default;
};

// What one title, author or supplier sold in the period, and its stock on file now.
struct Seller {
  std::string name;
  int64_t copies = 0;
  int64_t amount = 0;      // the lines' amounts
  int64_t on_hand = 0;     // copies on hand now (negative counts included)
  int64_t stock_cost = 0;  // on hand at cost
};

// A title with stock that did not sell in the period.
struct Unsold {
  std::string isbn;
  std::string title;
  int64_t on_hand = 0;
  int64_t value_at_cost = 0;
  std::string last_sale;  // the item's last sale date as stored (MM/DD/YY), blank if never
};

// A title at or below its re-order level.
struct ToReorder {
  std::string isbn;
  std::string title;
  int64_t on_hand = 0;
  int64_t reorder_level = 0;
};

struct Account {
  std::string name;
  int64_t charges = 0;  // the charged amounts of its CHARGE sales
  int64_t charge_count = 0;
  int64_t payments = 0;  // the payments received on account in its name
  int64_t payment_count = 0;
  int64_t Balance() const { return charges - payments; }
};

struct TenderFigures {
  std::string tender;
  int64_t count = 0;
  int64_t amount = 0;  // the sales' amounts due (a payment on account is counted apart)
};

struct Stock {
  int64_t titles = 0;           // items on file
  int64_t titles_in_stock = 0;  // with more than none on hand
  int64_t on_hand = 0;          // copies, as the items hold them now
  int64_t value_at_cost = 0;    // on hand times cost, item by item, as F9 option 7 sums it
  int64_t value_at_price = 0;   // on hand times sell price
  // Turnover, the copies sold in the period over the average stock, in hundredths. The files
  // hold the stock of now and the sales, nothing of the stock of earlier days, so the stock is
  // estimated: at the period's end, the copies on hand now (none when negative) plus those sold
  // after it; at its start, that plus the copies sold in it (deliveries in the period are not
  // known to the journal, so the turnover is if anything understated); the average is the mean
  // of the two. None when the average is no stock at all.
  int64_t copies_sold = 0;
  int64_t stock_at_end = 0;
  int64_t stock_at_start = 0;
  std::optional<int64_t> turnover_hundredths;
};

struct Figures {
  Period period;
  std::string business;                  // from record 1
  std::string first_day, last_day;       // of the entries in the period (ISO), empty when none
  int64_t entries_read = 0;              // every sound entry of the journal
  Totals all;                            // the period's
  std::map<std::string, Totals> days;    // by YYYY-MM-DD
  std::map<std::string, Totals> months;  // by YYYY-MM
  std::array<Totals, 24> hours{};        // by the hour of the posting
  std::vector<TenderFigures> tenders;    // CASH, CHECK, BANKCARD, CHARGE, others as found
  // The kRanked that sold most, and those that sold least: of the titles, those that sold in the
  // period (the others are `unsold`); of the authors and suppliers, those that sold or have stock.
  std::vector<Seller> best_titles, slow_titles;
  std::vector<Seller> best_authors, slow_authors;
  std::vector<Seller> best_suppliers, slow_suppliers;
  int64_t unsold_count = 0, unsold_value = 0;  // every title with stock that sold nothing
  std::vector<Unsold> unsold;                  // the largest of them by value at cost
  std::vector<ToReorder> to_reorder;
  int64_t to_reorder_count = 0;
  Stock stock;
  std::vector<Account> accounts;  // every customer with a charge or a payment, by name
  // Payments received on account whose description names no customer with a charge.
  std::vector<Account> unmatched_payments;
};

// How many of each ranked list the report keeps.
inline constexpr size_t kRanked = 20;
inline constexpr size_t kUnsoldListed = 50;
inline constexpr size_t kReorderListed = 100;

// Amounts for the owner: "-1,234.56".
std::string Money(int64_t cents);
// The text without its leading and trailing blanks.
std::string Trimmed(std::string_view text);
// A customer's name as the report keys it: its blanks trimmed, upper-cased.
std::string AccountKey(std::string_view name);

// The figures gathered as the journal and then the inventory are walked: every entry once, then
// every item once (in any order), then Finish. Its memory grows with the titles sold, the authors,
// the suppliers and the days, never with the entries.
class FigureBuilder {
 public:
  explicit FigureBuilder(Period period) { figures_.period = std::move(period); }
  void AddEntry(const journal::JournalEntry& entry);
  // One inventory record text as stored (233 bytes).
  void AddItem(std::string_view record);
  void SetBusiness(std::string name) { figures_.business = std::move(name); }
  Figures Finish();

 private:
  struct Sold {
    std::string title;
    int64_t copies = 0;
    int64_t amount = 0;
    int64_t on_hand = 0;
    int64_t stock_cost = 0;
    bool on_file = false;
  };
  void AddToAccounts(const journal::JournalEntry& entry);
  void AddToStock(std::string_view record);
  Figures figures_;
  std::unordered_map<std::string, Sold> sold_;  // in the period, by ISBN
  int64_t sold_after_ = 0;                      // copies sold after the period
  std::unordered_map<std::string, Seller> authors_, suppliers_;
  std::map<std::string, Account> accounts_;
  std::map<std::string, Account> payments_;  // by the description's key
  std::map<std::string, TenderFigures> tenders_;
};

}  // namespace qm::report
