// Reading and writing CSV texts, from tables of cases.
#include "exchange/csv.h"

#include <gtest/gtest.h>

namespace qm::exchange {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// A text with the rows expected from it, the line each row begins on (one number per row) and the
// error, empty when the whole text reads well.
struct ReadCase {
  std::string text;
  Rows rows;
  std::vector<int> lines;
  std::string error;
};

TEST(ReadCsv, FieldsRowsAndTheLinesTheyBeginOn) {
  const std::vector<ReadCase> cases = {
      {"", {}, {}, ""},
      {"a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}, {1, 2}, ""},
      {"a,b\nc,d", {{"a", "b"}, {"c", "d"}}, {1, 2}, ""},
      {"\xEF\xBB\xBFisbn\n1\n", {{"isbn"}, {"1"}}, {1, 2}, ""},
      {"\"a,b\",\"say \"\"hi\"\"\",\n", {{"a,b", "say \"hi\"", ""}}, {1}, ""},
      {"\"two\r\nlines\",x\nnext\n", {{"two\r\nlines", "x"}, {"next"}}, {1, 3}, ""},
      {",\n\n", {{"", ""}, {""}}, {1, 2}, ""},
      {"\"\"\n", {{""}}, {1}, ""},
      {"ok\nab\"c\n", {{"ok"}}, {1}, "line 2: a quote inside a field that is not quoted"},
      {"\"ab\"c\n", {}, {}, "line 1: text after the closing quote of a field"},
      {"a\n\"open\nstill\n",
       {{"a"}},
       {1},
       "line 2: the quoted field that begins here is not closed"},
  };
  for (const ReadCase& each : cases) {
    const CsvText read = ReadCsv(each.text);
    Rows rows;
    std::vector<int> lines;
    for (const CsvRow& row : read.rows) {
      rows.push_back(row.fields);
      lines.push_back(row.line);
    }
    EXPECT_EQ(rows, each.rows) << each.text;
    EXPECT_EQ(lines, each.lines) << each.text;
    EXPECT_EQ(read.error, each.error) << each.text;
  }
}

// A comma, a quote, a line break or a blank at either end brings quotes; an accented letter does
// not. Reading each text back shows that the quoting loses nothing.
TEST(CsvRecord, QuotesOnlyWhatNeedsIt) {
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"plain", "13.95", ""}, "plain,13.95,\r\n"},
      {{"a,b"}, "\"a,b\"\r\n"},
      {{"say \"hi\""}, "\"say \"\"hi\"\"\"\r\n"},
      {{"two\nlines"}, "\"two\nlines\"\r\n"},
      {{" leading", "trailing "}, "\" leading\",\"trailing \"\r\n"},
      {{"Misérables"}, "Misérables\r\n"},
  };
  for (const auto& [fields, text] : cases) {
    EXPECT_EQ(CsvRecord(fields), text);
    const CsvText back = ReadCsv(text);
    // Stops here on a wrong count, because rows[0] is read next.
    ASSERT_EQ(back.rows.size(), 1u) << text;
    EXPECT_EQ(back.rows[0].fields, fields) << "written text reads back";
  }
}

}  // namespace
}  // namespace qm::exchange
