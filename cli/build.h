// What this build of the tool was made from: the commit, and the bench
// signatures of its searches.  Studies record them, and --version prints them.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tavrendr::cli {

// `git describe` of the source tree when the build was configured ("-dirty"
// with changes not committed), or "unknown" outside a git checkout.
const char *buildcommit();

// The bench signature of each search, by its --search name.
std::vector<std::pair<std::string, uint64_t>> buildsignatures();

// "tavrend 1.0.0, commit abc123, bench signatures classic 779455768, strong 535987681"
std::string versiontext();

}  // namespace tavrendr::cli
