// The handle API: errors, statuses, limits, threads, and the same answers as
// the classic entry.
#include <gtest/gtest.h>
