// The uPD7002 converter.
#include "machine/bbcAdc.h"

#include "machine/bbcIo.h"
#include "machine/bbcMachineState.h"
#include "machine/bbcState.h"
#include "machine/bbcStateStream.h"
#include "machine/bbcSysVia.h"

namespace {

// The converter's section of the machine object (machine/bbcAdcState.h).
uint16_t (&inputs)[bbcAdc::kChannels] = bbcTheMachine.adc.inputs;
uint8_t& control = bbcTheMachine.adc.control;
uint16_t& result = bbcTheMachine.adc.result;
bool& converting = bbcTheMachine.adc.converting;
int32_t& endCycle = bbcTheMachine.adc.endCycle;

constexpr uint8_t kNotBusy = 0x40, kNotEoc = 0x80;

uint8_t Status() {
  const uint8_t top = uint8_t((result >> 14) & 3) << 4;
  return uint8_t(control | top | (converting ? kNotEoc : kNotBusy));
}

uint8_t ReadHandler(uint16_t address) { return bbcAdc::Read(address); }
void WriteHandler(uint16_t address, uint8_t value) { bbcAdc::Write(address, value); }

}  // namespace

void bbcAdc::Reset() {
  control = 0;
  result = 0;
  converting = false;
  bbcSysViaChip.SetCB1(0);
}

void bbcAdc::Update() {
  if (!converting) return;
  if (bbcCycles - endCycle < 0) {
    bbcLowerRunTarget(endCycle);
    return;
  }
  converting = false;
  // Found at a sync after the end: the edge is dated to the end itself.
  bbcSysViaChip.SetCB1(0, endCycle);
}

uint8_t bbcAdc::Read(uint16_t address) {
  Update();
  switch (address & 3) {
    case 0: return Status();
    case 1: return converting ? 0 : uint8_t(result >> 8);
    case 2: return converting ? 0 : uint8_t(result & 0xF0);
    default: return 0;
  }
}

void bbcAdc::Write(uint16_t address, uint8_t value) {
  if ((address & 3) != 0) return;
  Update();
  control = value & 0x0F;
  const bool tenBits = (value & 0x08) != 0;
  const uint16_t level = inputs[value & 3];
  result = uint16_t(level & (tenBits ? 0xFFC0 : 0xFF00));
  converting = true;
  endCycle = bbcCycles + (tenBits ? k10BitCycles : k8BitCycles);
  bbcSysViaChip.SetCB1(1);
  bbcLowerRunTarget(endCycle);
}

void bbcAdc::SetInput(int channel, uint16_t level) {
  if (channel >= 0 && channel < kChannels) inputs[channel] = level;
}

uint16_t bbcAdc::Input(int channel) { return channel >= 0 && channel < kChannels ? inputs[channel] : 0; }

void bbcAdc::SaveState(bbcStateWriter& w) {
  w.U8(control);
  w.U16(result);
  w.Bool(converting);
  w.I32(endCycle);
}

bool bbcAdc::LoadState(bbcStateReader& r) {
  const uint8_t newControl = r.U8();
  const uint16_t newResult = r.U16();
  const bool newConverting = r.Bool();
  const int32_t newEnd = r.I32();
  if (!r.Ok() || newControl > 0x0F) return false;
  control = newControl;
  result = newResult;
  converting = newConverting;
  endCycle = newEnd;
  return true;
}

void bbcAdc::RegisterHandlers() {
  for (uint16_t address = 0xFEC0; address <= 0xFEDF; ++address) bbcIo::Register(address, ReadHandler, WriteHandler);
}
