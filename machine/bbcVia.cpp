// Placeholder VIA: reads 0, ignores writes.
#include "machine/bbcVia.h"

uint8_t bbcVia::Read(uint16_t) { return 0; }
void bbcVia::Write(uint16_t, uint8_t) {}
void bbcVia::Update() {}
void bbcVia::Reset() {}
void bbcVia::SetCA1(int) {}
void bbcVia::SetCA2(int) {}
void bbcSysVia::PollKeyboard() {}
