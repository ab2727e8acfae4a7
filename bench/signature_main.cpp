// tavrend_signature [--expect N] [--layouts DIR] [--search classic|strong]:
// prints the bench signature of a search (the classic one by default); with
// --expect, exits 1 when it differs from N.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "signature.h"
#include "standard.h"
#include "tavrend.h"

// Turns the arguments into a layout directory and search flags, hands both to signature(), prints
// the result and, when --expect was given, compares it; the exit status is 0 for a match or no
// comparison, 1 for a difference and 2 for bad arguments or an exception.
int main(int argc, char **argv)
{
    std::string dir = tavrendr::tools::layoutsdir();
    const char *expect = nullptr;
    uint32_t flags = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--expect" && i + 1 < argc) expect = argv[++i];
        else if (a == "--layouts" && i + 1 < argc) dir = argv[++i];
        else if (a == "--search" && i + 1 < argc && (std::string(argv[i + 1]) == "classic" ||
                                                      std::string(argv[i + 1]) == "strong" ||
                                                      std::string(argv[i + 1]) == "auto"))
            flags = tavrendr::tools::searchflags(argv[++i]);
        else {
            std::fprintf(stderr, "usage: %s [--expect N] [--layouts DIR] [--search classic|strong|auto]\n", argv[0]);
            return 2;
        }
    }
    try {
        const tavrendr::tools::Signature s = tavrendr::tools::signature(dir, flags);
        tavrendr::tools::printsignature(s, stdout);
        // Compared as decimal text, so the argument must be spelt as std::to_string writes the
        // value: 0123 does not match 123. The signature is already printed by now, so a mismatch
        // still shows the new value.
        if (expect && std::to_string(s.value) != expect) {
            std::fprintf(stderr, "signature %llu differs from the recorded %s: the search behaves differently\n",
                         (unsigned long long)s.value, expect);
            return 1;
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "tavrend_signature: %s\n", e.what());
        return 2;
    }
    return 0;
}
