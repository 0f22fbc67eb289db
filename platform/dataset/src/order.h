// The order of a row store under an index: the one sort every cursor's index is built with.
#pragma once

#include <cstdint>
#include <vector>

#include "store.h"

namespace korm::detail {

// Fills `order` with every row of `t` (deleted ones included) sorted by the columns `cols`:
// per column nulls first, then numbers and dates by value, texts by bytes; rows equal on every
// column by row number. That is a total order, so the result is the one a stable sort of the
// load order gives, whatever the method.
void SortRows(const Table& t, const std::vector<int>& cols, std::vector<std::uint32_t>& order);

}  // namespace korm::detail
