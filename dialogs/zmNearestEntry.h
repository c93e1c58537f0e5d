// Which entry of a list of offered values to show for a stored value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The index of the entry nearest to `value` (smallest absolute difference,
// the first such entry on a tie); 0 for an empty list.
int zmNearestEntry(const std::vector<int32_t>& values, int32_t value);
