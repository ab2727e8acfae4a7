#include "commands.h"

namespace tavrendr::cli {

void add_stats(CLI::App &) {}

}  // namespace tavrendr::cli
