// A rejected tile list, told to the person who gave it.
#pragma once

#include <string>

#include "deal.h"
#include "tavrend.h"

namespace tavrendr::cli {

// The whole message for a rejected tile list read from `where`: the
// explanation (tools::explain), the diagnostic on a line of its own, and a
// word of advice when the text reads as a layout (three numbers a line)
// rather than a list.
std::string rejection(const std::string &where, const tavrend_diagnostic_t &d, const tools::Tiles &tiles,
                      const std::string &text);

}  // namespace tavrendr::cli
