// tavrend_signature [--expect N] [--layouts DIR]: prints the bench signature;
// with --expect, exits 1 when it differs from N.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "signature.h"

int main(int argc, char **argv)
{
    std::string dir = tavrendr::bench::layoutsdir();
    const char *expect = nullptr;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--expect" && i + 1 < argc) expect = argv[++i];
        else if (a == "--layouts" && i + 1 < argc) dir = argv[++i];
        else {
            std::fprintf(stderr, "usage: %s [--expect N] [--layouts DIR]\n", argv[0]);
            return 2;
        }
    }
    try {
        const tavrendr::bench::Signature s = tavrendr::bench::signature(dir);
        tavrendr::bench::print(s, stdout);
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
