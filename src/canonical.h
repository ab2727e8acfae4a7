// The canonical order of a layout's positions, shared by the dealing rule
// and the winnable deals so that both treat a layout as a set.
#pragma once

#include <cstdint>

#include "tavrend.h"

namespace tavrendr {

// order[k] is the index of the k-th position by row, then column, then level.
void canonicalorder(const tavrend_position_t *positions, int32_t n, int16_t *order);

}  // namespace tavrendr
