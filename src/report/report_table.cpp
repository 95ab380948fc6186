// The report's tables: the sales by day, month, tender and hour, the best and slow sellers, the
// stock and the house accounts.
#include "report/report_table.h"

#include <string>
#include <vector>

#include "exchange/cp437_text.h"

namespace qm::report {

namespace {

using Row = std::vector<std::string>;

// These seven headings pair by position with the cells of SalesCells, and neither includes the
// leading key column. A column added, dropped or moved in one must be changed in the other, since
// nothing checks that a row is as wide as its head.
Row SalesColumns() {
  return {"Sales",     "Copies",     "Total sales",  "Discounts",
          "Sales tax", "Amount due", "Cost of sales"};
}
Row SalesCells(const Totals& t) {
  return {Count(t.sales),     Count(t.copies),     Money(t.total_sales),  Money(t.discounts),
          Money(t.sales_tax), Money(t.amount_due), Money(t.cost_of_sales)};
}
// Paired by position with MoneyCells in the same way. The money columns make a second table over
// the same days or months, so a key's figures are spread over two tables.
Row MoneyColumns() {
  return {"Charged", "Paid-outs",  "Rec'd on acct", "Cash",
          "Checks",  "Bank cards", "Cash in drawer"};
}
Row MoneyCells(const Totals& t) {
  return {Money(t.charged_sales), Money(t.paid_outs),  Money(t.received_on_account), Money(t.cash),
          Money(t.checks),        Money(t.bank_cards), Money(t.cash_in_drawer)};
}

// Takes the first row by value, so a one-cell braced list can be passed as the key and extended in
// place.
Row Joined(Row first, const Row& rest) {
  first.insert(first.end(), rest.begin(), rest.end());
  return first;
}

// Builds one row per key of the map, the key in front of whatever the cells function makes of its
// totals. The map's order is the row order: ISO days and months sort as text into date order. An
// empty map gives a table with a head and no rows, which the page shows as "(none)".
template <typename Cells>
Table ByKey(std::string id, std::string title, std::string key,
            const std::map<std::string, Totals>& by, Row columns, Cells cells) {
  Table table{std::move(id), std::move(title), Joined({std::move(key)}, columns), {}};
  for (const auto& [name, totals] : by) table.rows.push_back(Joined({name}, cells(totals)));
  return table;
}

// Keeps the order in which the sellers arrive; the ranking is already done. On hand can be
// negative and is printed so.
Table Sellers(std::string id, std::string title, std::string what,
              const std::vector<Seller>& sellers) {
  Table table{std::move(id),
              std::move(title),
              {std::move(what), "Copies sold", "Amount", "On hand", "On hand at cost"},
              {}};
  for (const Seller& s : sellers) {
    table.rows.push_back(
        {Shown(s.name), Count(s.copies), Money(s.amount), Count(s.on_hand), Money(s.stock_cost)});
  }
  return table;
}

// With only a first day this reads "from 1994-03-01 to its end"; with only a last day, "from the
// journal's start to 1994-03-31".
std::string PeriodText(const Figures& f) {
  if (!f.period.from && !f.period.to) return "the whole journal";
  return (f.period.from ? "from " + *f.period.from : std::string("from the journal's start")) +
         (f.period.to ? " to " + *f.period.to : std::string(" to its end"));
}

// A count and its noun, the noun in the singular for one: "1 sale", "4 sales".
std::string Counted(int64_t count, const char* one, const char* many) {
  // Only exactly 1 takes the singular, so none reads "0 sales".
  return Count(count) + " " + (count == 1 ? one : many);
}

}  // namespace

// Stored text must pass through here before it joins a table or head line, because the page
// declares itself UTF-8. Escaping for HTML or JSON comes later, in the page.
std::string Shown(std::string_view cp437) { return exchange::Utf8FromCp437(cp437); }

// Borrows the thousands separators of Money by treating the count as whole units: 1234 becomes
// 123400 cents, "1,234.00", and dropping the last three characters leaves "1,234". The count times
// 100 must fit in 64 bits.
std::string Count(int64_t count) {
  const std::string money = Money(count * 100);
  return money.substr(0, money.size() - 3);
}

// The first line must be present whatever the figures hold: the page takes it as both its title
// and its main heading, and prints the others as paragraphs.
std::vector<std::string> HeadLines(const Figures& f) {
  const Totals& all = f.all;
  // An empty first day marks a period without entries. Turnover is in hundredths, so Money places
  // its decimal point too: 20 copies sold with 30 left at the end means 50 at the start, an
  // average of 40 and a turnover of 50 hundredths, shown as "0.50".
  std::vector<std::string> lines = {
      (f.business.empty() ? std::string("The shop") : Shown(f.business)) +
          ": the owner's report, " + PeriodText(f),
      "Entries in the journal: " + Count(f.entries_read) +
          (f.first_day.empty()
               ? std::string("; none in the period")
               : "; in the period, " + f.first_day + " to " + f.last_day + ": " +
                     Counted(all.sales, "sale", "sales") + ", " +
                     Counted(all.paid_out_count, "paid-out", "paid-outs") + ", " +
                     Counted(all.received_count, "payment on account", "payments on account")),
      "Total sales " + Money(all.total_sales) + ", amount due " + Money(all.amount_due) +
          ", copies " + Count(all.copies) + ", cost of sales " + Money(all.cost_of_sales),
      "Stock: " + Counted(f.stock.titles, "title", "titles") + " (" +
          Count(f.stock.titles_in_stock) + " in stock), " +
          Counted(f.stock.on_hand, "copy", "copies") + " on hand, at cost " +
          Money(f.stock.value_at_cost) + ", at price " + Money(f.stock.value_at_price),
      "Turnover: " +
          (f.stock.turnover_hundredths ? Money(*f.stock.turnover_hundredths)
                                       : std::string("none (no stock)")) +
          " (" + Counted(f.stock.copies_sold, "copy", "copies") +
          " sold over an average stock of (" + Count(f.stock.stock_at_start) + " + " +
          Count(f.stock.stock_at_end) + ") / 2)",
      "Titles with stock that did not sell in the period: " + Count(f.unsold_count) + ", at cost " +
          Money(f.unsold_value),
      "Titles at or below their re-order level: " + Count(f.to_reorder_count),
  };
  return lines;
}

// The order of the pushes is the order on the page, and each id becomes the id of that table's
// heading, so ids must stay distinct.
std::vector<Table> Tables(const Figures& f) {
  std::vector<Table> tables;
  tables.push_back(ByKey("days", "Sales by day", "Day", f.days, SalesColumns(), SalesCells));
  tables.push_back(ByKey("days-money", "Money by day", "Day", f.days, MoneyColumns(), MoneyCells));
  tables.push_back(
      ByKey("months", "Sales by month", "Month", f.months, SalesColumns(), SalesCells));
  tables.push_back(
      ByKey("months-money", "Money by month", "Month", f.months, MoneyColumns(), MoneyCells));

  Table tenders{"tenders", "Sales by tender", {"Tender", "Sales", "Amount due"}, {}};
  for (const TenderFigures& t : f.tenders) {
    tenders.rows.push_back({Shown(t.tender), Count(t.count), Money(t.amount)});
  }
  tables.push_back(std::move(tenders));

  // Hours come from an array indexed by hour, not a map with text keys, so ByKey does not fit and
  // the label is made here.
  Table hours{"hours", "Sales by hour", Joined({"Hour"}, SalesColumns()), {}};
  for (size_t hour = 0; hour < f.hours.size(); ++hour) {
    if (f.hours[hour].sales == 0) continue;  // an hour of paid-outs or payments alone
    // Pads to two digits, so hour 9 is labelled "09:00".
    const std::string from = (hour < 10 ? "0" : "") + std::to_string(hour);
    hours.rows.push_back(Joined({from + ":00"}, SalesCells(f.hours[hour])));
  }
  tables.push_back(std::move(hours));

  tables.push_back(Sellers("best-titles", "Best sellers: titles", "Title", f.best_titles));
  tables.push_back(Sellers("best-authors", "Best sellers: authors", "Author", f.best_authors));
  tables.push_back(
      Sellers("best-suppliers", "Best sellers: suppliers", "Supplier", f.best_suppliers));
  // Titles that sold nothing are left to the unsold table below, whereas a slow author or supplier
  // may show 0 copies.
  tables.push_back(
      Sellers("slow-titles", "Slow movers: titles sold least", "Title", f.slow_titles));
  tables.push_back(Sellers("slow-authors", "Slow movers: authors", "Author", f.slow_authors));
  tables.push_back(
      Sellers("slow-suppliers", "Slow movers: suppliers", "Supplier", f.slow_suppliers));

  // The list holds only the largest by value, so it can have fewer rows than the count in the head
  // lines, which covers every such title.
  Table unsold{"unsold",
               "Titles with stock that did not sell (the most tied up first)",
               {"Title", "ISBN", "On hand", "At cost", "Last sale"},
               {}};
  for (const Unsold& u : f.unsold) {
    unsold.rows.push_back(
        {Shown(u.title), Shown(u.isbn), Count(u.on_hand), Money(u.value_at_cost), u.last_sale});
  }
  tables.push_back(std::move(unsold));

  Table reorder{"reorder",
                "Titles at or below their re-order level",
                {"Title", "ISBN", "On hand", "Re-order level"},
                {}};
  for (const ToReorder& r : f.to_reorder) {
    reorder.rows.push_back(
        {Shown(r.title), Shown(r.isbn), Count(r.on_hand), Count(r.reorder_level)});
  }
  tables.push_back(std::move(reorder));

  // Charges and payments from before the period's first day count here, so these sums need not
  // agree with the period's own totals. A customer who paid 60.00 against charges of 50.00 shows a
  // balance of "-10.00".
  Table accounts{"accounts",
                 "House accounts (every charge and payment up to the period's end)",
                 {"Customer", "Charges", "Charged", "Payments", "Paid", "Balance"},
                 {}};
  for (const Account& a : f.accounts) {
    accounts.rows.push_back({Shown(a.name), Count(a.charge_count), Money(a.charges),
                             Count(a.payment_count), Money(a.payments), Money(a.Balance())});
  }
  tables.push_back(std::move(accounts));
  // The account's name here is the payment's description, and no charge or balance columns are
  // given.
  Table unmatched{"unmatched",
                  "Payments on account naming no customer with charges",
                  {"Description", "Payments", "Paid"},
                  {}};
  for (const Account& a : f.unmatched_payments) {
    unmatched.rows.push_back({Shown(a.name), Count(a.payment_count), Money(a.payments)});
  }
  tables.push_back(std::move(unmatched));
  return tables;
}

}  // namespace qm::report
