// The owner's password question: typed blind over the bottom line, checked against the stored
// hash, with a pause after three wrong answers in a row.
#include "configuration/owner_password.h"

#include <openssl/crypto.h>

#include <string>

#include "configuration/config_io.h"
#include "password/password.h"
#include "platform/clock.h"
#include "platform/keys.h"
#include "records/config_record.h"
#include "shell/program.h"

namespace qm::configuration {

namespace {

constexpr int kBottomRow = 25;  // the prompt line of every screen
constexpr int kQuestionColumn = 2;

int64_t NowSeconds(shell::Program& program) {
  return platform::ToCivilSeconds(program.clock().Now());
}

// Seconds still to wait before the question may be asked again; 0 when it may. A clock moved back
// over the start of the pause starts it again from now rather than letting it run for ever.
int SecondsToWait(shell::Program& program) {
  if (program.wrongPasswords < kPasswordTries) return 0;
  const int64_t now = NowSeconds(program);
  if (now < program.passwordPauseFrom) program.passwordPauseFrom = now;
  const int64_t waited = now - program.passwordPauseFrom;
  if (waited >= kPasswordPauseSeconds) {
    program.wrongPasswords = 0;
    return 0;
  }
  return static_cast<int>(kPasswordPauseSeconds - waited);
}

// Wipes a typed secret before its memory is given back.
void Wipe(std::string& text) {
  if (!text.empty()) OPENSSL_cleanse(text.data(), text.size());
  text.clear();
}

// The answer typed after the question, each character shown as an asterisk, ended by Enter;
// Backspace takes the last one back. False after Esc. Other keys, and characters beyond the
// password's width, beep.
bool ReadAnswer(shell::Program& program, std::string& answer) {
  const int answer_column = kQuestionColumn + static_cast<int>(kPasswordQuestion.size());
  for (;;) {
    BottomLinePrompt(program, kPasswordQuestion, kQuestionColumn,
                     answer_column + static_cast<int>(answer.size()));
    program.console().Print(kBottomRow, answer_column, std::string(answer.size(), '*'));
    const char c = program.keyboard().ReadKey().character();
    if (c == platform::kEnter) return true;
    if (c == platform::kEsc) return false;
    if (c == platform::kBackspace && !answer.empty()) {
      answer.pop_back();
      continue;
    }
    if (static_cast<unsigned char>(c) >= 32 && c != 127 &&
        answer.size() < password::kPasswordWidth) {
      answer += c;
      continue;
    }
    program.console().Bell();
  }
}

}  // namespace

std::string PasswordWaitMessage(int seconds) {
  return " Three wrong passwords: wait " + std::to_string(seconds) +
         " seconds, then try again...Press Any Key";
}

bool OwnerAllows(shell::Program& program) {
  if (!password::PasswordIsSet(program.config.Password)) return true;
  if (const int seconds = SecondsToWait(program); seconds > 0) {
    TellOnBottomLine(program, PasswordWaitMessage(seconds));
    return false;
  }

  std::string answer;
  answer.reserve(
      password::kPasswordWidth);  // one buffer, so that no copy of the secret is left behind
  if (!ReadAnswer(program, answer)) {
    Wipe(answer);
    return false;
  }
  // Compared in the form field 3 stores; a password set before that form, when the asterisks
  // not typed over were part of it, is still taken.
  std::string text = password::PasswordText(answer);
  bool right = !text.empty() && password::PasswordMatches(program.config.Password, text);
  if (!right) {
    answer.resize(password::kPasswordWidth, '*');
    right = password::PasswordMatches(program.config.Password, answer);
  }
  if (right && !text.empty() && !password::IsMarkedHash(program.config.Password) &&
      !program.configUnread) {
    // Kept in the clear by an earlier program, or hashed in the older form: from now on only the
    // marked hash of the answer is on file. Should that write fail the clerk has been told, and
    // the old form stays, still accepted.
    const std::string hash = password::HashPassword(text);
    WriteConfigRecord(program, [&](records::ConfigRecord& c) { c.Password = hash; });
  }
  Wipe(text);
  Wipe(answer);
  if (right) {
    program.wrongPasswords = 0;
    return true;
  }
  ++program.wrongPasswords;
  if (program.wrongPasswords >= kPasswordTries) {
    program.passwordPauseFrom = NowSeconds(program);
    TellOnBottomLine(program, kPasswordPaused);
  } else {
    TellOnBottomLine(program, kWrongPassword);
  }
  return false;
}

}  // namespace qm::configuration
