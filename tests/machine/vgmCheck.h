// A structural check of VGM version 1.01 files as Vorn writes them: header
// ident, end-of-file offset, version, SN76489 clock, a command stream from
// 0x40 that a VGM player can walk, total samples equal to the sum of the
// waits, and 0x66 as the last byte. Returns what it read so that a test can
// look at the writes and their times.
//
//   vornTest::VgmSummary summary;
//   EXPECT_TRUE(vornTest::CheckVgm101(bytes, &summary));
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace vornTest {

struct VgmWrite {
  uint64_t sample;  // samples waited before this write
  uint8_t value;
};

struct VgmSummary {
  uint32_t headerTotalSamples = 0;
  uint64_t waitedSamples = 0;
  std::vector<VgmWrite> writes;
};

inline uint32_t VgmRead32(const std::vector<uint8_t>& bytes, size_t offset) {
  return uint32_t(bytes[offset]) | uint32_t(bytes[offset + 1]) << 8 | uint32_t(bytes[offset + 2]) << 16 |
         uint32_t(bytes[offset + 3]) << 24;
}

inline ::testing::AssertionResult CheckVgm101(const std::vector<uint8_t>& bytes, VgmSummary* summary = nullptr) {
  VgmSummary seen;
  if (bytes.size() < 0x41) return ::testing::AssertionFailure() << "only " << bytes.size() << " bytes";
  if (bytes[0] != 'V' || bytes[1] != 'g' || bytes[2] != 'm' || bytes[3] != ' ')
    return ::testing::AssertionFailure() << "no \"Vgm \" ident";
  if (VgmRead32(bytes, 0x04) != bytes.size() - 4)
    return ::testing::AssertionFailure() << "end-of-file offset " << VgmRead32(bytes, 0x04) << " in a file of "
                                         << bytes.size() << " bytes";
  if (VgmRead32(bytes, 0x08) != 0x101)
    return ::testing::AssertionFailure() << "version 0x" << std::hex << VgmRead32(bytes, 0x08);
  if (VgmRead32(bytes, 0x0C) != 4000000)
    return ::testing::AssertionFailure() << "SN76489 clock " << VgmRead32(bytes, 0x0C);
  if (VgmRead32(bytes, 0x10) != 0) return ::testing::AssertionFailure() << "YM2413 clock set";
  if (VgmRead32(bytes, 0x14) != 0) return ::testing::AssertionFailure() << "GD3 offset set without a tag";
  if (VgmRead32(bytes, 0x1C) != 0 || VgmRead32(bytes, 0x20) != 0)
    return ::testing::AssertionFailure() << "loop set";
  for (size_t i = 0x28; i < 0x40; ++i)
    if (bytes[i] != 0) return ::testing::AssertionFailure() << "reserved header byte 0x" << std::hex << i << " set";
  seen.headerTotalSamples = VgmRead32(bytes, 0x18);

  size_t at = 0x40;
  for (;;) {
    if (at >= bytes.size()) return ::testing::AssertionFailure() << "sound data runs off the end without 0x66";
    const uint8_t command = bytes[at];
    if (command == 0x66) break;
    if (command == 0x50) {
      if (at + 2 > bytes.size()) return ::testing::AssertionFailure() << "PSG write cut short at " << at;
      seen.writes.push_back({seen.waitedSamples, bytes[at + 1]});
      at += 2;
    } else if (command == 0x61) {
      if (at + 3 > bytes.size()) return ::testing::AssertionFailure() << "wait cut short at " << at;
      const uint32_t wait = bytes[at + 1] | bytes[at + 2] << 8;
      if (wait == 0) return ::testing::AssertionFailure() << "empty wait at " << at;
      seen.waitedSamples += wait;
      at += 3;
    } else if (command == 0x62 || command == 0x63) {
      seen.waitedSamples += command == 0x62 ? 735 : 882;
      at += 1;
    } else if (command >= 0x70 && command <= 0x7F) {
      seen.waitedSamples += (command & 0x0F) + 1;
      at += 1;
    } else {
      return ::testing::AssertionFailure() << "command 0x" << std::hex << int(command) << " at 0x" << at
                                           << " is not one a PSG-only 1.01 file holds";
    }
  }
  if (at != bytes.size() - 1)
    return ::testing::AssertionFailure() << (bytes.size() - 1 - at) << " bytes after the end of the sound data";
  if (seen.waitedSamples != seen.headerTotalSamples)
    return ::testing::AssertionFailure() << "header says " << seen.headerTotalSamples << " samples, waits add up to "
                                         << seen.waitedSamples;
  if (summary) *summary = std::move(seen);
  return ::testing::AssertionSuccess();
}

}  // namespace vornTest
