// Editing the host key list of one BBC key.
#include "dialogs/zmKeyListEdit.h"

#include <algorithm>

void zmToggleHostKey(std::vector<int>& list, int hostCode) {
  auto found = std::find(list.begin(), list.end(), hostCode);
  if (found != list.end())
    list.erase(found);
  else
    list.push_back(hostCode);
}

bool zmToggleNewKeyPresses(std::vector<int>& list, const uint8_t (&newPresses)[256]) {
  bool toggled = false;
  for (int code = 0; code < 256; ++code) {
    if (!newPresses[code]) continue;
    zmToggleHostKey(list, code);
    toggled = true;
  }
  return toggled;
}

bool zmStoreSelectedKeys(std::vector<int>& stored, std::vector<int> returned) {
  if (returned.size() != stored.size()) {
    stored = std::move(returned);
    return true;
  }
  std::sort(stored.begin(), stored.end());
  std::sort(returned.begin(), returned.end());
  const bool changed = stored != returned;
  stored = std::move(returned);
  return changed;
}
