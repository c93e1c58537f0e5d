// Placeholder keyboard.
#include "machine/bbcKeyboard.h"

void bbcKeyboard::Reset() {}
