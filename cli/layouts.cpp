// tavrend layouts: lists the bundled layouts.
#include <cstdio>

#include "commands.h"
#include "common.h"
#include "layouts.h"

namespace tavrendr::cli {

void add_layouts(CLI::App &app)
{
    auto json = std::make_shared<bool>(false);
    CLI::App *sub = app.add_subcommand("layouts", "List the bundled layouts");
    sub->add_flag("--json", *json, "One JSON object a layout");
    onrun(sub, [json] {
        for (const std::string &name : tools::bundledlayouts()) {
            tools::Layout layout;
            tools::bundledlayout(name, layout);
            if (*json)
                printjson({{"name", name}, {"tiles", layout.size()}, {"description", tools::bundleddescription(name)}});
            else
                std::printf("%-10s %s\n", name.c_str(), tools::bundleddescription(name).c_str());
        }
        return exit_solved;
    });
}

}  // namespace tavrendr::cli
