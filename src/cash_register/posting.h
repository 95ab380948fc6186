// What every posting of the register shares: one store transaction for all it writes (the
// records, the configuration record and the last receipt), changing a total without ever writing
// a text whose value is wrong, the customer's purchase members, the write of the configuration
// record, and the problems of a posting, told to the clerk once every record has been written.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cash_register/transaction.h"
#include "records/config_record.h"
#include "records/money.h"
#include "records/text.h"
#include "shell/program.h"
#include "store/store_status.h"

namespace qm::cash_register {

// The problems met while posting that do not stop it (a total or quantity too large for its
// member keeps its text). Nothing is shown while the records are written, so that a posting is
// never cut short by a wait for a key; Tell shows them one after the other, once the posting is
// on file and its receipt printed.
class PostingNotes {
 public:
  // A message for the prompt line.
  void Message(std::string text) { notes_.push_back(std::move(text)); }
  // " WHAT too large: left unchanged...Press Any Key", for a member that kept its text because
  // its new value needs more characters than it has.
  void LeftUnchanged(std::string_view what);
  bool empty() const { return notes_.empty(); }

  // Shows each problem in turn on the prompt line with a bell, each acknowledged with a key.
  void Tell(shell::Program& p) const;

 private:
  std::vector<std::string> notes_;
};

// Why a posting could not be kept, in words for the prompt line ("QMKINVN.DAT could not be
// written").
struct PostingFailure {
  std::string cause;
};

// A write of `file` that failed: "the disk is full (FILE)" for a full disk, else "FILE could not
// be written".
PostingFailure WriteFailed(std::string_view file, store::StoreStatus status);
PostingFailure WriteFailed(std::string_view file, platform::IoStatus io);

// The steps of one posting, run inside its store transaction: they write the records and answer
// the first failure (running nothing after it), or nothing when all of it was written.
using PostingSteps = std::function<std::optional<PostingFailure>(PostingNotes&)>;

// What the clerk reads when a posting of `kind` was not kept:
// " Sale NOT recorded: <cause>...Press Any Key" ("Paid-out", "Rec'd Acct" for the others).
std::string NotRecordedMessage(TransactionKind kind, std::string_view cause);

// Posts one finished transaction `t` of the register as one store transaction: `steps`, then
// `receipt` (the receipt's bytes, showing the next invoice number) written to QMKRCPT.DAT as the
// last receipt, then the transaction's entry appended to the sales journal (QMKSALES.DAT), then
// the commit. True when all of it is on file. Otherwise nothing of it is: the
// store has undone every write, program.config and the current customer (CustomerBuffer and
// CustomerFields) are back as they were before, `notes` are dropped, and the clerk has been told
// on the prompt line, with a bell, that the transaction was NOT recorded and why. The shared
// status holds the store status of the failure, when it came from the store.
bool PostTransaction(shell::Program& p, const Transaction& t, const std::string& receipt,
                     const PostingSteps& steps, PostingNotes& notes);

// records::AddToTotal of a money member of the configuration record; a member that keeps its
// text because its new value cannot be written is named in a note.
void PostToTotal(records::ConfigRecord& config, std::string records::ConfigRecord::*member,
                 double dollars, PostingNotes& notes);

// A quantity member (`old` of `width` characters) changed by `delta`: round(value + delta),
// right-aligned in the width. Nothing when the number needs more than the width.
std::optional<std::string> ChangedQuantity(std::string_view old, double delta, size_t width);

// The 7-character lastPurchaseAmount of a customer for an amount of `cents`, read back with
// TextValue as that amount: the Money8 text without its first character while that is a blank
// ("  13.95", " -12.95"); a larger amount keeps its sign and its whole units and drops cents
// digits instead, rounded (-1,234.56 gives "-1234.6", 12,345.67 gives "12345.7", 99,999.99 gives
// " 100000").
std::string LastPurchaseAmount(int64_t cents);

// The same for an amount as the clerk typed it (8 characters, left-aligned): its first seven
// characters as typed while they read as the whole amount ("25     "), otherwise
// LastPurchaseAmount of its value. A value whose whole units need more than seven characters
// keeps the first seven as typed.
std::string LastPurchaseAmountAsTyped(std::string_view typed);

// LastInvoiceNumber + 1, then the configuration record written as record 1 and forced to disk.
// A record that was not read at start-up, or a write that fails, is the posting's failure.
std::optional<PostingFailure> AdvanceInvoiceAndWrite(shell::Program& p);

// The purchase members of the current customer: the customer is found again by the key of the
// record in CustomerBuffer (so the record written is that customer's, whatever moved the data
// slot since), then totalPurchases := Money8 of its value plus `amount`, lastPurchaseDate := today
// as MM-DD-YY, lastPurchaseAmount := `last_amount` (7 characters), and the record is updated.
// Every store status goes into Program::status. A customer that cannot be found again, or a
// failed update, is the posting's failure; a total too large for its member is noted.
std::optional<PostingFailure> PostToCustomer(shell::Program& p, double amount,
                                             std::string_view last_amount, PostingNotes& notes);

}  // namespace qm::cash_register
