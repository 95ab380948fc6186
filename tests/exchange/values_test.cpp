// The values of the CSV files: code page 437 and UTF-8, and each kind of member read and
// written, from tables of cases.
#include <gtest/gtest.h>

#include "exchange/columns.h"
#include "exchange/cp437_text.h"

namespace qm::exchange {
namespace {

TEST(Cp437Text, AccentsAndGraphicsBothWaysAndWhatTheCodePageLacks) {
  const std::vector<std::pair<std::string, std::string>> both_ways = {
      {"Les Mis\x82rables", "Les Misérables"},
      {"Zo\x89 \x9C\xE1", "Zoë £ß"},
      {"\xC9\xCD\xBB", "╔═╗"},
      {"plain ASCII", "plain ASCII"},
  };
  for (const auto& [cp437, utf8] : both_ways) {
    EXPECT_EQ(Utf8FromCp437(cp437), utf8);
    std::string problem;
    EXPECT_EQ(Cp437FromUtf8(utf8, &problem), cp437) << problem;
  }
  // The position counts characters from 1: "cut " is four, so the broken byte is character 5. C0
  // AF is a two-byte spelling of the slash, which UTF-8 forbids. U+0007 is named by its number
  // alone, where the € is also shown.
  const std::vector<std::pair<std::string, std::string>> refused = {
      {"Euro €", "the character € (U+20AC) has no place in the shop's files"},
      {"bell \x07", "the character (U+0007) has no place in the shop's files"},
      {"cut \xC3", "the text is not UTF-8 at character 5"},
      {"overlong \xC0\xAF", "the text is not UTF-8 at character 10"},
  };
  for (const auto& [utf8, why] : refused) {
    std::string problem;
    EXPECT_FALSE(Cp437FromUtf8(utf8, &problem).has_value()) << utf8;
    EXPECT_EQ(problem, why);
  }
  std::string problem;
  // CR LF together become one blank, not two; a lone LF and a tab become one each.
  EXPECT_EQ(Cp437FromUtf8("a\r\nb\nc\td", &problem), "a b c d") << "a member is one line";
}

// Throws when no column has the header, so a mistyped name in a table of cases fails its test
// instead of checking some other column.
const Column& Named(std::span<const Column> columns, std::string_view header) {
  for (const Column& column : columns) {
    if (column.header == header) return column;
  }
  throw std::logic_error("no column " + std::string(header));
}

struct ImportCase {
  std::string_view header;
  std::string value;
  // An empty string is a result of its own, a blank member: an empty Cost is accepted as one,
  // while an empty Title is refused.
  std::optional<std::string> member;  // nothing: refused
};

TEST(ImportValue, EachKindChecksWhatItStores) {
  // A 979 number has no ISBN-10; it is kept as T and its nine digits before the check digit,
  // 109063607. 9780306406158 fails because its check digit should be 7. Years are stored in two
  // digits: 1969 is accepted as 69, and 1968 is refused. The author's field takes 37 characters
  // and not 38.
  const std::vector<ImportCase> cases = {
      {"ISBN", "0-306-40615-2", "0306406152"},
      {"ISBN", "080442957x", "080442957X"},
      {"ISBN", "978-0-306-40615-7", "0306406152"},
      {"ISBN", "9791090636071", "T109063607"},
      {"ISBN", "OWN-7", "OWN-7     "},
      {"ISBN", "9780306406158", std::nullopt},
      {"ISBN", "", ""},
      {"Cost", "13.95", "13.95"},
      {"Cost", ".5", ".5"},
      {"Cost", "-2", "-2"},
      {"Cost", "", ""},
      {"Cost", "13.955", std::nullopt},
      {"Cost", "$13", std::nullopt},
      {"Cost", "1000.00", std::nullopt},
      {"On hand", "12", "12"},
      {"On hand", "-3", "-3"},
      {"On hand", "123456", std::nullopt},
      {"On hand", "1.5", std::nullopt},
      {"Last sale", "2024-03-15", "03-15-24"},
      {"Last sale", "1969-01-01", "01-01-69"},
      {"Last sale", "2024-02-29", "02-29-24"},
      {"Last sale", "2023-02-29", std::nullopt},
      {"Last sale", "1968-12-31", std::nullopt},
      {"Last sale", "15.03.2024", std::nullopt},
      {"Title", "Dune  ", "Dune"},
      {"Title", "", std::nullopt},
      {"Title", " Dune", std::nullopt},
      {"Author", std::string(37, 'a'), std::string(37, 'a')},
      {"Author", std::string(38, 'a'), std::nullopt},
  };
  for (const ImportCase& each : cases) {
    std::string problem;
    EXPECT_EQ(ImportValue(Named(InventoryColumns(), each.header), each.value, &problem),
              each.member)
        << each.header << " " << each.value << ": " << problem;
  }
  std::string problem;
  // A total is set to the right of eight characters with two decimals, where a Cost of .5 is kept
  // as typed.
  EXPECT_EQ(ImportValue(Named(CustomerColumns(), "Total purchases"), "12.5", &problem), "   12.50");
}

TEST(ExportValue, MembersAsPlainTextDecimalsAndDates) {
  // The record starts blank, so the columns that get no text below, such as Title and Sale price,
  // must export as empty fields.
  std::string record(233, ' ');
  const auto put = [&](std::string_view header, std::string_view text) {
    records::PutSpan(record, Named(InventoryColumns(), header).span, text);
  };
  put("ISBN", "080442957X");
  put("Cost", "4.1   ");
  put("Price", "12.955");
  put("On hand", "   -3");
  put("Last sale", "12-31-99");
  put("Note", "Mis\x82rables");
  // No text was put for ISBN-13; it is worked out from 080442957X. The X is dropped, the digits
  // 978080442957 weighted 1 and 3 in turn add up to 117, and 3 more make 120, so the check digit
  // is 3.
  const std::vector<std::pair<std::string_view, std::string>> cases = {
      {"ISBN", "080442957X"},
      {"ISBN-13", "978-0804429573"},
      {"Cost", "4.10"},
      {"Price", "12.96"},
      {"Sale price", ""},
      {"On hand", "-3"},
      {"Last sale", "1999-12-31"},
      {"Note", "Misérables"},
      {"Title", ""},
  };
  for (const auto& [header, value] : cases) {
    EXPECT_EQ(ExportValue(Named(InventoryColumns(), header), record), value) << header;
  }
  for (const char* other : {"someday", "13-45-20", "02-30-24"}) {
    put("Last sale", other);
    EXPECT_EQ(ExportValue(Named(InventoryColumns(), "Last sale"), record), other)
        << "a date in another form, or no day of the calendar, is given as it stands";
  }
  put("ISBN", "OWN-7");
  EXPECT_EQ(ExportValue(Named(InventoryColumns(), "ISBN-13"), record), "");
}

// A total the posting wrote past its money form (fewer cents digits, or whole units) is given
// as the amount it holds, however many cents that is.
TEST(ExportValue, TotalsPastTheMoneyFormKeepTheirAmount) {
  // The members are eight characters wide. 99999999 whole units are 9999999900 cents, more than a
  // 32-bit integer holds, while 21474836 units are 2147483600 cents, just below its limit of
  // 2147483647.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"   13.95", "13.95"},      {"100003.0", "100003.00"},   {"99999999", "99999999.00"},
      {" -999999", "-999999.00"}, {"21474836", "21474836.00"}, {"-9999999", "-9999999.00"},
  };
  for (const auto& [member, value] : cases) {
    std::string record(200, ' ');
    records::PutSpan(record, Named(CustomerColumns(), "Total purchases").span, member);
    EXPECT_EQ(ExportValue(Named(CustomerColumns(), "Total purchases"), record), value) << member;
  }
}

TEST(ReadHeader, CommonSpellingsUnknownColumnsAndColumnsNamedTwice) {
  // An unknown column keeps its place as a null pointer, so a position in columns matches the same
  // field of a row. QTY and On-Hand both mean On hand, hence the error; Shelf is listed as unknown
  // but is no error.
  const HeaderRow header = ReadHeader(
      {"ISBN_13", "Book Title", "QTY", "On-Hand", "Publisher", "Shelf"}, InventoryColumns());
  ASSERT_EQ(header.columns.size(), 6u);
  EXPECT_EQ(header.columns[0]->header, "ISBN-13");
  EXPECT_EQ(header.columns[1]->header, "Title");
  EXPECT_EQ(header.columns[2]->header, "On hand");
  EXPECT_EQ(header.columns[4]->header, "Publisher");
  EXPECT_EQ(header.columns[5], nullptr);
  EXPECT_EQ(header.unknown, std::vector<std::string>{"Shelf"});
  EXPECT_EQ(header.error, "the column On hand is named twice");
  EXPECT_EQ(ReadHeader({"source", "Order #", "sell price"}, InventoryColumns()).error, "");
}

}  // namespace
}  // namespace qm::exchange
