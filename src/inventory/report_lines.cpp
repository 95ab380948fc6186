// The selections and printed lines of the inventory lists.
#include "inventory/report_lines.h"

#include "records/inventory_record.h"
#include "records/text.h"

namespace qm::inventory {

namespace {

using records::InventoryRecord;
using records::ItemSpan;

// The member's span gives both its place in the record and its width; fitting the text to that
// width keeps the printed columns aligned from item to item.
std::string Member(std::string_view record, std::string InventoryRecord::*member) {
  const records::Span span = ItemSpan(member);
  return records::FitText(records::SpanText(record, span), span.width);
}

// The suffix code at position 61 of the record, which keeps equal titles apart in the name index,
// lies beyond these 40 characters and is not printed.
std::string Title40(std::string_view record) {
  return Member(record, &InventoryRecord::name).substr(0, 40);
}

}  // namespace

std::string LineA1(std::string_view record) {
  return " " + Member(record, &InventoryRecord::isbn) + "  " + Title40(record) + "  " +
         Member(record, &InventoryRecord::source) + "  " +
         Member(record, &InventoryRecord::qtyOnHand);
}

// Leaves out the source, because LineB2 or LineB3 prints it on the item's second line.
std::string LineA2(std::string_view record) {
  return " " + Member(record, &InventoryRecord::isbn) + "  " + Title40(record) + "  " +
         Member(record, &InventoryRecord::qtyOnHand);
}

std::string LineB2(std::string_view record) {
  return "    " + Member(record, &InventoryRecord::source) + "  " +
         Member(record, &InventoryRecord::orderNumber) + "  Cost $" +
         Member(record, &InventoryRecord::cost) + "  Reg. $" +
         Member(record, &InventoryRecord::sellPrice) + "  Sale $" +
         Member(record, &InventoryRecord::salePrice);
}

std::string LineB3(std::string_view record) {
  return "    " + Member(record, &InventoryRecord::source) + "  " +
         Member(record, &InventoryRecord::orderNumber) + "  " +
         Member(record, &InventoryRecord::cost);
}

// These must be the same lists that test same_company in Selects: for the others InventoryReports
// passes an empty company.
bool AsksForCompany(InventoryList list) {
  return list == InventoryList::kByCompany || list == InventoryList::kReorderByCompany;
}

bool Selects(InventoryList list, std::string_view record, std::string_view company) {
  // A source typed in any mix of cases is the company it names.
  const bool same_company =
      records::UpperCase(Member(record, &InventoryRecord::source)) == records::UpperCase(company);
  switch (list) {
    case InventoryList::kFull:
      return true;
    case InventoryList::kByCompany:
      return same_company;
    case InventoryList::kReorder:
      return records::NeedsReordering(record);
    case InventoryList::kReorderByCompany:
      return same_company && records::NeedsReordering(record);
    case InventoryList::kOnSale:
      return records::OnSale(record);
  }
  // Reached only by a value outside the five lists, which then selects no item.
  return false;
}

// PrintList ends a page only when its count is exactly 60, so the lines per item must add up to
// that: 20 items of three lines do, while items of seven would go from 56 to 63 and miss the form
// feed. The empty third line counts too.
std::vector<std::string> ItemLines(InventoryList list, std::string_view record) {
  switch (list) {
    case InventoryList::kFull:
      return {LineA1(record)};
    case InventoryList::kByCompany:
    case InventoryList::kOnSale:
      return {LineA2(record), LineB2(record), ""};
    case InventoryList::kReorder:
    case InventoryList::kReorderByCompany:
      return {LineA2(record), LineB3(record), ""};
  }
  return {};
}

}  // namespace qm::inventory
