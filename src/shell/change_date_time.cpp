// The F7 activity, step by step: date entry, the key that ended it, time entry.
#include "shell/change_date_time.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "records/text.h"
#include "settings/settings_file.h"
#include "shell/bottom_row_message.h"
#include "shell/classify_key.h"
#include "shell/date_time_entry.h"
#include "shell/general_page.h"
#include "shell/one_change.h"
#include "shell/program.h"

namespace qm::shell {

namespace {

constexpr int kDateLabel = 18;
constexpr int kDateInput = 19;
constexpr int kTimeLabel = 20;
constexpr int kTimeInput = 21;

bool OnlyCharactersOf(std::string_view text, std::string_view allowed) {
  return std::all_of(text.begin(), text.end(),
                     [allowed](char c) { return allowed.find(c) != std::string_view::npos; });
}

constexpr const char* kOffsetNotKept =
    "Date/time NOT saved in quillmark.conf: kept for this run only...Press Any Key";

// Writes the clock's new offset into quillmark.conf, as one change of the store's files, so that
// the next start begins on it. When it cannot be written the clerk is told; the clock keeps the
// date and time for this run all the same.
void KeepClockOffset(Program& program) {
  const int64_t offset = program.clock().OffsetSeconds();
  const ChangeEnd end = MakeChange(program, [&] {
    return settings::WriteClockOffset(program.store.files(), offset) == platform::IoStatus::kOk;
  });
  if (end == ChangeEnd::kOnFile) {
    program.settings.clock_offset = offset;
    return;
  }
  TellOnBottomRow(program.console(), program.keyboard(), kOffsetNotKept);
}

// Sets the program's clock when the typed text is a real date (or time), and keeps the setting
// for the next start; false otherwise.
template <typename Parse>
bool SetClock(Program& program, std::string_view text, Parse parse) {
  const auto when = parse(text, program.clock().Now());
  if (!when || !program.clock().Set(*when)) return false;
  KeepClockOffset(program);
  return true;
}

}  // namespace

void ChangeDateTime(Program& program) {
  auto& screen = program.screen;
  for (;;) {  // each pass shows the page afresh
    screen.ShowScreen(kGeneralPage);
    ClearPageLines(program);
    screen.PutField("Enter DATE MM-DD-YY >", kDateLabel);
    screen.PutField("Enter TIME HH:MM >", kTimeLabel);

    // Date entry: exactly eight characters of "1234567890-/", or nothing at all.
    std::string date(8, ' ');
    platform::Key ending = screen.InputField(date, kDateInput);
    if (!records::IsBlank(date)) {
      if (!OnlyCharactersOf(date, "1234567890-/") || !SetClock(program, date, EnteredDate)) {
        program.console().Bell();
        continue;
      }
      ending = platform::Key();  // a date was set: the key that ended the entry is forgotten
    }

    // The key that ended a blank date entry: a function key leaves, help starts the page over.
    platform::Key passed;
    if (IsFunctionKey(ending)) {
      passed = ending;
    } else if (ending == platform::Key::Alt('H')) {
      passed = platform::Key::Character('H');
    }
    if (ClassifyKey(program, passed)) return;
    if (passed == platform::Key::Character('H')) continue;

    // Time entry: a blank time returns with F7 still pending, so the page comes back.
    std::string time(5, ' ');
    screen.InputField(time, kTimeInput);
    if (records::IsBlank(time)) return;
    if (!OnlyCharactersOf(time, "1234567890: ") || !SetClock(program, time, EnteredTime)) {
      program.console().Bell();
      continue;
    }
    program.PendingKey = platform::key::kF5;
    return;
  }
}

}  // namespace qm::shell
