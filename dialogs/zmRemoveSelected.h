// Removing the entries a user picked from a list, the way the Quickstart
// dialog's "&Remove dir..." does it: from the highest picked index down,
// each picked entry is swapped with the last entry not yet removed, and the
// removed tail is cut off at the end. Entries that stay may change order.
#pragma once

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

// Indices outside the list and repeated indices are ignored.
template <typename T>
void zmRemoveSelected(std::vector<T>& list, std::vector<int> selected) {
  std::sort(selected.begin(), selected.end(), std::greater<int>());
  selected.erase(std::unique(selected.begin(), selected.end()), selected.end());
  size_t kept = list.size();
  for (int index : selected) {
    if (index < 0 || size_t(index) >= list.size()) continue;
    // Going down, every picked index is below the entries removed so far.
    --kept;
    std::swap(list[size_t(index)], list[kept]);
  }
  list.resize(kept);
}
