#include "commands.h"

namespace tavrendr::cli {

void add_bench(CLI::App &) {}

}  // namespace tavrendr::cli
