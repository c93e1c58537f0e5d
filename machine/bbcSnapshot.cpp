// Writing and restoring snapshots: the file's framing, the machine header
// with the ROM checksums, the sections of the CPU, memory and loop, and the
// table of every unit's section.
#include "machine/bbcSnapshot.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>

#include "cpu6502/bbcCpu.h"
#include "machine/bbcAdc.h"
#include "machine/bbcChallengerRam.h"
#include "machine/bbcDisc.h"
#include "machine/bbcEmulationLoop.h"
#include "machine/bbcFdc.h"
#include "machine/bbcKeyboard.h"
#include "machine/bbcMachine.h"
#include "machine/bbcMemory.h"
#include "machine/bbcSerialUla.h"
#include "machine/bbcSha256.h"
#include "machine/bbcSound.h"
#include "machine/bbcState.h"
#include "machine/bbcStateStream.h"
#include "machine/bbcSysVia.h"
#include "machine/bbcTape.h"
#include "machine/bbcVia.h"
#include "machine/bbcVideo.h"

namespace {

constexpr size_t kMagicSize = 16;
constexpr size_t kDigestSize = 32;
constexpr size_t kBankCount = 17;  // the OS ROM, then sideways banks 0-15

using Tag = std::array<char, 4>;

bbcRomBank& Bank(size_t i) { return i == 0 ? bbcOsRom : bbcRomBanks[i - 1]; }

std::string BankName(size_t i) { return i == 0 ? "the OS ROM" : "sideways slot " + std::to_string(i - 1); }

// ---- CPU: registers, cycle count, run target, interrupt word, frame flag ----

void SaveCpu(bbcStateWriter& w) {
  w.U8(bbcRegs.a);
  w.U8(bbcRegs.x);
  w.U8(bbcRegs.y);
  w.U8(bbcRegs.p);
  w.U16(bbcRegs.pc);
  w.U16(bbcRegs.s);
  w.I32(bbcCycles);
  w.I32(bbcRunTarget);
  w.U32(bbcIrq);
  w.Bool(bbcFrameComplete);
}

bool LoadCpu(bbcStateReader& r) {
  bbcRegisters regs;
  regs.a = r.U8();
  regs.x = r.U8();
  regs.y = r.U8();
  regs.p = r.U8();
  regs.pc = r.U16();
  regs.s = r.U16();
  const int32_t cycles = r.I32(), target = r.I32();
  const uint32_t irq = r.U32();
  const bool frame = r.Bool();
  if ((regs.s >> 8) != 0x01) r.Fail();
  if (!r.Ok()) return false;
  bbcRegs = regs;
  bbcCycles = cycles;
  bbcRunTarget = target;
  bbcIrq = irq;
  bbcFrameComplete = frame;
  // A file without the interrupt timing section: active lines count as
  // risen before now, and no instruction is noted as sampling differently.
  bbcIrqSince = bbcNmiSince = cycles - 1;
  bbcForgetSampling();
  return true;
}

// ---- Interrupt timing: when the lines rose and how the CPU last sampled them ----

void SaveInterruptTiming(bbcStateWriter& w) {
  w.I32(bbcIrqSince);
  w.I32(bbcNmiSince);
  w.I32(bbcSampling.end);
  w.I32(bbcSampling.at);
  w.I32(bbcSampling.branchEnd);
  w.I32(bbcSampling.entryEnd);
  w.I32(bbcSampling.lateIEnd);
  w.U8(bbcSampling.lateI);
  bbcSysViaChip.SaveLineState(w);
  bbcUsrViaChip.SaveLineState(w);
}

bool LoadInterruptTiming(bbcStateReader& r) {
  const int32_t irqSince = r.I32(), nmiSince = r.I32();
  bbcCpuSampling sampling;
  sampling.end = r.I32();
  sampling.at = r.I32();
  sampling.branchEnd = r.I32();
  sampling.entryEnd = r.I32();
  sampling.lateIEnd = r.I32();
  sampling.lateI = r.U8();
  if (sampling.lateI & ~bbcFlagI) r.Fail();
  if (!r.Ok() || !bbcSysViaChip.LoadLineState(r) || !bbcUsrViaChip.LoadLineState(r)) return false;
  bbcIrqSince = irqSince;
  bbcNmiSince = nmiSince;
  bbcSampling = sampling;
  return true;
}

// ---- Memory: the RAM block, the paging registers and the sideways RAM ----
// The page tables are derived: they are rebuilt from the paging registers.

void SaveMemory(bbcStateWriter& w) {
  w.Bytes(bbcRam);
  w.U8(bbcSelectedBank);
  w.Bool(bbcPagedRamBit);
  w.Bool(bbcShadowBit);
  for (const bbcRomBank& bank : bbcRomBanks)
    if (bank.ram) w.Bytes(bank.data);
}

bool LoadMemory(bbcStateReader& r) {
  static uint8_t ram[sizeof bbcRam];
  r.Bytes(ram, sizeof ram);
  const uint8_t bank = r.U8();
  const bool pagedRam = r.Bool(), shadow = r.Bool();
  if (bank > 15 || (bbcMachine::Model() == bbcModel::B && (pagedRam || shadow))) r.Fail();
  if (!r.Ok()) return false;
  // The header has checked that the RAM flags match this machine's.
  for (bbcRomBank& b : bbcRomBanks)
    if (b.ram) r.Bytes(b.data, sizeof b.data);
  if (!r.Ok()) return false;
  std::memcpy(bbcRam, ram, sizeof ram);

  bbcBuildPageTables();
  if (bbcMachine::Model() == bbcModel::BPlus) {
    bbcPagingWriteBPlus(0xFE30, uint8_t(bank | (pagedRam ? 0x80 : 0)));
    bbcPagingWriteBPlus(0xFE34, shadow ? 0x80 : 0);
  } else {
    bbcPagingWriteB(0xFE30, bank);
  }
  return true;
}

// ---- The units' sections ----

void SaveSysVia(bbcStateWriter& w) {
  bbcSysViaChip.SaveState(w);
  bbcSysViaChip.SaveLatchState(w);
}
bool LoadSysVia(bbcStateReader& r) { return bbcSysViaChip.LoadState(r) && bbcSysViaChip.LoadLatchState(r); }
void SaveUsrVia(bbcStateWriter& w) { bbcUsrViaChip.SaveState(w); }
bool LoadUsrVia(bbcStateReader& r) { return bbcUsrViaChip.LoadState(r); }

// A section whose layout changed takes a new tag; the old tag's loader
// reads the older files, which have it in place of the new one.
struct Section {
  Tag tag;
  void (*save)(bbcStateWriter&);
  bool (*load)(bbcStateReader&);
  bool optional;  // sections added after version 1 may be missing from older files
  Tag olderTag = {};
  bool (*loadOlder)(bbcStateReader&) = nullptr;
};

// Written in this order and loaded in this order; the memory follows the
// CPU so that its page tables are rebuilt for the restored model.
const Section kSections[] = {
    {{'C', 'P', 'U', ' '}, SaveCpu, LoadCpu, false},
    {{'M', 'E', 'M', ' '}, SaveMemory, LoadMemory, false},
    {{'S', 'V', 'I', 'A'}, SaveSysVia, LoadSysVia, false},
    {{'U', 'V', 'I', 'A'}, SaveUsrVia, LoadUsrVia, false},
    {{'K', 'B', 'D', ' '}, bbcKeyboard::SaveState, bbcKeyboard::LoadState, false},
    {{'V', 'I', 'D', ' '}, bbcVideo::SaveState, bbcVideo::LoadState, false},
    {{'S', 'N', 'D', '2'}, bbcSound::SaveState, bbcSound::LoadState, false, {'S', 'N', 'D', ' '},
     bbcSound::LoadOlderState},
    {{'F', 'D', 'C', ' '}, bbcFdc::SaveState, bbcFdc::LoadState, false},
    {{'D', 'I', 'S', 'C'}, bbcDisc::SaveState, bbcDisc::LoadState, false},
    {{'C', 'R', 'A', 'M'}, bbcChallengerRam::SaveState, bbcChallengerRam::LoadState, false},
    {{'I', 'R', 'Q', 'T'}, SaveInterruptTiming, LoadInterruptTiming, true},
    {{'A', 'D', 'C', ' '}, bbcAdc::SaveState, bbcAdc::LoadState, true},
    {{'S', 'E', 'R', ' '}, bbcSerialUla::SaveState, bbcSerialUla::LoadState, true},
    {{'T', 'A', 'P', 'E'}, bbcTape::SaveState, bbcTape::LoadState, true},
    {{'F', 'D', 'C', 'M'}, bbcFdc::SaveMotorState, bbcFdc::LoadMotorState, true},
};

constexpr Tag kMachineTag = {'M', 'A', 'C', 'H'};
constexpr Tag kLoopTag = {'L', 'O', 'O', 'P'};

void BeginSection(bbcStateWriter& w, const Tag& tag, size_t& lengthAt) {
  w.Bytes(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(tag.data()), 4));
  lengthAt = w.Size();
  w.U32(0);
}

