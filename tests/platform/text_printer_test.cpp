// The text print format: each kind of byte the program prints, and a TextPrinter that leaves the
// jobs, their names and their failures to the printer behind it.
#include "platform/text_printer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "doubles/capturing_printer.h"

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

// What a text printer with pages of `page_lines` lines makes of `bytes`, sent as one job. The
// bytes sent one at a time, printed whole and printed in pieces cut anywhere make one text.
std::string Laid(const std::string& bytes, int page_lines) {
  std::string laid[3];
  for (int way = 0; way < 3; ++way) {
    doubles::CapturingPrinter behind;
    TextPrinter text(behind, page_lines);
    if (way == 0) {
      for (char c : bytes) text.Send(static_cast<uint8_t>(c));
    } else if (way == 1) {
      text.Print(bytes);
    } else {
      for (size_t at = 0; at < bytes.size(); at += 7) text.Print(bytes.substr(at, 7));
    }
    text.EndJob();
    laid[way] = behind.Sent();
  }
  EXPECT_EQ(laid[1], laid[0]);
  EXPECT_EQ(laid[2], laid[0]);
  return laid[0];
}

// `count` numbered lines ended by CR LF, and the lists' page break after every 60 of them.
std::string ListOf(int count) {
  std::string bytes;
  for (int i = 1; i <= count; ++i) {
    bytes += "item " + std::to_string(i) + "\r\n";
    if (i % 60 == 0) bytes += "\f\r\n";
  }
  return bytes;
}

// The pages of a text: split at form feeds, and at every `page_lines` lines the queue breaks by
// itself. Each page as its number of lines.
std::vector<int> Pages(const std::string& text, int page_lines) {
  std::vector<int> pages{0};
  for (char c : text) {
    if (c == '\f') {
      pages.push_back(0);
    } else if (c == '\n' && ++pages.back() == page_lines) {
      pages.push_back(0);
    }
  }
  if (pages.back() == 0) pages.pop_back();
  return pages;
}

TEST(TextPrinter, AListFillsTheQueuesPagesWithoutBlankOnes) {
  struct Case {
    int page_lines;
    std::vector<int> pages;  // of a list of 202 items
  };
  const Case cases[] = {
      {66, {60, 60, 60, 22}},     // the list's pages fit: its breaks are kept
      {60, {60, 60, 60, 22}},     // the queue's page is the list's: no break falls on a page top
      {50, {50, 50, 50, 50, 2}},  // the list's pages are longer: they flow on and fill the pages
  };
  for (const Case& c : cases) {
    const std::string text = Laid(ListOf(202), c.page_lines);
    EXPECT_EQ(Pages(text, c.page_lines), c.pages) << c.page_lines;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 202) << c.page_lines;
  }
}

TEST(TextPrinter, TheReceiptsEmptySaleLinesAreLeftOut) {
  const std::string empty =
      std::string(50, ' ') + "$" + std::string(14, ' ') + "$" + std::string(8, ' ') + "\r\n";
  const std::string item = "0306406152  A Long Winter" + std::string(25, ' ') + "$  12.95\r\n";
  // The readiness test's blank and backspace begin the job; its status is the printer's own.
  const std::string receipt = " \b\x1bW1    Quill\x1bW0\r\n" + item + empty + empty +
                              std::string(50, ' ') + "$ 1\r\n" + empty + "\r\n";
  EXPECT_EQ(Laid(receipt, 66), "     Quill\n" + item.substr(0, item.size() - 2) + "\n" +
                                   std::string(50, ' ') + "$ 1\n\n");
}

}  // namespace
}  // namespace qm::platform
