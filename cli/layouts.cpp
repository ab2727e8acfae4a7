#include "commands.h"

namespace tavrendr::cli {

void add_layouts(CLI::App &) {}

}  // namespace tavrendr::cli