void EndSection(bbcStateWriter& w, size_t lengthAt) { w.PatchU32(lengthAt, uint32_t(w.Size() - lengthAt - 4)); }

template <class Fn>
void WriteSection(bbcStateWriter& w, const Tag& tag, Fn&& body) {
  size_t lengthAt = 0;
  BeginSection(w, tag, lengthAt);
  body(w);
  EndSection(w, lengthAt);
}

// ---- The machine header ----

struct MachineHeader {
  bbcModel model = bbcModel::B;
  std::string discInterface;
  std::array<bool, kBankCount> ram{};
  std::array<bbcSha256Digest, kBankCount> digest{};
};

void SaveMachineHeader(bbcStateWriter& w) {
  w.U8(uint8_t(bbcMachine::Model()));
  const bbcFdcInterface* fdc = bbcFdc::Installed();
  w.String(fdc ? fdc->identifier : "none");
  for (size_t i = 0; i < kBankCount; ++i) {
    const bbcRomBank& bank = Bank(i);
    w.Bool(bank.ram);
    const bbcSha256Digest digest = bank.ram ? bbcSha256Digest{} : bbcSha256::Of(bank.data);
    w.Bytes(digest);
  }
}

std::optional<MachineHeader> ParseMachineHeader(bbcStateReader& r) {
  MachineHeader h;
  const uint8_t model = r.U8();
  if (model > 1 || !r.String(h.discInterface, 64)) return std::nullopt;
  h.model = bbcModel(model);
  for (size_t i = 0; i < kBankCount; ++i) {
    h.ram[i] = r.Bool();
    r.Bytes(h.digest[i].data(), kDigestSize);
  }
  if (!r.Done()) return std::nullopt;
  if (h.discInterface != "none" && !bbcFdc::FindInterface(h.discInterface.c_str())) return std::nullopt;
  return h;
}

