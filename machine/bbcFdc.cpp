// Placeholder disc controller: no interface, no ticks.
#include "machine/bbcFdc.h"

void bbcFdc::Reset() {}
void bbcFdc::Tick() {}
void bbcFdc::RegisterHandlers() {}
