// What every posting of the register shares: changing a total without ever writing a text whose
// value is wrong, the customer's purchase members, the write of the configuration record, and
// the problems of a posting, told to the clerk once every record has been written.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "records/config_record.h"
#include "records/text.h"
#include "shell/program.h"
#include "store/store_status.h"

namespace qm::cash {

// The text of an amount of `cents` for a member of `width` characters (8 or 9): the money form
// of that width (Money8, Money9) while the amount fits it; beyond that the amount rounded to one
// decimal, and then to whole units, right-aligned, whichever fits first. Nothing when even the
// whole units need more than `width` characters.
std::optional<std::string> AmountText(int64_t cents, size_t width);

// round(dollars x 100) as a whole number of cents, a half going to the even neighbour; held
// within plus or minus 2^62 so that it never overflows.
int64_t Cents(double dollars);

// The problems met while posting. Nothing is shown while the records are written, so that a
// posting is never cut short by a wait for a key; Tell shows them one after the other.
class PostingNotes {
 public:
  // A record-store call that failed; it is shown with ShowStoreStatus.
  void StoreFailed(store::StoreStatus status) { notes_.push_back({status, {}}); }
  // A message for the prompt line.
  void Message(std::string text) { notes_.push_back({store::StoreStatus::kOk, std::move(text)}); }
  bool empty() const { return notes_.empty(); }

  // Shows each problem in turn, each acknowledged with a key.
  void Tell(shell::Program& p) const;

 private:
  struct Note {
    store::StoreStatus status;
    std::string message;
  };
  std::vector<Note> notes_;
};

// Changes a money member of the configuration record by `dollars`, the way every total is
// changed: round((value + dollars) x 100) cents written back in the member's own form. When the
// result does not fit the form it is written as AmountText gives it; when even that fails the
// member keeps its text and a note names it.
void AddToTotal(records::ConfigRecord& config, std::string records::ConfigRecord::*member,
                double dollars, PostingNotes& notes);

// A quantity member (`old` of `width` characters) changed by `delta`: round(value + delta),
// right-aligned in the width. Nothing when the number needs more than the width.
std::optional<std::string> ChangedQuantity(std::string_view old, double delta, size_t width);

// LastInvoiceNumber + 1, then the configuration record written as record 1 and forced to disk.
// A failed write is noted, naming the file.
void AdvanceInvoiceAndWrite(shell::Program& p, PostingNotes& notes);

// The purchase members of the current customer: the customer is found again by the key of the
// record in CustomerBuffer (so the record written is that customer's, whatever moved the data
// slot since), then totalPurchases := Money8 of its value plus `amount`, lastPurchaseDate := today
// as MM-DD-YY, lastPurchaseAmount := `last_amount` (7 characters), and the record is updated.
// Every store status goes into Program::status; failures are noted.
void PostToCustomer(shell::Program& p, double amount, std::string_view last_amount,
                    PostingNotes& notes);

}  // namespace qm::cash