// The ROMs of this machine against the snapshot's: empty when they match.
std::string RomMismatch(const MachineHeader& h) {
  for (size_t i = 0; i < kBankCount; ++i) {
    const bbcRomBank& bank = Bank(i);
    if (h.ram[i] != bank.ram)
      return BankName(i) + " is " + (h.ram[i] ? "sideways RAM" : "ROM") + " in the snapshot but " +
             (bank.ram ? "sideways RAM" : "ROM") + " here";
    if (!bank.ram && h.digest[i] != bbcSha256::Of(bank.data))
      return "the snapshot was saved with a different image in " + BankName(i);
  }
  return {};
}

// ---- The loop's timing ----

void SaveLoop(bbcStateWriter& w, const bbcEmulationLoop& loop) {
  w.U32(loop.frameCounter);
  w.I32(loop.sliceEnd);
  w.I32(loop.nextSoundFeed);
  w.I32(loop.nextInputPoll);
}

bool LoadLoop(bbcStateReader& r, bbcEmulationLoop& loop) {
  const uint32_t frames = r.U32();
  const int32_t sliceEnd = r.I32(), sound = r.I32(), input = r.I32();
  if (!r.Done()) return false;
  loop.frameCounter = frames;
  loop.sliceEnd = sliceEnd;
  loop.nextSoundFeed = sound;
  loop.nextInputPoll = input;
  // The frame in progress is presented and drawn, as after a setup.
  loop.presentFrame = true;
  bbcVideo::SetDrawing(true);
  return true;
}

// ---- Reading the framing ----

struct RawSection {
  Tag tag;
  std::span<const uint8_t> body;
};

std::optional<std::vector<RawSection>> SplitSections(std::span<const uint8_t> bytes, std::string& error) {
  std::vector<RawSection> sections;
  const size_t end = bytes.size() - kDigestSize;
  size_t at = kMagicSize + 4;
  while (at < end) {
    if (end - at < 8) {
      error = "the snapshot is cut short";
      return std::nullopt;
    }
    RawSection s;
    std::memcpy(s.tag.data(), bytes.data() + at, 4);
    const uint32_t length = uint32_t(bytes[at + 4]) | uint32_t(bytes[at + 5]) << 8 | uint32_t(bytes[at + 6]) << 16 |
                            uint32_t(bytes[at + 7]) << 24;
    at += 8;
    if (length > end - at) {
      error = "the snapshot is cut short";
      return std::nullopt;
    }
    s.body = bytes.subspan(at, length);
    at += length;
    sections.push_back(s);
  }
  return sections;
}

const RawSection* Find(const std::vector<RawSection>& sections, const Tag& tag) {
  for (const RawSection& s : sections)
    if (s.tag == tag) return &s;
  return nullptr;
}

