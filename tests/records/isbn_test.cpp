// Typed and scanned ISBNs read into item keys: the ISBN-10 of a 978 code, the T key of a 979
// code, the check characters, and the entries that are refused.
#include "records/isbn.h"

#include <gtest/gtest.h>

#include <string>

namespace qm::records {
namespace {

TEST(IsbnEntryTest, ReadsEveryFormIntoTheKey) {
  struct Case {
    std::string typed;
    std::string key;
  };
  const Case cases[] = {
      // Barcodes beginning 978 give the ISBN-10 of the book, X as its check character for 10.
      {"9780140449136", "0140449132"},
      {"9780804429573", "080442957X"},
      {"978-0-8044-2957-3", "080442957X"},
      {"978 0 306 40615 7", "0306406152"},
      {"9780000000002", "0000000000"},
      // 979 codes have no ISBN-10: T and the nine digits after 979.
      {"9798602405453", "T860240545"},
      {"979-8-86645-012-1", "T886645012"},
      {"979-10-90636-07-1", "T109063607"},
      {"9791220012348", "T122001234"},
      // Add-ons of 2 or 5 digits, with or without a blank before them, are ignored.
      {"978014044913690000", "0140449132"},
      {"9780140449136 90000", "0140449132"},
      {"978014044913605", "0140449132"},
      {"9798602405453 51299", "T860240545"},
      // ISBN-10s with hyphens or blanks between their parts are checked; a lower-case x counts.
      {"0-14-044913-2", "0140449132"},
      {"0 8044 2957 x", "080442957X"},
      {"0-306-40615-2  ", "0306406152"},
      // Up to 10 characters: the key as typed, upper-cased, blank-filled, never checked.
      {"0140449132", "0140449132"},
      {"0140449131", "0140449131"},
      {"080442957x", "080442957X"},
      {"mug-blue", "MUG-BLUE  "},
      {"t860240545", "T860240545"},
      {"", "          "},
      {" 12", " 12       "},
      {"0-14-0449", "0-14-0449 "},
  };
  for (const Case& c : cases) {
    const IsbnEntry entry = ReadIsbnEntry(c.typed);
    EXPECT_EQ(entry.reading, IsbnReading::kKey) << c.typed;
    EXPECT_EQ(entry.key, c.key) << c.typed;
  }
}

TEST(IsbnEntryTest, RefusesMisreadsAndOtherArticles) {
  struct Case {
    std::string typed;
    IsbnReading reading;
  };
  const Case cases[] = {
      // A wrong check digit: the last digit, or two digits swapped.
      {"9780140449137", IsbnReading::kWrongCheck},
      {"9780140441936", IsbnReading::kWrongCheck},
      {"9798602405454", IsbnReading::kWrongCheck},
      {"979-10-90636-07-2", IsbnReading::kWrongCheck},
      {"9780140449135 90000", IsbnReading::kWrongCheck},
      {"0-14-044913-3", IsbnReading::kWrongCheck},
      {"0-8044-2957-0", IsbnReading::kWrongCheck},
      // UPCs and the EANs of other articles, with or without add-ons.
      {"036000291452", IsbnReading::kNotBook},
      {"4006381333931", IsbnReading::kNotBook},
      {"977-1234-5678-00", IsbnReading::kNotBook},
      {"03600029145205", IsbnReading::kNotBook},
      {"4006381333931 12345", IsbnReading::kNotBook},
      // Longer than a key and no ISBN at all.
      {"HARDCOVER-ED", IsbnReading::kNotIsbn},
      {"97801404491", IsbnReading::kNotIsbn},
      {"9780140449136X", IsbnReading::kNotIsbn},
      {"9780140449136900", IsbnReading::kNotIsbn},
      {"0-X4-044913-2", IsbnReading::kNotIsbn},
      {"978-0-14-04491/3-6", IsbnReading::kNotIsbn},
  };
  for (const Case& c : cases) {
    const IsbnEntry entry = ReadIsbnEntry(c.typed);
    EXPECT_EQ(entry.reading, c.reading) << c.typed;
    EXPECT_TRUE(entry.key.empty()) << c.typed;
    EXPECT_FALSE(IsbnRefusal(c.reading).empty());
    EXPECT_LE(IsbnRefusal(c.reading).size(), 80u);
  }
  EXPECT_TRUE(IsbnRefusal(IsbnReading::kKey).empty());
}

TEST(IsbnEntryTest, TheKeyGivesTheIsbn13Back) {
  struct Case {
    std::string key;
    std::string thirteen;
  };
  const Case cases[] = {
      {"0140449132", "9780140449136"}, {"080442957X", "9780804429573"},
      {"T860240545", "9798602405453"}, {"T109063607", "9791090636071"},
      {"T122001234", "9791220012348"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsbnThirteen(c.key), c.thirteen) << c.key;
    // And the barcode reads into the key again.
    EXPECT_EQ(ReadIsbnEntry(c.thirteen).key, c.key) << c.key;
  }
  // A shop code of ten digits whose last is not their check character has no ISBN-13.
  for (const std::string key :
       {"MUG-BLUE  ", "T86024054X", "          ", "A860240545", "1000000002", "0140449131"})
    EXPECT_EQ(IsbnThirteen(key), std::nullopt) << key;
}

TEST(IsbnCheckTest, ComputesBothCheckCharacters) {
  EXPECT_EQ(Isbn10Check("014044913"), '2');
  EXPECT_EQ(Isbn10Check("080442957"), 'X');
  EXPECT_EQ(Isbn10Check("000000000"), '0');
  EXPECT_EQ(Ean13Check("978014044913"), '6');
  EXPECT_EQ(Ean13Check("979109063607"), '1');
  EXPECT_EQ(Ean13Check("978000000000"), '2');
}

}  // namespace
}  // namespace qm::records
