#include "commands.h"

namespace tavrendr::cli {

void add_solve(CLI::App &) {}

}  // namespace tavrendr::cli
