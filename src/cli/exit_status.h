// The exit statuses of the shop's commands, the program and the tools beside it, in one list so
// that a number means the same thing whichever command answers it. Each command's manual page
// lists the ones it uses.
#pragma once

namespace qm::cli {

enum ExitStatus : int {
  kExitDone = 0,    // the work is done (or --help or --version answered)
  kExitFailed = 1,  // the work is not done and nothing was changed; the reason is on stderr
                    // (quillmark-check: the files are damaged or missing)
  // A wrong command line, or a shop folder that is not there. The program answers it too when
  // there is no terminal to run in, and quillmark-check and quillmark-password when the shop is in
  // use: for all of them it means "not run".
  kExitUsage = 2,
  kExitShopInUse = 4,     // the program or another of the shop's commands has the shop's files
  kExitFilesRefused = 5,  // the program: the shop's files cannot be used
  kExitBadSettings = 6,   // the program: quillmark.conf (or a QMK_ variable) refused
  kExitDamageMet = 7,     // the program ended with Alt-Q after the store met an untrusted file
};

}  // namespace qm::cli
