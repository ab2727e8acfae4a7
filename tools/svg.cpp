#include "svg.h"

namespace tavrendr::tools {

std::string svg(const Drawing &) { return "<svg xmlns=\"http://www.w3.org/2000/svg\"/>\n"; }

}  // namespace tavrendr::tools
