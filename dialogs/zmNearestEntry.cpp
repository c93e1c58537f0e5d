// Which entry of a list of offered values to show for a stored value.
#include "dialogs/zmNearestEntry.h"

int zmNearestEntry(const std::vector<int32_t>& values, int32_t value) {
  int best = 0;
  int64_t bestDistance = -1;
  for (size_t i = 0; i < values.size(); ++i) {
    // 64-bit so that a wild stored value cannot overflow the difference.
    int64_t distance = int64_t(values[i]) - int64_t(value);
    if (distance < 0) distance = -distance;
    if (bestDistance < 0 || distance < bestDistance) {
      best = static_cast<int>(i);
      bestDistance = distance;
    }
  }
  return best;
}
