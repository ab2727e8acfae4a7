#include "commands.h"

namespace tavrendr::cli {

void add_deal(CLI::App &) {}

}  // namespace tavrendr::cli
