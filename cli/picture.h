// Writing a picture as SVG, or as PNG or PDF through rsvg-convert (Debian's
// librsvg2-bin), which draws SVG as the browsers do.
#pragma once

#include <string>

namespace tavrendr::cli {

// The format of an output: the one asked for ("svg", "png", "pdf"), else
// the output's extension, else SVG.
std::string pictureformat(const std::string &output, const std::string &asked);

// Writes the picture whole or not at all ("-": standard output).  Throws
// Error when the converter is missing or fails.
void writepicture(const std::string &output, const std::string &svg, const std::string &format);

}  // namespace tavrendr::cli
