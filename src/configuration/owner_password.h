// The owner's password asked before a guarded change (the configuration, the corrections of the
// totals, the zeroing walks, the clearing of the monthly and yearly totals).
#pragma once

#include <string>
#include <string_view>

namespace qm::shell {
class Program;
}

namespace qm::configuration {

// Seconds the question stays away after three wrong answers in a row, on the program's clock.
inline constexpr int kPasswordPauseSeconds = 30;
inline constexpr int kPasswordTries = 3;

// The texts of the question, printed over the bottom line of the screen in use.
inline constexpr std::string_view kPasswordQuestion = "Owner's password (Esc to leave): ";
inline constexpr std::string_view kWrongPassword =
    " Wrong password: nothing was changed...Press Any Key";
inline constexpr std::string_view kPasswordPaused =
    " Three wrong passwords: it can be tried again in 30 seconds...Press Any Key";

// The message a guarded action gives during the pause, with the seconds still to wait:
// " Three wrong passwords: wait 12 seconds, then try again...Press Any Key".
std::string PasswordWaitMessage(int seconds);

// True when the guarded change may go on: no password is set (nothing is asked), or the owner
// typed it at the question. What is typed shows as asterisks, is compared with the stored form
// and then wiped; it is kept nowhere. A right answer to a password stored in the clear (or in
// the older, unmarked hash) writes record 1 with its marked hash in its place. False, and the
// caller changes nothing, after Esc, after a wrong answer (a beep and a message until any key), or
// during the pause after three wrong answers in a row (a message until any key). The caller puts
// its screen back afterwards.
bool OwnerAllows(shell::Program& program);

}  // namespace qm::configuration
