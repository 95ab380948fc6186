// Opening the six files of the shop at start-up and closing them at the end of the run.
#pragma once

#include <string>

namespace qm::shell {

class Program;
struct FilesRefused;

// The opening sequence. First, before anything is written: a file of the shop that the system
// will not let the program open for writing, or a QMKCNFG.DAT neither empty nor one 417-byte
// record, is told on the general page and refused; an empty or missing QMKCNFG.DAT beside item or
// customer records goes on only when the clerk confirms that the shop is to be set up anew. Then
// it opens QMKCNFG.DAT (created empty when missing); rebuilds every key file that is lost
// (missing, holding no key, or refused by its open as damaged, its bytes kept beside it) while its
// data file holds live records, as one transaction, telling the clerk what was rebuilt
// (store/key_rebuild.h); creates the five
// record-store files (a file already there answers kFileExists and is left alone; every create
// status is stored and ignored); opens them into their fixed slots, showing the message of each
// open whose status is not 0 and going on with the next file; reads record 1 of QMKCNFG.DAT into
// program.config. When QMKCNFG.DAT cannot be opened or read the clerk is told on the general page
// (ShowFileMessage), program.configUnread is set and start-up goes on.
// False when the shop's files cannot be opened at all: one of the refusals above, or the log of an
// earlier run could not be written back to them. The clerk was told, nothing was written, and
// *refused (when given) says why for stderr.
[[nodiscard]] bool OpenStoredData(Program& program, FilesRefused* refused = nullptr);
// The sentences for a log that does not belong to the files beside it, and for one that could not
// be written back.
std::string LogForeignMessage();
std::string LogNotWrittenBackMessage();

// Whether the closing sequence tells the clerk of a file it could not close.
enum class CloseMessages {
  kNone,   // every status stored and not acted on: no key can be waited for (the keyboard ended)
  kShown,  // each close that fails (other than a slot that never opened) shows its store status
};

// The closing sequence: key slot 0, data slot 0, data slot 1, key slot 1, key slot 2, each
// status stored (and shown when `messages` says so, the sequence going on after the key); then
// QMKCNFG.DAT.
void CloseStoredData(Program& program, CloseMessages messages = CloseMessages::kNone);

// The fixed slots of the stored data.
constexpr int kCustomerData = 0;   // QMKCUST.DAT, data slot 0
constexpr int kCustomerIndex = 0;  // QMKCUST.KEY, key slot 0
constexpr int kInventoryData = 1;  // QMKINVN.DAT, data slot 1
constexpr int kIsbnIndex = 1;      // QMKINVN1.KEY, key slot 1
constexpr int kNameIndex = 2;      // QMKINVN2.KEY, key slot 2

}  // namespace qm::shell
