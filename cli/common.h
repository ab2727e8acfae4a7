// What every subcommand of the tool shares, one concern a header: the
// frame of a subcommand (command.h), reading and writing files (files.h),
// loading layouts and tile lists (load.h), a solver handle and one solve
// (handle.h), a rejected list told in words (rejection.h, over
// tools/explain.h) and results in words and JSON (report.h).
#pragma once

#include "command.h"
#include "explain.h"
#include "files.h"
#include "handle.h"
#include "load.h"
#include "rejection.h"
#include "report.h"

namespace tavrendr::cli {

// explain() and diagnostictext() live in tools/explain.h, shared with the
// web module.
using tools::diagnostictext;
using tools::explain;

}  // namespace tavrendr::cli
