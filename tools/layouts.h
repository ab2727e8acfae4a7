// Layouts from files: readers for the three formats layouts come in (the plain "row col lev" list, KMahjongg's .layout
// text grids v1.0 and v1.1, GNOME Mahjongg's .map XML).  Errors come back as
// values: every function returns false and sets `error` to a message a
// person can act on, leaving `out` empty.
//
// A layout is the set of its positions: every reader gives them sorted by
// (row, col, lev), whatever order the file lists them in, so that the same
// layout from any format or line order has one hash and, for a seed, one deal.
//
// Portable C++ only (the web module compiles this file too).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "deal.h"

namespace tavrendr::tools {

// Largest layout file read (bytes); a layout of 400 tiles fits in a few KB in
// every format, and a far bigger file is a wrong file.
constexpr size_t layoutfile_limit = size_t(1) << 20;

// Reads a layout from the text of a file, telling the format from its first
// line: "kmahjongg-layout-v1.0" or "-v1.1" is a KMahjongg grid, a text whose
// first markup is "<?xml" or "<mahjongg" a GNOME map (the map called
// `mapname`, or the first when mapname is ""), anything else the plain
// format.  A map name given for a text of another format is an error, and a
// leading UTF-8 byte-order mark is skipped.  `name` names the input in messages.  Does not check the layout
// against the rules of dealing (see dealable()).
bool parselayout(const std::string &text, const std::string &name, const std::string &mapname,
                 Layout &out, std::string &error);

// The names of the maps in a GNOME .map text, in file order; empty when it
// holds none or is not one.
std::vector<std::string> mapnames(const std::string &text);

// Reads the layout file at that path (at most layoutfile_limit bytes; a
// directory, an empty or a binary file is an error) and parses it as
// parselayout() does.  Standard layouts by name: see standard.h.
bool loadlayout(const std::string &path, const std::string &mapname, Layout &out,
                std::string &error);

// Says what is wrong with a layout file's text as text ("" when nothing is):
// empty, binary (a NUL or other control byte), or over `limit` bytes.
std::string textproblem(const std::string &text, size_t limit);

}  // namespace tavrendr::tools
