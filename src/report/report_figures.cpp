// The owner's report's figures, summed from the journal's entries and the inventory's records.
#include "report/report_figures.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "exchange/sales_export.h"
#include "records/inventory_record.h"
#include "records/money.h"
#include "records/text.h"

namespace qm::report {

namespace {

// Both helpers go through TextValue, which stops at the first foreign character, and then round to
// a whole number: of units here, of cents below.
int64_t WholeOf(std::string_view text) { return records::RoundToWhole(records::TextValue(text)); }
int64_t CentsOf(std::string_view text) { return records::Cents(records::TextValue(text)); }

// The stored tender is trimmed and must then match letter for letter, so `tender` is given in
// capitals and without blanks.
bool IsTender(const journal::JournalEntry& entry, std::string_view tender) {
  return Trimmed(entry.tenderType) == tender;
}

// The hour of a posting's HH:MM:SS, or nothing.
std::optional<int> HourOf(std::string_view time) {
  // The length is tested before the characters are touched, and the casts are needed because
  // isdigit is undefined for a negative char.
  if (time.size() < 2 || std::isdigit(static_cast<unsigned char>(time[0])) == 0 ||
      std::isdigit(static_cast<unsigned char>(time[1])) == 0) {
    return std::nullopt;
  }
  const int hour = (time[0] - '0') * 10 + (time[1] - '0');
  // "09:15:00" gives 9; "24" and above gives nothing, so the hour can be used as an index from 0
  // to 23.
  return hour < 24 ? std::optional<int>(hour) : std::nullopt;
}

// The description a paid-out or a payment on account was given: its line A's title.
std::string DescriptionOf(const journal::JournalEntry& entry) {
  return entry.lines.empty() ? std::string() : Trimmed(entry.lines.front().title);
}

// Most copies first, then the larger amount, then by name.
bool SellsMore(const Seller& a, const Seller& b) {
  // The name settles ties because the sellers come out of a hash map in no fixed order; without it
  // equal sellers could change places between runs.
  if (a.copies != b.copies) return a.copies > b.copies;
  if (a.amount != b.amount) return a.amount > b.amount;
  return a.name < b.name;
}
// Fewest copies first, then the most stock at cost tied up, then by name.
bool SellsLess(const Seller& a, const Seller& b) {
  if (a.copies != b.copies) return a.copies < b.copies;
  if (a.stock_cost != b.stock_cost) return a.stock_cost > b.stock_cost;
  return a.name < b.name;
}

// Takes its list by value, since the callers rank the same sellers twice. Just the first kRanked
// places are put in order, and a shorter list is kept whole.
std::vector<Seller> Ranked(std::vector<Seller> all, bool (*before)(const Seller&, const Seller&)) {
  const size_t kept = std::min(all.size(), kRanked);
  std::partial_sort(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(kept), all.end(),
                    before);
  all.resize(kept);
  return all;
}

// The largest of the unsold by value at cost, kept to a bounded list as they come.
bool MoreTiedUp(const Unsold& a, const Unsold& b) {
  if (a.value_at_cost != b.value_at_cost) return a.value_at_cost > b.value_at_cost;
  return a.isbn < b.isbn;
}
template <typename T, typename Before>
void KeepFirst(std::vector<T>& list, size_t count, Before before) {
  // Nothing is cut until the list has reached twice `count`, so the cost of each cut is spread
  // over many additions. What is dropped has at least `count` entries before it and could not have
  // made the final list. The list is left unordered; SortFirst must finish it, with the same
  // ordering.
  if (list.size() < 2 * count) return;
  std::nth_element(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(count), list.end(),
                   before);
  list.resize(count);
}
template <typename T, typename Before>
void SortFirst(std::vector<T>& list, size_t count, Before before) {
  std::sort(list.begin(), list.end(), before);
  if (list.size() > count) list.resize(count);
}

void AddSeller(std::unordered_map<std::string, Seller>& sellers, std::string name, int64_t copies,
               int64_t amount, int64_t on_hand, int64_t stock_cost) {
  // Items without an author or supplier are gathered under one visible name, so that their copies
  // and stock still show.
  if (name.empty()) name = "(none given)";
  Seller& seller = sellers[name];
  // The map made its own copy of the key in the line above, so the name can be moved from now.
  seller.name = std::move(name);
  seller.copies += copies;
  seller.amount += amount;
  seller.on_hand += on_hand;
  seller.stock_cost += stock_cost;
}

std::vector<Seller> Values(const std::unordered_map<std::string, Seller>& sellers) {
  std::vector<Seller> all;
  all.reserve(sellers.size());
  for (const auto& [name, seller] : sellers) all.push_back(seller);
  return all;
}

// The slow movers among them: those that sold, or have stock that did not.
std::vector<Seller> WithStockOrSales(std::vector<Seller> all) {
  // An author or supplier with no sales and nothing on hand, or a stock below zero, would
  // otherwise fill the top of the slow list.
  std::erase_if(all, [](const Seller& s) { return s.copies == 0 && s.on_hand <= 0; });
  return all;
}

}  // namespace

void Totals::Add(const journal::JournalEntry& entry) {
  switch (entry.kind) {
    case journal::EntryKind::kSale: {
      ++sales;
      for (const journal::JournalLine& line : entry.lines) copies += line.quantity;
      total_sales += entry.subTotalCents;
      discounts += entry.discountCents;
      sales_tax += entry.taxCents;
      cost_of_sales += entry.costTotalCents;
      charged_sales += entry.chargedCents;
      amount_due += entry.amountDueCents;
      const bool charge = IsTender(entry, "CHARGE");
      // A charge sale brings no money in; it is settled later by a payment on account, which is
      // added to the drawer further down.
      if (!charge) cash_in_drawer += entry.amountDueCents;
      // A check or card counts at its full tendered amount and the change given comes out of the
      // cash: a check of 50.00 for 42.50 with 7.50 change adds 50.00 to checks and takes 7.50 from
      // cash, together the 42.50 added to the drawer. For a cash sale the amount due already is
      // that net sum.
      if (IsTender(entry, "CASH")) {
        cash += entry.amountDueCents;
      } else if (IsTender(entry, "CHECK") || IsTender(entry, "BANKCARD")) {
        (IsTender(entry, "CHECK") ? checks : bank_cards) += entry.tenderedCents;
        cash -= entry.changeCents;
      }
      break;
    }
    case journal::EntryKind::kPaidOut:
      ++paid_out_count;
      paid_outs += entry.totalCents;
      cash_in_drawer -= entry.totalCents;
      break;
    case journal::EntryKind::kReceivedOnAccount:
      ++received_count;
      // The amount also goes to the tender it was paid with; whatever is neither CASH nor CHECK is
      // counted with the bank cards.
      received_on_account += entry.subTotalCents;
      cash_in_drawer += entry.subTotalCents;
      (IsTender(entry, "CASH")    ? cash
       : IsTender(entry, "CHECK") ? checks
                                  : bank_cards) += entry.subTotalCents;
      break;
  }
}

std::string Money(int64_t cents) {
  const bool negative = cents < 0;
  // The sign is turned in unsigned arithmetic because the most negative int64_t has no positive
  // counterpart.
  const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(cents) : cents;
  std::string units = std::to_string(magnitude / 100);
  // Commas go in from the right, so the positions still to come do not shift: "1234567" becomes
  // "1234,567" at 4 and then "1,234,567" at 1. With at > 0, "123" gets no leading comma.
  for (int at = static_cast<int>(units.size()) - 3; at > 0; at -= 3) {
    units.insert(static_cast<size_t>(at), ",");
  }
  // The two digits are written one by one so that 5 cents reads ".05".
  const uint64_t hundredths = magnitude % 100;
  return (negative ? "-" : "") + units + "." + static_cast<char>('0' + hundredths / 10) +
         static_cast<char>('0' + hundredths % 10);
}

std::string Trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return "";
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

// Charges and payments meet under this key, so "corner cafe " and "CORNER CAFE" are one account;
// any other difference in spelling keeps them apart.
std::string AccountKey(std::string_view name) { return records::UpperCase(Trimmed(name)); }

// Payments are kept in a map of their own because the charge that makes their customer known may
// come later in the journal; Finish joins the two. The name shown is the first spelling met that
// is not empty.
void FigureBuilder::AddToAccounts(const journal::JournalEntry& entry) {
  if (entry.kind == journal::EntryKind::kSale && IsTender(entry, "CHARGE")) {
    Account& account = accounts_[AccountKey(entry.customer)];
    if (account.name.empty()) account.name = Trimmed(entry.customer);
    account.charges += entry.chargedCents;
    ++account.charge_count;
  } else if (entry.kind == journal::EntryKind::kReceivedOnAccount) {
    const std::string description = DescriptionOf(entry);
    Account& payment = payments_[AccountKey(description)];
    if (payment.name.empty()) payment.name = description;
    payment.payments += entry.subTotalCents;
    ++payment.payment_count;
  }
}

// Days are compared as YYYY-MM-DD text, whose alphabetical order is the order of the dates. One
// entry may count for the accounts, for the sales after the period, or for the period's own
// figures, each with its own test.
void FigureBuilder::AddEntry(const journal::JournalEntry& entry) {
  ++figures_.entries_read;
  const std::string day = exchange::IsoOfJournalDate(entry.date);
  // A balance is owed from the first charge on: the accounts take every entry up to the end.
  if (!figures_.period.to || day <= *figures_.period.to) AddToAccounts(entry);
  if (figures_.period.to && day > *figures_.period.to) {
    if (entry.kind == journal::EntryKind::kSale) {
      // Copies sold after the period were still on the shelf at its end; Finish adds them back to
      // today's stock.
      for (const journal::JournalLine& line : entry.lines) sold_after_ += line.quantity;
    }
    return;
  }
  // An empty day sorts before every date, so such an entry has reached the accounts above but
  // belongs to no day, month or total.
  if (day.empty() || !figures_.period.Holds(day)) return;
  // The empty first_day needs its own test because it would sort before every day; for last_day
  // the same order works by itself.
  if (figures_.first_day.empty() || day < figures_.first_day) figures_.first_day = day;
  if (day > figures_.last_day) figures_.last_day = day;
  figures_.all.Add(entry);
  figures_.days[day].Add(entry);
  figures_.months[day.substr(0, 7)].Add(entry);
  if (const std::optional<int> hour = HourOf(entry.time)) figures_.hours[*hour].Add(entry);
  if (entry.kind != journal::EntryKind::kSale) return;
  TenderFigures& tender = tenders_[Trimmed(entry.tenderType)];
  tender.tender = Trimmed(entry.tenderType);
  ++tender.count;
  tender.amount += entry.amountDueCents;
  for (const journal::JournalLine& line : entry.lines) {
    // The key is the ISBN as the journal line holds it; AddItem finds the sale only when the
    // inventory's text is identical.
    Sold& sold = sold_[line.isbn];
    if (sold.title.empty()) sold.title = Trimmed(line.title);
    sold.copies += line.quantity;
    sold.amount += line.amountCents;
  }
}

// To be called after every journal entry has been added: whether a title counts as sold or unsold
// is decided here from sold_.
void FigureBuilder::AddItem(std::string_view text) {
  using records::InventoryRecord;
  const auto member = [&](std::string InventoryRecord::*m) {
    return records::SpanText(text, records::ItemSpan(m));
  };
  const std::string isbn(member(&InventoryRecord::isbn));
  const int64_t on_hand = WholeOf(member(&InventoryRecord::qtyOnHand));
  const int64_t cost = CentsOf(member(&InventoryRecord::cost));
  const int64_t at_cost = on_hand * cost;
  Stock& stock = figures_.stock;
  ++stock.titles;
  if (on_hand > 0) ++stock.titles_in_stock;
  stock.on_hand += on_hand;
  stock.value_at_cost += at_cost;
  stock.value_at_price += on_hand * CentsOf(member(&InventoryRecord::sellPrice));
  const std::string title = Trimmed(member(&InventoryRecord::name));
  const std::string_view reorder_text = member(&InventoryRecord::reorderLevel);
  // A blank level means the title is not watched, while a written 0 lists it once nothing is left.
  // Stock equal to the level already counts: 2 on hand at level 2 is listed.
  if (!records::IsBlank(reorder_text) && on_hand <= WholeOf(reorder_text)) {
    ++figures_.to_reorder_count;
    figures_.to_reorder.push_back({isbn, title, on_hand, WholeOf(reorder_text)});
    // The title furthest below its level comes first: 1 on hand at level 5 (-4) goes before 0 at
    // level 2 (-2). Finish sorts with the same rule, and the two must stay alike or the wrong
    // titles are cut. The count above covers those cut as well.
    KeepFirst(figures_.to_reorder, kReorderListed, [](const ToReorder& a, const ToReorder& b) {
      return a.on_hand - a.reorder_level < b.on_hand - b.reorder_level ||
             (a.on_hand - a.reorder_level == b.on_hand - b.reorder_level && a.isbn < b.isbn);
    });
  }
  int64_t copies = 0, amount = 0;
  if (const auto found = sold_.find(isbn); found != sold_.end()) {
    Sold& sold = found->second;
    // Marks the sale as matched, which keeps Finish from counting it again as a title not on file.
    // The inventory's title replaces the journal's.
    sold.on_file = true;
    sold.on_hand = on_hand;
    sold.stock_cost = at_cost;
    sold.title = title;
    copies = sold.copies;
    amount = sold.amount;
  } else if (on_hand > 0) {
    ++figures_.unsold_count;
    figures_.unsold_value += at_cost;
    figures_.unsold.push_back(
        {isbn, title, on_hand, at_cost, Trimmed(member(&InventoryRecord::lastSaleDate))});
    KeepFirst(figures_.unsold, kUnsoldListed, MoreTiedUp);
  }
  // Every item is added, sold or not, so that the stock of each author and supplier is complete.
  AddSeller(authors_, Trimmed(member(&InventoryRecord::author)), copies, amount, on_hand, at_cost);
  AddSeller(suppliers_, Trimmed(member(&InventoryRecord::source)), copies, amount, on_hand,
            at_cost);
}

// Ends the builder's work and may be called once: the tenders are erased, the accounts moved and
// the figures handed over.
Figures FigureBuilder::Finish() {
  Figures& f = figures_;
  std::vector<Seller> titles;
  titles.reserve(sold_.size());
  for (const auto& [isbn, sold] : sold_) {
    // The ISBN in the name tells apart two titles that read the same.
    titles.push_back(
        {sold.title + " (" + isbn + ")", sold.copies, sold.amount, sold.on_hand, sold.stock_cost});
    // A title sold but no longer on file counts for no author or supplier it could be named by.
    if (!sold.on_file) {
      AddSeller(authors_, "(title not on file)", sold.copies, sold.amount, 0, 0);
      AddSeller(suppliers_, "(title not on file)", sold.copies, sold.amount, 0, 0);
    }
  }
  f.best_titles = Ranked(titles, SellsMore);
  f.slow_titles = Ranked(std::move(titles), SellsLess);
  std::vector<Seller> authors = Values(authors_);
  f.best_authors = Ranked(authors, SellsMore);
  // The best list above is ranked from a copy, and the list itself is then filtered for the slow
  // one.
  f.slow_authors = Ranked(WithStockOrSales(std::move(authors)), SellsLess);
  std::vector<Seller> suppliers = Values(suppliers_);
  f.best_suppliers = Ranked(suppliers, SellsMore);
  f.slow_suppliers = Ranked(WithStockOrSales(std::move(suppliers)), SellsLess);
  SortFirst(f.unsold, kUnsoldListed, MoreTiedUp);
  SortFirst(f.to_reorder, kReorderListed, [](const ToReorder& a, const ToReorder& b) {
    return a.on_hand - a.reorder_level < b.on_hand - b.reorder_level ||
           (a.on_hand - a.reorder_level == b.on_hand - b.reorder_level && a.isbn < b.isbn);
  });

  // Turnover: the copies sold over the average of the stock at the start and at the end of the
  // period, both estimated from what the files hold (see Stock).
  Stock& stock = f.stock;
  stock.copies_sold = f.all.copies;
  // A stock below zero counts as none. With 30 on hand, 5 sold after the period and 40 in it, the
  // end is 35 and the start 75.
  stock.stock_at_end = std::max<int64_t>(stock.on_hand, 0) + sold_after_;
  stock.stock_at_start = stock.stock_at_end + stock.copies_sold;
  const int64_t twice_average = stock.stock_at_start + stock.stock_at_end;
  if (twice_average > 0) {
    // Copies over the average stock, in hundredths and rounded to the nearest: with the numbers
    // above twice_average is 110, and (16000 + 110) / 220 gives 73, a turnover of 0.73. The test
    // above keeps the divisor from being zero.
    stock.turnover_hundredths = (400 * stock.copies_sold + twice_average) / (2 * twice_average);
  }

  // The tenders in the register's order, then any other as found.
  for (const char* tender : {"CASH", "CHECK", "BANKCARD", "CHARGE"}) {
    if (const auto found = tenders_.find(tender); found != tenders_.end()) {
      f.tenders.push_back(found->second);
      // Erased so that the loop below adds just the tenders not yet listed.
      tenders_.erase(found);
    }
  }
  for (const auto& [name, tender] : tenders_) f.tenders.push_back(tender);

  // Each payment on account to the customer its description names, when that customer has
  // charges; the others are listed apart for the owner to place.
  for (const auto& [key, payment] : payments_) {
    // Looked up and not created: a payment whose description matches no charged customer must not
    // open an account. This has to be done before the accounts are moved out below.
    if (const auto found = accounts_.find(key); found != accounts_.end()) {
      found->second.payments += payment.payments;
      found->second.payment_count += payment.payment_count;
    } else {
      f.unmatched_payments.push_back(payment);
    }
  }
  for (auto& [key, account] : accounts_) f.accounts.push_back(std::move(account));
  // figures_ is a member and would be copied without the explicit move.
  return std::move(figures_);
}

}  // namespace qm::report
