// What start-up tells the clerk when it refuses the shop's files, and its question before an
// empty configuration file is set up anew beside a shop's records.
#include "shell/files_refused.h"

#include <memory>

#include "records/config_record.h"
#include "records/customer_record.h"
#include "records/inventory_record.h"
#include "shell/general_page.h"
#include "shell/page_text.h"
#include "shell/program.h"
#include "store/redo_log.h"

namespace qm::shell {

namespace {

using platform::IoStatus;

// Puts together what start-up says when it refuses the shop's files, and paints it. The refusal
// builders only fill a FilesRefused, with lines for the page and two texts for stderr; ShowRefusal
// paints one as a separate step. FirstDeniedFile probes the files itself and leaves the wording to
// FileDenied. ShowRefusal and ConfirmNewConfig both draw through PaintLines and then wait for one
// key. An empty screen list means the refusal has no page text of its own, only its stderr lines.
constexpr int kFirstMessageLine = 7;  // where ShowFileMessage puts its sentence
constexpr const char* kNothingWritten = "nothing was written";

// The files the program opens for writing at start-up and during the run.
constexpr const char* kWrittenFiles[] = {
    records::kConfigFileName,
    records::kCustomerDataFileName,
    records::kCustomerIndexFileName,
    records::kInventoryDataFileName,
    records::kIsbnIndexFileName,
    records::kNameIndexFileName,
    store::kLogFileName,
};

// The general page with its text lines blank, `lines` from text line 7 on, and `prompt` on the
// prompt line.
void PaintLines(Program& program, const std::vector<std::string>& lines,
                const std::string& prompt) {
  // The screen has to be shown before the blanking, because ClearPageLines works on whichever
  // screen is current.
  program.screen.ShowScreen(kGeneralPage);
  ClearPageLines(program);
  int line = kFirstMessageLine;
  for (const std::string& text : lines) {
    // Nine lines fit, 7 to 15. A tenth would land on field 16, the prompt line, so the rest is
    // dropped. An empty text still uses up a line, which makes the gap in the question.
    if (line > kLastTextLine) break;
    program.screen.PutField(text, line++);
  }
  program.screen.PutField(prompt, kPromptLine);
}

}  // namespace

std::optional<FilesRefused> FirstDeniedFile(platform::FileSystem& files) {
  for (const char* name : kWrittenFiles) {
    // A file that is not there is no refusal, so it is passed over before Open is tried.
    if (!files.Exists(name)) continue;
    std::unique_ptr<platform::File> file;
    // Only kDenied ends the search; any other result of Open lets it go on to the next name.
    // LastError is read at once, before a further call on `files` could replace the reason.
    if (files.Open(name, &file) == IoStatus::kDenied) return FileDenied(name, files.LastError());
  }
  return std::nullopt;
}

FilesRefused FileDenied(const std::string& name, const std::string& reason) {
  // Without a reason from the system the sentence would break off after its colon.
  const std::string why = reason.empty() ? "access denied" : reason;
  return {{" " + name + " cannot be opened: " + why,
           " Nothing was written. The program must be able to",
           " read and write the shop's files in this folder: ask",
           " whoever looks after this machine to allow it, then", " start the program again."},
          name + " cannot be opened for reading and writing: " + why,
          std::string(kNothingWritten) +
              "; the program needs to read and write the shop's files in this folder"};
}

FilesRefused ConfigOfWrongSize(uint64_t size) {
  const std::string length = std::to_string(records::kConfigRecordLength);
  return {{std::string(" ") + records::kConfigFileName + " is damaged: " + std::to_string(size) +
               " bytes, not " + length + ".",
           " Nothing was written. Restore the shop's files from",
           " the last backup; quillmark-check tells what else is", " wrong with them."},
          std::string(records::kConfigFileName) + " is damaged: it is " + std::to_string(size) +
              " bytes long, not one record of " + length + " bytes",
          std::string(kNothingWritten) +
              "; restore the shop's files from the last backup (run quillmark-check)"};
}

FilesRefused LogRefused(const std::string& problem) {
  return {{}, problem, std::string(kNothingWritten) + "; run quillmark-check"};
}

FilesRefused LogDamaged(const std::string& problem) {
  const std::string text = problem + ". Nothing was written, and " + store::kLogFileName +
                           " is kept as it is. The backup taken before those changes is in "
                           "backups/: keep this folder as it is, then restore that backup or ask "
                           "for help (quillmark-check names the records).";
  // The problem opens the text, so if wrapping gives more than the nine lines PaintLines shows,
  // the closing advice is what the page loses. The stderr advice is built separately and stays
  // whole.
  const std::vector<std::string> lines = PageLines(text);
  return {lines, problem,
          std::string(kNothingWritten) + " and " + store::kLogFileName +
              " is kept as it is; the backup taken before those changes is in backups/ (run "
              "quillmark-check)"};
}

FilesRefused NewConfigDeclined() {
  return {{},
          std::string(records::kConfigFileName) +
              " is empty beside the shop's item and customer records; the shop was not set up "
              "anew",
          std::string(kNothingWritten) + "; restore " + records::kConfigFileName +
              " from the last backup"};
}

void ShowRefusal(Program& program, const FilesRefused& refused) {
  PaintLines(program, refused.screen, " Press Any Key to end the program");
  // The key only ends the wait; which one it was does not matter.
  program.keyboard().ReadKey();
}

bool ConfirmNewConfig(Program& program) {
  const std::string name = records::kConfigFileName;
  PaintLines(program,
             {" " + name + " is empty, but the item and customer files",
              " hold records: this is no new shop. The shop's",
              " particulars, totals and last invoice number are gone.", "",
              " Y: set the shop up anew; totals and invoice numbers", " start again from 0.",
              " Any other key: end the program and write nothing;",
              " then restore " + name + " from the last backup."},
             " Set the shop up anew? Y/N");
  program.console().Bell();
  // One key decides, with no second try: anything but Y counts as no, so a stray key cannot choose
  // the new set-up.
  return program.keyboard().ReadKey().IsLetter('Y');
}

}  // namespace qm::shell
