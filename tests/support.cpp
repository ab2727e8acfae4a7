#include "support.h"

#include <cstdlib>
#include <stdexcept>

#include "layouts.h"

#ifndef TAVREND_LAYOUTS_DIR
#define TAVREND_LAYOUTS_DIR "data/layouts"
#endif

namespace support {

std::vector<Position> layout(const std::string &name)
{
    // The folder may be named at run time: under Wine the Unix path is
    // reached through a drive letter.
    const char *dir = std::getenv("TAVREND_LAYOUTS_DIR");
    const std::string path = std::string(dir && *dir ? dir : TAVREND_LAYOUTS_DIR) + "/" + name + ".txt";
    tavrendr::tools::Layout out;
    std::string error;
    if (!tavrendr::tools::loadlayout(path, "", out, error)) throw std::runtime_error(error);
    return out;
}

Tiles deal(const std::vector<Position> &positions, uint64_t seed) { return tavrendr::tools::deal(positions, seed); }

std::string text(const Tiles &tiles, size_t length)
{
    std::string out = tavrendr::tools::tilelist(tiles);
    if (length == SIZE_MAX) return out;
    out.erase(out.find_last_not_of(' ') + 1);
    if (out.size() < length) out.append(length - out.size(), ' ');
    return out;
}

}  // namespace support
