// The F4 activity: its menu, the exact bytes of the listing and of each kind of label, the
// listing's page breaks over one visit, and the label filters at their boundaries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "customer_shop.h"
#include "platform/keys.h"
#include "records/customer_record.h"

namespace qm::customers {
namespace {

using testing::Customer;
using testing::CustomerShop;
using testing::Trim;

// Plays scripted keys against the reports menu of a shop and compares the screen and the printer's
// bytes with exact expected text. A test seeds customers, then queues keys with Type and checks
// with Then; these share one script, so a check sees the screen as the keys queued before it left
// it. RunReports or Run plays the script, and Printed is read after that. The helpers cut the
// printed bytes into lines and pick out label names, so the filter tests can compare names alone.
std::string Blanks(size_t n) { return std::string(n, ' '); }

// The printed bytes cut into lines at each CR LF (a trailing part without one is kept).
std::vector<std::string> PrintedLines(const std::string& printed) {
  std::vector<std::string> lines;
  size_t start = 0;
  // Stepping by 2 passes over the CR LF. Two of them in a row give an empty line, which LabelNames
  // needs for its count of six; text ending in CR LF leaves start at the end, so no extra empty
  // line is added.
  for (size_t end; (end = printed.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(printed.substr(start, end - start));
  }
  if (start < printed.size()) lines.push_back(printed.substr(start));
  return lines;
}

// The names on the labels printed (the first of every six lines).
std::vector<std::string> LabelNames(const std::string& printed) {
  const std::vector<std::string> lines = PrintedLines(printed);
  std::vector<std::string> names;
  for (size_t i = 0; i < lines.size(); i += 6) names.push_back(Trim(lines[i]));
  return names;
}

class CustomerReportsTest : public ::testing::Test {
 protected:
  // Puts Jones, ! CASH and Baker on file in that order; the reports come out in name key order, !
  // CASH, Baker, Jones. Jones alone has a purchase total and a date, and ! CASH has just a name,
  // which shows how blank fields print.
  void SeedTwo() {
    shop.Seed({Customer({"Jones", "12 Oak Road", "Salem", "OR", "97301", "1234", "503", "555",
                         "0100", "Pays by check", "  150.00", "03-15-90", "  25.00"}),
               Customer({"! CASH"}),
               Customer({"Baker", "9 Elm St", "Eugene", "OR", "97401", "", "541", "555", "0199"})});
  }

  bool MenuShown() const {
    return shop.ScreenNumber() == 5 && shop.ScreenHas("1.  Full Listing of Customer Base");
  }

  CustomerShop shop;
};

TEST_F(CustomerReportsTest, TheMenu) {
  shop.Then([&] {
    EXPECT_EQ(shop.ScreenNumber(), 5);
    EXPECT_EQ(Trim(shop.Row(24)), Blanks(15) + "Enter Number of Option  or  ESC to exit     --->");
    EXPECT_EQ(Trim(shop.Text(9, 13, 54)), "  1.  Full Listing of Customer Base to paper");
    EXPECT_EQ(Trim(shop.Text(11, 13, 54)), "  2.  Mailing lables All Customers");
    EXPECT_EQ(Trim(shop.Text(13, 13, 54)), "  3.  Maling Lables By Purchase Amount");
    EXPECT_EQ(Trim(shop.Text(15, 13, 54)), "  4.  Mailing Labels By Purchase Date Prior");
    EXPECT_EQ(Trim(shop.Text(17, 13, 54)), "  5.  Mailing Labels By Purchase Date After");
    EXPECT_EQ(shop.CursorRow(), 24);
    EXPECT_EQ(shop.CursorColumn(), 64);
  });
  shop.RunReports();
}

TEST_F(CustomerReportsTest, OtherKeysBeepAndHelpShowsTheMenuAgain) {
  shop.Type("7", "x");
  shop.Then([&] {
    EXPECT_EQ(shop.Bells(), 2);
    EXPECT_TRUE(MenuShown());
  });
  shop.Type("H");
  shop.Then([&] { EXPECT_EQ(shop.ScreenNumber(), 1); });
  shop.Type("x");
  shop.Then([&] { EXPECT_TRUE(MenuShown()); });
  shop.Type("Esc");
  shop.RunReports();
  // After Esc the quit request is left pending in the program.
  EXPECT_EQ(shop.program().PendingKey, shell::QuitRequest());
  EXPECT_EQ(shop.Printed(), "");
}

TEST_F(CustomerReportsTest, FullListingBytes) {
  SeedTwo();
  shop.Type("1");
  shop.Then([&] {
    EXPECT_EQ(shop.Bells(), 1);  // the beep after the report
    EXPECT_TRUE(MenuShown());
    EXPECT_EQ(Trim(shop.Text(19, 13, 54)), "");  // the printing line is blanked again
  });
  shop.RunReports();
  // A row is a blank, the name in 30, the city in 16, the phone in 14 and the date in 8, with two
  // blanks between columns: 75 characters. Empty fields keep their width and the phone its
  // punctuation.
  EXPECT_EQ(shop.Printed(),
            " ! CASH" + Blanks(24) + "  " + Blanks(16) + "  (   )    -      " + Blanks(8) +
                "\r\n"
                " Baker" +
                Blanks(25) + "  Eugene" + Blanks(10) + "  (541) 555-0199  " + Blanks(8) +
                "\r\n"
                " Jones" +
                Blanks(25) + "  Salem" + Blanks(11) + "  (503) 555-0100  03-15-90\r\n");
}

TEST_F(CustomerReportsTest, LabelsForAllCustomersBytes) {
  SeedTwo();
  shop.Type("2");
  shop.RunReports();
  // Name fills 30 characters, street 36 and city 16. The full stop after the state and the dash in
  // the zip print even when the fields are blank, as for ! CASH, and a missing zip suffix leaves
  // four blanks, as for Baker.
  EXPECT_EQ(shop.Printed(),
            "! CASH" + Blanks(24) + "\r\n" + Blanks(36) + "\r\n" + Blanks(16) + "   .      -    " +
                "\r\n\r\n\r\n\r\n"
                "Baker" +
                Blanks(25) + "\r\n" + "9 Elm St" + Blanks(28) + "\r\n" + "Eugene" + Blanks(10) +
                " OR. 97401-    \r\n\r\n\r\n\r\n"
                "Jones" +
                Blanks(25) + "\r\n" + "12 Oak Road" + Blanks(25) + "\r\n" + "Salem" + Blanks(11) +
                " OR. 97301-1234\r\n\r\n\r\n\r\n");
}

TEST_F(CustomerReportsTest, LabelsByAmountAskAtRow19AndPutACommaBeforeTheState) {
  SeedTwo();
  shop.Type("3");
  shop.Then([&] {
    EXPECT_EQ(shop.Text(18, 14, 27), "Enter Amount i.e. 123.25  $");
    EXPECT_EQ(shop.CursorRow(), 18);
    EXPECT_EQ(shop.CursorColumn(), 41);
  });
  shop.Type("100", "Enter");
  shop.Then([&] { EXPECT_EQ(shop.Text(18, 14, 30), "Enter Amount i.e. 123.25  $100"); });
  shop.RunReports();
  // Jones's 150.00 is above 100; the other two have no total and are left out. Apart from the
  // comma the label is the one report 2 prints.
  EXPECT_EQ(shop.Printed(), "Jones" + Blanks(25) + "\r\n" + "12 Oak Road" + Blanks(25) + "\r\n" +
                                "Salem" + Blanks(11) + ", OR. 97301-1234\r\n\r\n\r\n\r\n");
}

TEST_F(CustomerReportsTest, ALongAnswerStaysInsideTheBox) {
  SeedTwo();
  const std::string right_of_the_line = Blanks(12) + "\xB3";  // blanks and the box's border
  // The answer goes as far as the text line reaches (column 66): 26 characters after the amount
  // question; each one more gets the bell.
  shop.Type("3", std::string(40, '9'));
  shop.Then([&] {
    EXPECT_EQ(shop.Text(18, 41, 26), std::string(26, '9'));
    EXPECT_EQ(shop.Text(18, 67, 13), right_of_the_line);
    EXPECT_EQ(shop.Cell(18, 79).character, 0xB3);  // the border, untouched
    EXPECT_EQ(shop.Bells(), 14);
    EXPECT_EQ(shop.CursorColumn(), 67);
  });
  // The next question blanks the whole answer; the date question leaves room for 28.
  shop.Type("Enter", "4");
  shop.Then([&] {
    // The question is 26 characters from column 13, so blanks run from column 39 to 78 and the
    // border at 79 closes the 67 characters read. Nines left over from the amount answer would
    // show here.
    EXPECT_EQ(shop.Text(18, 13, 67),
              " Enter Date i.e. YYMMDD  >" + Blanks(40) + shop.Text(18, 79, 1));
    EXPECT_EQ(shop.Cell(18, 79).character, 0xB3);
  });
  shop.Type(std::string(30, '1'));
  shop.Then([&] {
    EXPECT_EQ(shop.Text(18, 39, 28), std::string(28, '1'));
    EXPECT_EQ(shop.Text(18, 67, 13), right_of_the_line);
  });
  shop.Type("Enter");
  shop.RunReports();
  // No total reaches the long amount; every customer bought before the long date.
  EXPECT_EQ(LabelNames(shop.Printed()), (std::vector<std::string>{"! CASH", "Baker", "Jones"}));
}

struct FilterCase {
  std::string report;
  std::string answer;
  std::vector<std::string> printed;
};
void PrintTo(const FilterCase& c, std::ostream* os) {
  *os << "report " << c.report << " answer \"" << c.answer << "\"";
}

class LabelFilterTest : public CustomerReportsTest,
                        public ::testing::WithParamInterface<FilterCase> {};

TEST_P(LabelFilterTest, PrintsTheCustomersThatPass) {
  // Totals lie one cent either side of 100.00 and dates run over three days in a row across a
  // year's end, so a limit set on one of them shows whether equality passes. Di has neither total
  // nor date.
  shop.Seed({Customer({"Ann", "", "", "", "", "", "", "", "", "", "  100.00", "12-31-89"}),
             Customer({"Bob", "", "", "", "", "", "", "", "", "", "  100.01", "01-01-90"}),
             Customer({"Cy", "", "", "", "", "", "", "", "", "", "   99.99", "01-02-90"}),
             Customer({"Di"})});
  shop.Type(GetParam().report);
  if (!GetParam().answer.empty()) shop.Type(GetParam().answer);
  shop.Type("Enter");
  shop.RunReports();
  EXPECT_EQ(LabelNames(shop.Printed()), GetParam().printed);
}

// Equality does not pass: 100 leaves out Ann at 100.00, and 900101 leaves out Bob, dated 01-01-90,
// in both date reports. With the amount empty or abc every customer with a total prints; 100x acts
// as 100. A blank date counts as earlier than a typed one, so Di appears in report 4 and not in 5;
// an empty date gives no labels in 4 and every dated customer in 5.
INSTANTIATE_TEST_SUITE_P(
    Boundaries, LabelFilterTest,
    ::testing::Values(FilterCase{"3", "100", {"Bob"}}, FilterCase{"3", "99.99", {"Ann", "Bob"}},
                      FilterCase{"3", "", {"Ann", "Bob", "Cy"}},
                      FilterCase{"3", "abc", {"Ann", "Bob", "Cy"}},
                      FilterCase{"3", "100x", {"Bob"}}, FilterCase{"4", "900101", {"Ann", "Di"}},
                      FilterCase{"4", "900102", {"Ann", "Bob", "Di"}}, FilterCase{"4", "", {}},
                      FilterCase{"5", "900101", {"Cy"}}, FilterCase{"5", "891231", {"Bob", "Cy"}},
                      FilterCase{"5", "", {"Ann", "Bob", "Cy"}}));

TEST_F(CustomerReportsTest, ListingBreaksPagesEverySixtyLinesCountingOnOverTheVisit) {
  shop.SeedNumbered(130);
  shop.Type("1", "1");
  shop.RunReports();
  const std::vector<std::string> lines = PrintedLines(shop.Printed());
  ASSERT_EQ(lines.size(), 260u + 4u);
  std::vector<size_t> breaks;
  for (size_t i = 0; i < lines.size(); ++i) {
    // The form feed is followed by CR LF, so a break takes a line of its own and moves what
    // follows down by one: the break after 180 customers is at 180 + 2 = 182.
    if (lines[i] == "\f") breaks.push_back(i);
  }
  // After the 60th and 120th line of the first listing; the second goes on from 10 lines, so its
  // first break comes after 50 more lines (the 180th in all), the next after the 240th.
  EXPECT_EQ(breaks, (std::vector<size_t>{60, 121, 182, 243}));
  EXPECT_EQ(lines[0].substr(0, 13), " Customer 001");
  EXPECT_EQ(lines[61].substr(0, 13), " Customer 061");
  EXPECT_EQ(lines[132].substr(0, 13), " Customer 001");  // the second listing
  EXPECT_EQ(lines.back().substr(0, 13), " Customer 130");
}

TEST_F(CustomerReportsTest, ANewVisitStartsTheLineCounterAgain) {
  shop.SeedNumbered(70);
  shop.Type("F4", "1", "F4", "1");
  shop.Run();
  const std::vector<std::string> lines = PrintedLines(shop.Printed());
  ASSERT_EQ(lines.size(), 140u + 2u);
  EXPECT_EQ(lines[60], "\f");
  EXPECT_EQ(lines[71 + 60], "\f");
}

TEST_F(CustomerReportsTest, AnEmptyFileShowsTheMessageAndPrintsNothing) {
  shop.Type("2");
  shop.Then([&] {
    EXPECT_TRUE(shop.ScreenHas("Empty file"));
    EXPECT_EQ(shop.Text(9, 37, 5), " 204 ");
  });
  shop.Type("x");
  shop.Then([&] {
    EXPECT_TRUE(MenuShown());
    EXPECT_EQ(shop.Bells(), 1);
  });
  shop.RunReports();
  EXPECT_EQ(shop.Printed(), "");
}

TEST_F(CustomerReportsTest, AReportLeavesTheCurrentCustomerCurrentForTheRegister) {
  SeedTwo();
  const std::vector<testing::StoredCustomer> before = shop.StoredCustomers();
  // The entry screen leaves Baker current; the listing then reads every customer.
  shop.Type("F3", "Down", "F4", "1");
  shop.Then([&] {
    shell::Program& p = shop.program();
    ASSERT_EQ(testing::Trim(p.CustomerFields.Field(1)), "Baker");
    // The posting of a sale rewrites the current record of the customer file.
    std::string record = p.CustomerBuffer.record;
    // The record is rewritten with its own text, so the files stay the same if Baker is still the
    // store's current record. Had the listing left another customer current, Baker's text would
    // land on it and the last comparison would fail.
    EXPECT_EQ(p.store.UpdateRecord(records::kCustomerDataSlot, record), store::StoreStatus::kOk);
  });
  shop.Run();
  EXPECT_EQ(shop.StoredCustomers(), before);
}

TEST_F(CustomerReportsTest, AListingOrLabelsThePrinterCannotTakeAreToldAfterTheBeep) {
  struct Case {
    const char* key;
    std::string told;
  };
  const Case cases[] = {
      {"1", "Customer listing NOT printed: printer not ready...Press Any Key"},
      {"2", "Mailing labels NOT printed: printer not ready...Press Any Key"},
  };
  for (const Case& c : cases) {
    CustomerShop one;
    one.Seed({Customer({"Jones", "12 Oak Road", "Salem", "OR", "97301"})});
    one.printer().SetStatus(platform::kStatusNotReady);
    // Declared outside the script because the two checks run later, inside RunReports; the first
    // saves the count and the second shows that the key leaving the message adds no bell.
    int bells = 0;
    one.Type(c.key)
        .Then([&] {
          EXPECT_EQ(one.Row(24), records::FitText(c.told, 80)) << c.key;
          bells = one.Bells();
        })
        .Type("x")
        .Then([&] {
          EXPECT_TRUE(one.Row(24).find("Enter Number of Option") != std::string::npos);
          EXPECT_EQ(one.Bells(), bells);
        });
    one.RunReports();
    EXPECT_EQ(one.KeysLeft(), 0u);
  }
}

}  // namespace
}  // namespace qm::customers
