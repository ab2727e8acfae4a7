/*
 * Presents the constants of the build header as strings and pairs; versiontext loops over
 * buildsignatures, so an entry added there also shows in the version line.
 */
#include "build.h"

#include "tavrend.h"
#include "tavrend_build.h"

namespace tavrendr::cli {

const char *buildcommit() { return TAVREND_BUILD_COMMIT; }

std::vector<std::pair<std::string, uint64_t>> buildsignatures()
{
    return {{"classic", TAVREND_BUILD_SIGNATURE_CLASSIC},
            {"strong", TAVREND_BUILD_SIGNATURE_STRONG},
            {"auto", TAVREND_BUILD_SIGNATURE_AUTO}};
}

std::string versiontext()
{
    std::string out = std::string("tavrend ") + tavrend_version_string() + ", commit " + buildcommit() +
                      ", bench signatures";
    // A space before the first name, commas between the rest.
    const char *sep = " ";
    for (const auto &[name, value] : buildsignatures()) {
        out += sep + name + " " + std::to_string(value);
        sep = ", ";
    }
    return out;
}

}  // namespace tavrendr::cli
