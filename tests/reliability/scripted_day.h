// A day of the shop's work as the clerk types it, shared by the fault injection and the power-cut
// tests: customers and items added, changed and deleted, a sale of each tender, a paid-out, a
// payment received on account, two utilities, the daily report with its clearing, and the quit.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/keys.h"

namespace qm::reliability {

// The day the scripted day is worked on (the manual clock's date).
platform::DateTime DayDate();

// One step of the day: what it does, and its keys by name ("F1", "Enter", or text).
struct DayStep {
  std::string what;
  std::vector<std::string> keys;
  // The step's last key posts a transaction of the register (a sale, a paid-out, a payment
  // received on account).
  bool posts = false;
};

// The steps, in order; the last one quits with Alt-Q.
std::vector<DayStep> ScriptedDay();
// All keys of the day.
std::vector<platform::Key> DayKeys();
// The keys of key names (a name that is no key is typed character by character).
std::vector<platform::Key> NamedKeys(const std::vector<std::string>& names);
inline std::vector<platform::Key> NamedKeysOf(std::initializer_list<std::string> names) {
  return NamedKeys(std::vector<std::string>(names));
}

// QMKCNFG.DAT of a shop that has been set up, its business day open on DayDate(), so that the
// day starts at the cash register without a first set-up or a closing warning.
std::string SetUpConfigBytes();
void WriteSetUpConfig(platform::FileSystem& files);

// A shop set up in files, then the whole day worked on it by the headless program (ended with
// Alt-Q: every header exact).
void WorkTheWholeDay(platform::FileSystem& files);

// What the day leaves in the files when nothing goes wrong.
constexpr int kDayItemsLeft = 7;
constexpr int kDayCustomersLeft = 5;

}  // namespace qm::reliability