std::string TagName(const Tag& tag) {
  std::string name(tag.data(), 4);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

// Puts the machine on the snapshot's model and interface, then loads every
// section over it. False at the first section that refuses its bytes.
bool Apply(const MachineHeader& h, const std::vector<RawSection>& sections, bbcEmulationLoop* loop,
           std::string& refused) {
  bbcMachine::SetModel(bbcMachine::CpuFor(h.model));
  bbcFdc::Install(bbcFdc::FindInterface(h.discInterface.c_str()));
  for (const Section& section : kSections) {
    const RawSection* raw = Find(sections, section.tag);
    bool (*load)(bbcStateReader&) = section.load;
    if (!raw && section.loadOlder) {
      raw = Find(sections, section.olderTag);
      load = section.loadOlder;
    }
    if (!raw) continue;  // an optional section the file predates
    bbcStateReader r(raw->body);
    if (!load(r) || !r.Done()) {
      refused = TagName(raw->tag);
      return false;
    }
  }
  if (loop) {
    if (const RawSection* raw = Find(sections, kLoopTag)) {
      bbcStateReader r(raw->body);
      if (!LoadLoop(r, *loop)) {
        refused = TagName(kLoopTag);
        return false;
      }
    }
  }
  return true;
}

// Checks everything that can be checked without touching the machine.
bool Parse(std::span<const uint8_t> bytes, MachineHeader& header, std::vector<RawSection>& sections,
           std::string& error) {
  if (bytes.size() < kMagicSize || std::memcmp(bytes.data(), bbcSnapshot::kMagic, kMagicSize) != 0) {
    error = "the file is not a Vorn snapshot";
    return false;
  }
  if (bytes.size() < kMagicSize + 4 + kDigestSize) {
    error = "the snapshot is cut short";
    return false;
  }
  const uint32_t version = uint32_t(bytes[16]) | uint32_t(bytes[17]) << 8 | uint32_t(bytes[18]) << 16 |
                           uint32_t(bytes[19]) << 24;
  if (version == 0 || version > bbcSnapshot::kVersion) {
    error = "the snapshot has format version " + std::to_string(version) + "; this Vorn reads versions 1 to " +
            std::to_string(bbcSnapshot::kVersion);
    return false;
  }
  auto split = SplitSections(bytes, error);
  if (!split) return false;
  const size_t bodySize = bytes.size() - kDigestSize;
  const bbcSha256Digest digest = bbcSha256::Of(bytes.first(bodySize));
  if (std::memcmp(digest.data(), bytes.data() + bodySize, kDigestSize) != 0) {
    error = "the snapshot is damaged (its checksum does not match its contents)";
    return false;
  }
  sections = std::move(*split);
  if (sections.empty() || sections.front().tag != kMachineTag) {
    error = "the snapshot is damaged (it does not begin with the machine's description)";
    return false;
  }
  bbcStateReader r(sections.front().body);
  auto parsed = ParseMachineHeader(r);
  if (!parsed) {
    error = "the snapshot is damaged (its machine description cannot be read)";
    return false;
  }
  header = *parsed;
  for (const Section& section : kSections) {
    if (!section.optional && !Find(sections, section.tag) &&
        !(section.loadOlder && Find(sections, section.olderTag))) {
      error = "the snapshot is damaged (it has no " + TagName(section.tag) + " section)";
      return false;
    }
  }
  if (const std::string mismatch = RomMismatch(header); !mismatch.empty()) {
    error = "the ROMs differ: " + mismatch;
    return false;
  }
  return true;
}

// The machine as the snapshot `before` holds it, after a load that failed.
void PutBack(std::span<const uint8_t> before, bbcEmulationLoop* loop) {
  MachineHeader header;
  std::vector<RawSection> sections;
  std::string ignored;
  if (!Parse(before, header, sections, ignored) || !Apply(header, sections, loop, ignored))
    std::fputs("bbcSnapshot::Load: the machine could not be put back\n", stderr);
}

}  // namespace

void bbcSnapshot::Save(std::vector<uint8_t>& out, const bbcEmulationLoop* loop) {
  out.clear();
  bbcStateWriter w(out);
  w.Bytes(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(kMagic), kMagicSize));
  w.U32(kVersion);
  WriteSection(w, kMachineTag, SaveMachineHeader);
  for (const Section& section : kSections) WriteSection(w, section.tag, section.save);
  if (loop) WriteSection(w, kLoopTag, [loop](bbcStateWriter& lw) { SaveLoop(lw, *loop); });
  const bbcSha256Digest digest = bbcSha256::Of(out);
  w.Bytes(digest);
}

bool bbcSnapshot::Load(std::span<const uint8_t> bytes, bbcEmulationLoop* loop, std::string& error) {
  MachineHeader header;
  std::vector<RawSection> sections;
  if (!Parse(bytes, header, sections, error)) return false;

  // A section may still refuse a value its loader checks, or the host run
  // out of memory for it; the machine is then put back from this copy,
  // which its own loaders always accept.
  std::vector<uint8_t> before;
  Save(before, loop);
  std::string refused;
  try {
    if (Apply(header, sections, loop, refused)) return true;
  } catch (const std::bad_alloc&) {
    PutBack(before, loop);
    throw;
  }
  PutBack(before, loop);
  error = "the snapshot is damaged (its " + refused + " section holds values no machine can have)";
  return false;
}
