#include "commands.h"

namespace tavrendr::cli {

void add_show(CLI::App &) {}

}  // namespace tavrendr::cli
