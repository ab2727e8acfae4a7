/*
 * Builds the error text for a refused tile list by joining the input's name, the explanation, the
 * raw diagnostic and, where it fits, advice to deal the layout first.
 */
#include "rejection.h"

#include "explain.h"
#include "layouts.h"

namespace tavrendr::cli {

std::string rejection(const std::string &where, const tavrend_diagnostic_t &d, const tools::Tiles &tiles,
                      const std::string &text)
{
    std::string message = where + ": the tile list is rejected: " + tools::explain(d, tiles) +
                          "\n  diagnostic: " + tools::diagnostictext(d);
    tools::Layout layout;
    std::string error;
    // Parsing serves only as a test here; the layout and error it fills are dropped. Piped input
    // has no name to repeat in the suggested command, so LAYOUT stands in its place.
    if (tools::parselayout(text, where, "", layout, error))
        message += "\n  (this reads as a layout without groups; deal it first: tavrend deal " +
                   (where == "standard input" ? std::string("LAYOUT") : where) + " | tavrend solve -)";
    return message;
}

}  // namespace tavrendr::cli
