// The text print format: each kind of byte the program prints, and a TextPrinter that leaves the
// jobs, their names and their failures to the printer behind it.
#include "platform/text_printer.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/capturing_printer.h"

namespace qm::platform {
namespace {

std::string Filtered(const std::string& bytes) {
  PlainTextFilter filter;
  std::string text;
  for (char c : bytes) text += filter.Take(static_cast<uint8_t>(c));
  return text;
}

TEST(PlainTextFilter, EachKindOfByte) {
  struct Case {
    std::string bytes;
    std::string text;
  };
  const Case cases[] = {
      {"Invoice # 12\r\n", "Invoice # 12\n"},
      {"\x1bW1    Quill Books\x1bW0\r\n", "    Quill Books\n"},  // the receipt's heading
      {std::string("\x1b~5\x01"
                   "A\x1b~5\0",
                   9),
       "A"},                                     // the daily report's frame
      {"\x1b@x", "x"},                           // another ESC and its byte
      {" \b\f\r\n", " \f\n"},                    // readiness test, page break
      {std::string("\x00\x07\x18\x7f", 4), ""},  // other controls
      {"\xcd\xba\xc9\xbb\xc8\xbc", "\u2550\u2551\u2554\u2557\u255a\u255d"},  // double box lines
      {"\xc4\xb3\xda", "\u2500\u2502\u250c"},                                // single box lines
      {"Caf\x82 \x9c"
       "5 \xe1",
       "Caf\u00e9 \u00a35 \u00df"},  // letters and signs
      {"\xff", " "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Filtered(c.bytes), c.text) << c.text;
  }
}

TEST(TextPrinter, TheJobsAreThePrintersBehindIt) {
  doubles::CapturingPrinter behind;
  TextPrinter text(behind);
  text.NameJob("the receipt of invoice 12");
  for (char c : std::string("\x1bW1Hi\r\n")) text.Send(static_cast<uint8_t>(c));
  behind.SetJobsFail(true);
  text.EndJob();
  EXPECT_EQ(behind.Sent(), "Hi\n");
  EXPECT_EQ(behind.Jobs(), 1);
  const std::vector<FailedJob> failed = text.TakeFailedJobs();
  ASSERT_EQ(failed.size(), 1u);
  EXPECT_EQ(failed[0].name, "the receipt of invoice 12");
  EXPECT_TRUE(behind.TakeFailedJobs().empty());  // taken through the text printer
}

TEST(TextPrinter, ABytePrintedAnswersTheRealStatusADroppedOneTheLast) {
  doubles::CapturingPrinter behind;
  TextPrinter text(behind);
  behind.SetStatus(kStatusNotReady);
  EXPECT_EQ(text.Send(' '), kStatusNotReady);  // the readiness test sees an unready printer
  EXPECT_EQ(text.Send('\b'), kStatusNotReady);
  behind.SetStatus(kStatusReady);
  EXPECT_EQ(text.Send('x'), kStatusReady);
  EXPECT_EQ(text.Send('\r'), kStatusReady);
}

TEST(TextPrinter, ASequenceCutShortByTheEndOfAJobIsForgotten) {
  doubles::CapturingPrinter behind;
  TextPrinter text(behind);
  text.Send(27);
  text.EndJob();
  text.Send('W');
  EXPECT_EQ(behind.Sent(), "W");
}

}  // namespace
}  // namespace qm::platform
