// The fast run loop: every handler body inlined into one function, so the
// registers, the cycle count and the loop's stop conditions stay in host
// registers from one instruction to the next instead of being stored and
// reloaded around an indirect call. What devices read is published before
// every I/O access (as in the handlers), everything when the loop ends, and
// the run target and the interrupt word are read again only after the I/O
// bus or an instruction that moves the target: nothing else changes them
// (cpu6502/bbcCpuLive.h). The bodies are those of the handler tables, so the
// two paths make the very same bus cycles.
#pragma once

#include <cstdint>

#include "cpu6502/bbcCpuBus.h"
#include "cpu6502/bbcCpuHandlers.h"
#include "machine/bbcState.h"

namespace bbcDispatch {

// Runs instructions until the run target is reached, and with `masked`
// false also until an interrupt line is active: the loop conditions of the
// run loop. Everything it calls is inlined into it (flatten): the compiler's
// size limits would otherwise leave the bus primitives as calls.
//
// Each body ends with its own test and jump to the next opcode's body (a
// jump through a table of label addresses, a GCC extension that clang has
// too) instead of going back to one shared jump: the host predicts each
// opcode's successor from where it is, which a single switch jump cannot.
template <class Bus, bool masked>
[[gnu::flatten]] void RunInstructions() {
// The 256 bodies, written out by the preprocessor: templates cannot make labels.
#define VORN_ROW(X, h)                                                                                     \
  X(h##0) X(h##1) X(h##2) X(h##3) X(h##4) X(h##5) X(h##6) X(h##7) X(h##8) X(h##9) X(h##A) X(h##B) X(h##C) \
      X(h##D) X(h##E) X(h##F)
#define VORN_ALL(X)                                                                                     \
  VORN_ROW(X, 0) VORN_ROW(X, 1) VORN_ROW(X, 2) VORN_ROW(X, 3) VORN_ROW(X, 4) VORN_ROW(X, 5) VORN_ROW(X, 6) \
      VORN_ROW(X, 7) VORN_ROW(X, 8) VORN_ROW(X, 9) VORN_ROW(X, A) VORN_ROW(X, B) VORN_ROW(X, C)            \
          VORN_ROW(X, D) VORN_ROW(X, E) VORN_ROW(X, F)
#define VORN_LABEL(x) &&op_##x,
  static void* const bodies[256] = {VORN_ALL(VORN_LABEL)};
  bbcCpuLive live = bbcCpuLive::Load<Bus>(!masked);
  goto* bodies[bbcBus::Fetch(live)];
#define VORN_BODY(x)                                                         \
  op_##x:                                                                    \
  bbcHandlers::Body<bbcHandlers::PolicyFor<Bus, 0x##x>, uint8_t(0x##x)>(live); \
  if (live.cycles - live.stop < 0) goto* bodies[bbcBus::Fetch(live)]; \
  goto done;
  VORN_ALL(VORN_BODY)
#undef VORN_BODY
#undef VORN_LABEL
#undef VORN_ALL
#undef VORN_ROW
done:
  live.Publish();
}

}  // namespace bbcDispatch
