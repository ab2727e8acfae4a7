// Loading the inputs that subcommands name: a LAYOUT argument, and a tile
// list checked by the library.
#pragma once

#include <string>

#include "deal.h"

namespace tavrendr::cli {

// Loads a LAYOUT argument: a standard layout's name or alias (see
// tavrend layouts), "-" for standard input, or a file in any of the formats
// tools::parselayout reads.  `map` chooses a map of a GNOME .map file (""
// for the first).  Throws Error with the reader's message.  A standard name
// wins over a file of the same name in the current directory; write ./NAME
// for the file.
tools::Layout loadlayout(const std::string &arg, const std::string &map = "");

// Reads the standard layout that `name` names into out; false when none is
// called so.  Throws Error when its file does not read.
bool standardinput(const std::string &name, tools::Layout &out);

// The layout must be dealable (tools::dealable); throws Error saying why not.
void requiredealable(const tools::Layout &layout, const std::string &arg);

// Reads a tile list (a file or "-") and has the library check it (ranges,
// cells, the layout rule, group sizes) without solving it.  Throws Error
// with the explanation and the diagnostic when the list is rejected.
tools::Tiles readtilelist(const std::string &path);

}  // namespace tavrendr::cli
