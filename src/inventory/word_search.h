// The search by words (Alt-W): the words asked on the bottom line, then the items whose title or
// author holds all of them listed on the general page, one to choose with the cursor keys.
#pragma once

#include <string>

#include "platform/keys.h"

namespace qm::shell {
class Program;
}

namespace qm::inventory {

// What the clerk did.
struct WordChoice {
  enum class Outcome {
    kChosen,  // Enter on an item: `record` is its record text
    kLeft,    // Esc, no words, nothing found, or a store failure already shown
    kKey,     // a function key, Alt-K or Alt-Q, in `key`, for the caller to classify
  };
  Outcome outcome = Outcome::kLeft;
  std::string record;
  platform::Key key;
};

// Asks for the words on the bottom line (field `prompt_field` of the screen showing, the line the
// caller's own prompts use), then lists what they find: ISBN, title, author, price (a sale price
// marked "*") and on hand, in title order. Up and Down move one item, PgUp and PgDn a page, Home
// and End to the first and the last; Enter chooses, Esc leaves; H or Alt-H shows the help screen.
// Nothing found is told on the bottom line until a key. The caller shows its own screen again
// afterwards.
WordChoice ChooseByWord(shell::Program& program, int prompt_field);

}  // namespace qm::inventory
