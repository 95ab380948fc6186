// The column tables of the inventory and customer files, and the reading of a header row.
#include "exchange/columns.h"

#include <array>

#include "records/customer_record.h"
#include "records/inventory_record.h"

namespace qm::exchange {

namespace {

using records::CustomerRecord;
using records::CustomerSpan;
using records::InventoryRecord;
using records::ItemSpan;

// Each spelling must be written as HeaderSpelling leaves a header, in lower case and without
// separators, or it can never match. A spelling may stand in just one column of a table. Each
// column's own header, once folded, is among its spellings, so an exported header row can be read
// back: "ISBN-13" folds to "isbn13". The ISBN and ISBN-13 columns share one member of the record
// and differ only in their kind.
constexpr std::array kInventoryColumns = {
    Column{"ISBN", "isbn|isbn10|key|ean|barcode", ValueKind::kIsbn,
           ItemSpan(&InventoryRecord::isbn)},
    Column{"ISBN-13", "isbn13", ValueKind::kIsbn13, ItemSpan(&InventoryRecord::isbn)},
    Column{"Title", "title|name|booktitle", ValueKind::kName, ItemSpan(&InventoryRecord::name)},
    Column{"Author", "author|authors|writer", ValueKind::kText, ItemSpan(&InventoryRecord::author)},
    Column{"Publisher", "publisher|source|supplier|vendor", ValueKind::kText,
           ItemSpan(&InventoryRecord::source)},
    Column{"Order number", "ordernumber|order#|orderno|order", ValueKind::kText,
           ItemSpan(&InventoryRecord::orderNumber)},
    Column{"Cost", "cost|costprice", ValueKind::kMoney, ItemSpan(&InventoryRecord::cost)},
    Column{"Price", "price|sellprice|sellingprice|retailprice|listprice", ValueKind::kMoney,
           ItemSpan(&InventoryRecord::sellPrice)},
    Column{"Sale price", "saleprice", ValueKind::kMoney, ItemSpan(&InventoryRecord::salePrice)},
    Column{"Note", "note|notes|comment|comments", ValueKind::kText,
           ItemSpan(&InventoryRecord::note)},
    Column{"On hand", "onhand|qtyonhand|qty|quantity|quantityonhand|stock", ValueKind::kWhole,
           ItemSpan(&InventoryRecord::qtyOnHand)},
    Column{"Reorder level", "reorderlevel|reorder|reorderat", ValueKind::kWhole,
           ItemSpan(&InventoryRecord::reorderLevel)},
    Column{"Sold", "sold|qtysold|quantitysold", ValueKind::kWhole,
           ItemSpan(&InventoryRecord::qtySold)},
    Column{"Last sale", "lastsale|lastsaledate", ValueKind::kDate,
           ItemSpan(&InventoryRecord::lastSaleDate)},
};

// Spellings need to be unique only within this table, since ReadHeader searches one table at a
// time; "name" and "note" stand in the inventory's table as well. The two amounts differ in kind:
// the running total is a Money8 member, the last purchase amount a plain money member.
constexpr std::array kCustomerColumns = {
    Column{"Name", "name|customer|customername", ValueKind::kName,
           CustomerSpan(&CustomerRecord::customerName)},
    Column{"Address", "address|street|streetaddress", ValueKind::kText,
           CustomerSpan(&CustomerRecord::streetAddress)},
    Column{"City", "city|town", ValueKind::kText, CustomerSpan(&CustomerRecord::city)},
    Column{"State", "state", ValueKind::kText, CustomerSpan(&CustomerRecord::state)},
    Column{"Zip", "zip|zipcode|postcode|postalcode", ValueKind::kText,
           CustomerSpan(&CustomerRecord::zipCode)},
    Column{"Zip extension", "zipextension|zipext|zip4|plus4", ValueKind::kText,
           CustomerSpan(&CustomerRecord::zipExtension)},
    Column{"Phone area", "phonearea|areacode|area", ValueKind::kText,
           CustomerSpan(&CustomerRecord::phoneArea)},
    Column{"Phone exchange", "phoneexchange|exchange", ValueKind::kText,
           CustomerSpan(&CustomerRecord::phoneExchange)},
    Column{"Phone line", "phoneline|line", ValueKind::kText,
           CustomerSpan(&CustomerRecord::phoneLine)},
    Column{"Note", "note|notes|comment|comments", ValueKind::kText,
           CustomerSpan(&CustomerRecord::note)},
    Column{"Total purchases", "totalpurchases|purchases|total", ValueKind::kMoney8,
           CustomerSpan(&CustomerRecord::totalPurchases)},
    Column{"Last purchase", "lastpurchase|lastpurchasedate", ValueKind::kDate,
           CustomerSpan(&CustomerRecord::lastPurchaseDate)},
    Column{"Last purchase amount", "lastpurchaseamount|lastamount", ValueKind::kMoney,
           CustomerSpan(&CustomerRecord::lastPurchaseAmount)},
};

// Compares whole alternatives, not prefixes. With "zip|zipcode" and the spelling "zipcode", the
// first part "zip" differs, four characters are dropped, and the rest "zipcode" matches. An empty
// spelling matches no column, because no table holds an empty alternative.
bool SpelledAs(const Column& column, std::string_view spelling) {
  std::string_view rest = column.spelling;
  while (!rest.empty()) {
    const size_t bar = rest.find('|');
    // For the last alternative bar is npos, and substr then takes all that is left.
    if (rest.substr(0, bar) == spelling) return true;
    if (bar == std::string_view::npos) break;
    rest.remove_prefix(bar + 1);
  }
  return false;
}

}  // namespace

// The tables have static lifetime, so the spans, and the column pointers ReadHeader takes from
// them, stay valid for the whole run.
std::span<const Column> InventoryColumns() { return kInventoryColumns; }
std::span<const Column> CustomerColumns() { return kCustomerColumns; }

std::string HeaderSpelling(std::string_view header) {
  std::string out;
  for (char c : header) {
    if (c == ' ' || c == '_' || c == '-' || c == '.' || c == '/') continue;
    // Just the ASCII letters are folded; other characters pass unchanged, so "Order #" becomes
    // "order#", which the order number column lists.
    out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return out;
}

HeaderRow ReadHeader(const std::vector<std::string>& fields, std::span<const Column> known) {
  HeaderRow row;
  for (const std::string& field : fields) {
    const std::string spelling = HeaderSpelling(field);
    const Column* found = nullptr;
    for (const Column& column : known) {
      // The search does not stop at a match, so a spelling listed in two columns would go to the
      // later one.
      if (SpelledAs(column, spelling)) found = &column;
    }
    // Runs before the field's own column is appended, so a column is never compared with itself.
    // Columns are compared, not texts: "Price" and "List Price" lead to the same column and give
    // "the column Price is named twice". Unknown headers may repeat without an error, and the
    // first repeated column keeps the message.
    for (const Column* before : row.columns) {
      if (found != nullptr && before == found && row.error.empty()) {
        row.error = "the column " + std::string(found->header) + " is named twice";
      }
    }
    // Unknown fields are appended as nullptr too, which keeps columns[i] in step with fields[i] of
    // the header row.
    row.columns.push_back(found);
    // Keeps the header as it was typed, not its folded spelling.
    if (found == nullptr) row.unknown.push_back(field);
  }
  return row;
}

}  // namespace qm::exchange
