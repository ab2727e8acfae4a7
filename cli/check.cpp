#include "commands.h"

namespace tavrendr::cli {

void add_check(CLI::App &) {}

}  // namespace tavrendr::cli
