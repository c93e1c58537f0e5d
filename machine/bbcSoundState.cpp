// The sound chip's snapshot section: the four channels with their phase in
// ticks, the latched register, the noise register, the last update tick and
// the chip's clock at it, and every queued write not yet heard. The older
// section counted the phase in host samples, had no clock and so no sample
// grid; it still loads, each half period ending at the next tick.
//
// The output stage after the chip is the host's (its frames and filters
// follow the host's rate), so a snapshot leaves it out and a restored chip
// starts it at rest: the raw output goes on sample for sample, the filtered
// one after its filters have settled (a tenth of a second).
#include "machine/bbcSound.h"
#include "machine/bbcStateStream.h"

namespace {

// The registers after the channels, the same in both layouts.
void SaveRegisters(bbcStateWriter& w) {
  w.U8(bbcSound::latchedRegister);
  w.U16(bbcSound::noiseShift);
  w.U8(bbcSound::noiseOutput);
  w.I32(bbcSound::lastUpdateTick);
}

bool LoadQueue(bbcStateReader& r) {
  const uint32_t count = r.U32();
  if (bbcSound::latchedRegister > 7 || count > uint32_t(bbcSound::kQueueCapacity)) r.Fail();
  if (!r.Ok()) return false;
  for (uint32_t i = 0; i < count; ++i) {
    bbcSound::queue[i].value = r.U8();
    bbcSound::queue[i].tick = r.I32();
  }
  bbcSound::queueCount = int(count);
  return r.Ok();
}

void SaveQueue(bbcStateWriter& w) {
  w.U32(uint32_t(bbcSound::queueCount));
  for (int i = 0; i < bbcSound::queueCount; ++i) {
    w.U8(bbcSound::queue[i].value);
    w.I32(bbcSound::queue[i].tick);
  }
}

// Volume, period and sign as both layouts hold them; the counter's meaning
// is the layout's.
void LoadChannel(bbcStateReader& r, bbcSoundChannel& c) {
  c.volume = r.U16();
  c.period = r.U16();
  c.counter = r.I32();
  c.sign = r.I32();
  if (c.period > 0x3FF || c.volume > 0x3FF || (c.sign != 1 && c.sign != -1)) r.Fail();
}

void LoadRegisters(bbcStateReader& r) {
  bbcSound::latchedRegister = r.U8();
  bbcSound::noiseShift = r.U16();
  bbcSound::noiseOutput = r.U8();
  bbcSound::lastUpdateTick = r.I32();
}

}  // namespace

void bbcSound::SaveState(bbcStateWriter& w) {
  for (const bbcSoundChannel& c : channels) {
    w.U16(c.volume);
    w.U16(c.period);
    w.I32(c.counter);
    w.I32(c.sign);
  }
  SaveRegisters(w);
  w.U64(clock);
  SaveQueue(w);
}

bool bbcSound::LoadState(bbcStateReader& r) {
  for (bbcSoundChannel& c : channels) {
    LoadChannel(r, c);
    // A counter holds at most one half period of the longest period.
    if (c.counter < 1 || c.counter > 1024) r.Fail();
  }
  LoadRegisters(r);
  clock = r.U64();
  if (!LoadQueue(r)) return false;
  SettleOutput();
  return true;
}

bool bbcSound::LoadOlderState(bbcStateReader& r) {
  for (bbcSoundChannel& c : channels) {
    LoadChannel(r, c);
    c.counter = 1;
  }
  LoadRegisters(r);
  clock = 0;
  if (!LoadQueue(r)) return false;
  SettleOutput();
  return true;
}
