// Device creation, model setup, ROM loading, device sync and hard reset.
#include "machine/bbcMachine.h"

#include <cstring>

#include "cpu6502/bbcCpu.h"
#include "machine/bbcFdc.h"
#include "machine/bbcIo.h"
#include "machine/bbcKeyboard.h"
#include "machine/bbcMemory.h"
#include "machine/bbcSound.h"
#include "machine/bbcState.h"
#include "machine/bbcSysVia.h"
#include "machine/bbcVia.h"
#include "machine/bbcVideo.h"

void bbcMachine::Create() {
  currentModel = nullptr;
  std::memset(bbcRam, 0, sizeof bbcRam);
  bbcSound::Reset();
  bbcKeyboard::Reset();
  bbcVideo::Init();
  bbcScreenMemory = bbcMainRam;
}

void bbcMachine::SetModel(bbcCpu* model) {
  currentModel = model;
  bbcIo::RebuildHandlers();
  bbcBuildPageTables();
  model->GetPagingWrite()(0xFE30, 0);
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
}

void bbcMachine::HardReset() {
  bbcRunTarget = bbcCycles;
  bbcIrq = 0;
  bbcVideo::Reset();
  bbcSysViaChip.Reset();
  bbcUsrViaChip.Reset();
  bbcFdc::Reset();
  if (currentModel) currentModel->Reset();
}
