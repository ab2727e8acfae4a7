// The standard layouts: the plain files NAME.txt of one folder (data/layouts
// in the source tree, share/tavrend/layouts in an install), each known by
// its name and, where aliases.tsv gives one, a short alias ("tower",
// "turtle").  The folder's INDEX.tsv gives their titles.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "deal.h"

namespace tavrendr::tools {

// The folder of the standard layouts: the TAVREND_LAYOUTS_DIR environment
// variable when set, else the one an install puts beside the running
// program (its folder, then ../share/tavrend/layouts; a build tree links
// the same place to the source's folder); "" when neither is a folder.
// No path of the build machine is compiled in.
std::string layoutsdir();

struct StandardLayout {
    std::string name;   // the file's stem, "kmahjongg_tower"
    std::string alias;  // "tower", or ""
    std::string title;  // from INDEX.tsv, or ""
    std::string path;   // dir/name.txt
};

// Every NAME.txt of dir, sorted by name; empty when dir holds none.
std::vector<StandardLayout> standardlayouts(const std::string &dir);

// The standard layout of dir that `name` names (its stem or its alias).
// Returns false when there is none.
bool findstandard(const std::string &dir, const std::string &name, StandardLayout &out);

// Reads the standard layout of dir that `name` names, as loadlayout() reads
// its file.  Returns false with `error` empty when none is called so, and
// false with the reader's message when its file does not read.
bool standardlayout(const std::string &dir, const std::string &name, Layout &out, std::string &error);

// The positions hash of a layout (tavrend_layout_hash) as 16 hex digits.
// A layout is the set of its positions up to a shift: a copy moved by whole
// rows, columns or levels hashes alike (and deals alike for every seed).
std::string positionshash(const Layout &layout);

// A layout hash as positionshash writes it: 16 hex digits.
std::string hashtext(uint64_t hash);

}  // namespace tavrendr::tools
