// Snapshots: the whole machine written to bytes and read back, so that from
// the moment of restoring it produces exactly the frames, sound and disc
// writes the saved machine would have produced.
//
// File layout (every integer little-endian, see machine/bbcStateStream.h):
//
//   16 bytes  magic "VornSnapshot\r\n\x1a\n"
//   u32       format version (kVersion)
//   sections, each: 4-byte tag, u32 length, that many bytes
//   32 bytes  SHA-256 of every byte before it
//
// The first section is always "MACH": the model (u8: 0 B, 1 B+), the disc
// interface's identifier ("none" for none) and for the OS ROM and each of
// the sixteen banks a RAM flag (u8) and the SHA-256 of the bank's 16 KB
// (zeros for a RAM bank, whose contents are in "MEM "). A snapshot is
// restored only into a machine with the same ROMs and RAM flags. Then, in
// this order: "CPU " registers, cycle count, run target, interrupt word and
// frame flag; "MEM " the 128 KB RAM block, the paging registers and every
// sideways RAM bank; "SVIA" and "UVIA" the two VIAs (the system VIA with its
// latch); "KBD " the keyboard; "VID " the video with its frame buffer;
// "SND2" the sound chip with its phase in ticks, its clock and its queue
// (older files have "SND " instead, phase in host samples, no clock); "FDC "
// the disc controller; "DISC"
// the four drives' images with their changed flags; "CRAM" the Challenger
// RAM disc; "IRQT" (optional: older files load without it) the cycles at
// which the interrupt lines rose and the CPU's last sampling notes; "ADC "
// (optional) the analogue converter; "SER " the serial ULA, its time base
// and the ACIA, and "TAPE" the tape in the deck with the head position (both
// optional too); "FDCM" (optional: without it the motor runs on and stops
// ten revolutions later) the drive motor, its index pulses and the kind of
// status the disc controller shows; "LOOP" (when a loop was given) the emulation loop's frame
// counter and deadlines. Each section's own byte order is in its unit's
// SaveState.
//
// Adding a device: give it SaveState(bbcStateWriter&) and
// LoadState(bbcStateReader&) (the loader checks every value it will index
// with and returns false on damage), and add one line to the section table
// in bbcSnapshot.cpp with a new tag. A section added after version 1 is
// marked optional there: snapshots written before it existed still load,
// and the device keeps the state that the machine's hard reset gave it. A
// section whose layout changes takes a new tag and keeps a loader for the
// old one (see "SND2"). A reader skips the tags it does not know.
//
// Loading checks the whole file (magic, version, framing, checksum, ROMs)
// before it touches the machine. Each section's loader then checks its own
// values; should one refuse, the machine is put back from a snapshot taken
// just before, so a refused file leaves the running machine exactly as it
// was. So does a restore that runs out of memory part way, which is then
// passed on as std::bad_alloc for the caller to report. Snapshots are taken
// and restored between run slices.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class bbcEmulationLoop;

struct bbcSnapshot {
  static constexpr uint32_t kVersion = 1;
  static constexpr char kMagic[17] = "VornSnapshot\r\n\x1a\n";

  // Replaces `out` with the snapshot of the machine (and of the loop's
  // timing, when one is given).
  static void Save(std::vector<uint8_t>& out, const bbcEmulationLoop* loop);
  // Restores the machine from `bytes`. False with the reason in `error`
  // (one line, for the user) when the file cannot be restored; the machine
  // and the loop are then as they were (also when it runs out of memory and
  // throws std::bad_alloc).
  static bool Load(std::span<const uint8_t> bytes, bbcEmulationLoop* loop, std::string& error);
};
