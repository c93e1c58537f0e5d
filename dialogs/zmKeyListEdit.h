// Editing the host key list of one BBC key: the toggling done by the key
// selection dialog as keys are pressed, and how the keymap dialog stores the
// list that dialog returns and decides whether the keymap was changed.
#pragma once

#include <cstdint>
#include <vector>

// Removes the first occurrence of `hostCode` from the list, or appends it
// when the list does not hold it.
void zmToggleHostKey(std::vector<int>& list, int hostCode);

// Toggles every host key code 0 to 255, in ascending order, whose entry in
// `newPresses` is non-zero. True when any key was toggled.
bool zmToggleNewKeyPresses(std::vector<int>& list, const uint8_t (&newPresses)[256]);

// Stores the list returned by the key selection dialog over `stored` and
// says whether the binding changed. A list of another length is stored as
// returned (the kept keys in their old order, then the added ones in press
// order); a list of the same length is compared and stored sorted, so a
// reordering alone is no change.
bool zmStoreSelectedKeys(std::vector<int>& stored, std::vector<int> returned);
