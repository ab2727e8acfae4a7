// Reading an input (a file or "-" for standard input) with its sanity
// checks, and writing an output file only complete.
#pragma once

#include <cstddef>
#include <string>

namespace tavrendr::cli {

// Largest input file (tile list, layout, solution) the tool reads.  The
// largest sensible tile list is 400 short lines; anything far beyond that is
// a mistake, and refusing it early keeps a wrong file from filling memory.
constexpr size_t input_limit = size_t(1) << 20;

// Reads a whole input: the file at `path`, or standard input when path is
// "-".  `what` names the input in messages ("tile list", "layout", ...).
// Throws Error, with the path in the message, for a file that cannot be
// opened, a directory, an empty input, a binary input (a NUL byte or other
// control bytes that no text file holds) and an input over `limit` bytes;
// an empty or blank input too, unless `mayempty`.
std::string readinput(const std::string &path, const std::string &what, size_t limit = input_limit,
                      bool mayempty = false);

// Writes `data` to `path` complete or not at all: into a new temporary file
// beside it (created exclusively, so nothing already there is followed or
// overwritten), flushed and closed, then renamed over `path`.  On any error
// the temporary file is removed, `path` is left as it was, and Error is
// thrown.  "-" writes to standard output.
void writeatomic(const std::string &path, const std::string &data);

}  // namespace tavrendr::cli
