// Output that is written whole or not at all (the export's files and standard output), and input
// kept in a temporary file to be read more than once (the import's standard input).
#pragma once

#include <fstream>
#include <functional>
#include <iostream>
#include <string>

namespace qm::platform {

// What is to be written: false when producing it failed (its reason told by the producer).
using Producer = std::function<bool(std::ostream&)>;

// Produces into a spool in the temporary folder first, so that a failed run hands nothing on,
// then sends the spool's text on with `send`. False, with the reason in *problem, when no spool
// can be had or `send` fails; *produced says whether the producer succeeded.
bool ThroughSpool(const Producer& produce, const std::function<bool(std::istream&)>& send,
                  bool* produced, std::string* problem);

// Writes what `produce` gives into `path`: a regular file (or a new one) is written whole under
// another name beside it and renamed over it; anything else that is there (a FIFO, a character
// device) is written into, since a rename would put a regular file in its place; a folder is
// refused. False when nothing or not all could be written: *problem says why unless the producer
// itself failed (*produced false).
bool WriteOutput(const std::string& path, const Producer& produce, bool* produced,
                 std::string* problem);

// Copies all of `in` into a temporary file, removed from its folder at once (it lasts while *file
// holds it open), and opens *file on it at its start. False when no such file can be had or the
// copy fails.
bool SpoolInput(std::istream& in, std::ifstream* file);

}  // namespace qm::platform
