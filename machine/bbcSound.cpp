// Placeholder sound chip: writes are dropped.
#include "machine/bbcSound.h"

void bbcSound::Reset() {}
void bbcSound::Write(uint8_t) {}
