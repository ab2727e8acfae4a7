// Results in words and as JSON: why a solve stopped, one JSON value a line
// on standard output, and the result of a solve or a grade as JSON.
#pragma once

#include <nlohmann/json.hpp>

#include "deal.h"
#include "tavrend.h"

namespace tavrendr::cli {

// Why a solve stopped, in words for a person: "the work limit", "the time
// limit", "cancel".  JSON carries the library's names (tavrend_stop_name).
const char *stopwords(int stop);

// Prints one JSON value as one line on standard output.
void printjson(const nlohmann::json &value);

// The result of a solve as JSON: status, stop, left, ntiles, npairs, seed,
// evaluations, playouts, nodes, seconds and, when rejected, the diagnostic
// with its explanation.
nlohmann::json resultjson(const tavrend_result_t &result, const tools::Tiles &tiles);

// A grade as JSON (`tavrend grade --json`, `tavrend play`'s grade): every
// figure, the rule by name, status and stop.
nlohmann::json gradejson(const tavrend_grade_t &grade, const char *rule);

}  // namespace tavrendr::cli
