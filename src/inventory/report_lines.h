// The five printed inventory lists: which items each selects and the lines it prints for one.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qm::inventory {

// The printed lines, from the members as stored (blanks included):
//   A1  " " isbn(10) "  " name(first 40) "  " source(16) "  " qtyOnHand(5)          78
//   A2  " " isbn(10) "  " name(first 40) "  " qtyOnHand(5)                          60
//   B2  "    " source(16) "  " orderNumber(10) "  Cost $" cost(6) "  Reg. $" sellPrice(6)
//       "  Sale $" salePrice(6)                                                       74
//   B3  "    " source(16) "  " orderNumber(10) "  " cost(6)                         40
std::string LineA1(std::string_view record);
std::string LineA2(std::string_view record);
std::string LineB2(std::string_view record);
std::string LineB3(std::string_view record);

// The lists by their menu option, 1 to 5.
enum class InventoryList {
  kFull = 1,              // every item: A1
  kByCompany = 2,         // source equal to the company: A2, B2, blank
  kReorder = 3,           // needs re-ordering: A2, B3, blank
  kReorderByCompany = 4,  // both: A2, B3, blank
  kOnSale = 5,            // on sale: A2, B2, blank
};

// True for the lists that ask for a company first.
bool AsksForCompany(InventoryList list);

// True when the list prints the item. `company` is the upper-cased, blank-filled 16-character
// text typed for lists 2 and 4. List 2 compares it with the stored source upper-cased (a to z
// only), so a source stored in any mix of cases is found; list 4 compares it with the source
// exactly as stored.
bool Selects(InventoryList list, std::string_view record, std::string_view company);

// The lines the list prints for one selected item, without their line ends.
std::vector<std::string> ItemLines(InventoryList list, std::string_view record);

}  // namespace qm::inventory
