// Device creation, model setup, ROM loading, device sync and hard reset.
#include "machine/bbcMachine.h"

#include <memory>
#include <utility>

#include "cpu6502/bbcCpu.h"
#include "machine/bbcAdc.h"
#include "machine/bbcFdc.h"
#include "machine/bbcIo.h"
#include "machine/bbcKeyboard.h"
#include "machine/bbcMachineState.h"
#include "machine/bbcMemory.h"
#include "machine/bbcSerialUla.h"
#include "machine/bbcSound.h"
#include "machine/bbcState.h"
#include "machine/bbcSysVia.h"
#include "machine/bbcVia.h"
#include "machine/bbcVideo.h"

void bbcMachine::Create() {
  currentModel = nullptr;
  // The machine object rebuilt in place: every section at its initial value
  // but the media, which a power cycle leaves where they are.
  bbcMediaState media = std::move(bbcTheMachine.media);
  std::destroy_at(&bbcTheMachine);
  std::construct_at(&bbcTheMachine);
  bbcTheMachine.media = std::move(media);
  // The sections are new; what remains is derived data (the sound and pixel
  // tables, the I/O handlers without an interface) and the deck's motor.
  bbcForgetSampling();
  bbcSound::Reset();
  bbcVideo::Init();
  bbcFdc::Install(nullptr);
  bbcSerialUla::PowerOn();
}

bbcCpu* bbcMachine::CpuFor(bbcModel model) {
  if (model == bbcModel::BPlus) return &bbcCpuBPlus::instance;
  return &bbcCpuB::instance;
}

bbcModel bbcMachine::Model() { return bbcPagingModel; }

void bbcMachine::Setup(const bbcMachineConfig& config) {
  bbcOsRom.ram = false;
  bbcOsRom.BuildPages();
  bbcOsRom.Load(config.osRom.data(), config.osRom.size());
  for (int slot = 0; slot < bbcMachineConfig::kBanks; ++slot) {
    const bbcBankConfig& bank = config.banks[size_t(slot)];
    LoadRom(slot, bank.bytes.data(), bank.bytes.size());
    bbcRomBanks[slot].ram = bank.ram;
    bbcRomBanks[slot].BuildPages();
  }

  SetModel(CpuFor(config.model));
  bbcFdc::Install(bbcFdc::FindInterface(config.discInterface.c_str()));
  bbcVideo::SetFrameBufferSize(config.frameWidth, config.frameHeight);
  bbcSound::SetSampleRate(config.sampleRate);
  for (int link = 0; link < 8; ++link)
    bbcKeyboard::SetKey(uint8_t(2 + link), (config.keyboardLinks >> link) & 1);
  HardReset();
}

void bbcMachine::Break() {
  if (currentModel) currentModel->Reset();
}

void bbcMachine::SetModel(bbcCpu* model) {
  currentModel = model;
  bbcSetPagingModel(model == CpuFor(bbcModel::BPlus) ? bbcModel::BPlus : bbcModel::B);
  bbcIo::RebuildHandlers();
  bbcBuildPageTables();
  bbcWritePagingRegister(0xFE30, 0);
  model->Init();
  model->ResetRegisters();
  HardReset();
}

void bbcMachine::LoadRom(int bank, const uint8_t* bytes, size_t length) {
  if (bank < 0 || bank > 15) return;
  bbcRomBanks[bank].FillNewPattern();
  bbcRomBanks[bank].Load(bytes, length);
}

void bbcMachine::Sync() {
  bbcVideo::Update(bbcCycles);
  bbcSysViaChip.Update();
  bbcUsrViaChip.Update();
  bbcFdc::Tick();
  bbcAdc::Update();
  bbcSerialUla::Sync();
}

void bbcMachine::HardReset() {
  bbcRunTarget = bbcCycles;
  bbcIrq = 0;
  bbcForgetSampling();
  bbcVideo::Reset();
  bbcSysViaChip.Reset();
  bbcUsrViaChip.Reset();
  bbcFdc::Reset();
  bbcAdc::Reset();
  bbcSerialUla::PowerOn();
  if (currentModel) currentModel->Reset();
}
