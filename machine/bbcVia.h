// The 6522 VIA (the class and its differences from the real part are in
// machine/bbcViaState.h) and the user VIA at &FE60-&FE7F (IRQ bit 1), a
// member of the machine object. The system VIA is bbcSysViaChip
// (machine/bbcSysVia.h).
#pragma once

#include "machine/bbcMachineState.h"
#include "machine/bbcState.h"
#include "machine/bbcViaState.h"

inline bbcVia& bbcUsrViaChip = bbcTheMachine.usrVia;
