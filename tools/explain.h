// Rejected tile lists explained in words, shared by the command-line tool
// and the web module so that both say the same.
#pragma once

#include <string>

#include "deal.h"
#include "tavrend.h"

namespace tavrendr::tools {

// A rejected tile list explained in words a person can act on: the
// library's own words for the check (tavrend_diagnostic_text), with the
// cell and group of each tile they name by number alone looked up in
// `tiles` (the list as readtiles reads it; it may be empty, and the text is
// then the library's alone).  Tiles are numbered from 1, in list order, e.g.
// "tile 3 (row 0, column 4, level 0, group 2) and tile 7 (...) overlap on
// level 0".  The diagnostic itself is not part of the text: print
// diagnostictext() beside it.
std::string explain(const tavrend_diagnostic_t &d, const Tiles &tiles);

// The diagnostic as the library gives it: "condition (Tavrendr, line N)".
std::string diagnostictext(const tavrend_diagnostic_t &d);

}  // namespace tavrendr::tools
