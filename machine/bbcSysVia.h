// The system VIA at &FE40-&FE5F (IRQ bit 0), a member of the machine object:
// the VIA core with the keyboard, sound chip and addressable latch on its
// ports (the class is in machine/bbcViaState.h).
#pragma once

#include "machine/bbcMachineState.h"
#include "machine/bbcVia.h"
#include "machine/bbcViaState.h"

inline bbcSysVia& bbcSysViaChip = bbcTheMachine.sysVia;
