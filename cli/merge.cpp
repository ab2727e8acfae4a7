#include "commands.h"

namespace tavrendr::cli {

void add_merge(CLI::App &) {}

}  // namespace tavrendr::cli
