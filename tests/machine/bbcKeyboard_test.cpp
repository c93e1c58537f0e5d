// The keyboard matrix: key states, the count of held keys in rows 1 to 7 and
// the scan condition.
#include "machine/bbcKeyboard.h"

#include <gtest/gtest.h>

#include "machine/bbcState.h"

namespace {

class KeyboardTest : public ::testing::Test {
 protected:
  void SetUp() override { bbcKeyboard::Reset(); }
};

TEST_F(KeyboardTest, PressedCountCountsRowsOneToSevenOnly) {
  struct Step { uint8_t code, state; int32_t count; };
  const Step steps[] = {
      {0x00, 1, 0},  // SHIFT
      {0x01, 1, 0},  // CTRL
      {0x02, 1, 0}, {0x09, 1, 0},  // links
      {0x80, 1, 0},  // BREAK, outside the matrix
      {0xFF, 1, 0},
      {0x41, 1, 1}, {0x42, 1, 2},
      {0x41, 1, 2},     // unchanged state changes nothing
      {0x42, 0x80, 2},  // any nonzero state is down
      {0x10, 1, 3}, {0x79, 1, 4},
      {0x41, 0, 3},
      {0x41, 0, 3},
      {0x00, 0, 3}, {0x02, 0, 3}, {0x80, 0, 3},
      {0x42, 0, 2}, {0x10, 0, 1}, {0x79, 0, 0},
  };
  for (const Step& s : steps) {
    bbcKeyboard::SetKey(s.code, s.state);
    EXPECT_EQ(bbcKeyboard::PressedCount(), s.count) << "code " << int(s.code) << " state " << int(s.state);
    EXPECT_EQ(bbcKeyboard::GetKey(s.code), s.state);
  }
}

// The scans that test a key while it is down are counted, tests within
// 5 ms of a scan's first as one; a new press starts the count again.
TEST_F(KeyboardTest, TheScansThatTestAKeyWhileDownAreCounted) {
  const uint8_t a = 0x41, s = 0x51;
  bbcCycles = 1000;
  bbcKeyboard::SetKey(a, 1);
  EXPECT_TRUE(bbcKeyboard::Scan());  // free-running: wakes the OS, tests nothing
  EXPECT_EQ(bbcKeyboard::ScansSeen(a), 0);
  struct Step {
    int32_t cycles;
    uint8_t key;
    int scans;
  };
  const Step steps[] = {
      {1000, s, 0},   // another key
      {1000, a, 1},  {1500, a, 1}, {10999, a, 1},  // one scan
      {11000, a, 2}, {20000, a, 2},
      {21000, a, 3},
  };
  bbcKeyboard::StartScanning(s);
  for (const Step& step : steps) {
    bbcCycles = step.cycles;
    bbcKeyboard::SetScannedKey(step.key);
    bbcKeyboard::Scan();
    EXPECT_EQ(bbcKeyboard::ScansSeen(a), step.scans) << "at " << step.cycles;
  }
  bbcKeyboard::SetKey(a, 1);
  EXPECT_EQ(bbcKeyboard::ScansSeen(a), 3) << "still the same press";
  bbcKeyboard::SetKey(a, 0);
  bbcKeyboard::SetScannedKey(a);  // tested while up: not counted
  bbcKeyboard::Scan();
  EXPECT_EQ(bbcKeyboard::ScansSeen(a), 3);
  bbcKeyboard::SetKey(a, 1);
  EXPECT_EQ(bbcKeyboard::ScansSeen(a), 0) << "a new press";
  bbcKeyboard::Reset();
  EXPECT_EQ(bbcKeyboard::ScansSeen(a), 0);
}

TEST_F(KeyboardTest, FreeRunningScanWantsAnyCountedKey) {
  EXPECT_FALSE(bbcKeyboard::Scan());
  bbcKeyboard::SetKey(bbcKeyboard::shiftKey, 1);
  bbcKeyboard::SetKey(0x05, 1);
  EXPECT_FALSE(bbcKeyboard::Scan());
  bbcKeyboard::SetKey(0x70, 1);  // ESCAPE
  EXPECT_TRUE(bbcKeyboard::Scan());
}

// While scanning the OS tests one key, and the interrupt asks whether its
// column holds a key in rows 1 to 7.
TEST_F(KeyboardTest, ScanTestsTheKeyAndItsColumn) {
  bbcKeyboard::SetKey(0x41, 1);
  bbcKeyboard::SetKey(0x00, 1);
  struct Case { uint8_t key; bool down, column; };
  const Case cases[] = {
      {0x41, true, true},   {0xC1, true, true},  // bit 7 of the key number is ignored
      {0x51, false, true},  {0x01, false, true}, {0x00, true, false},
      {0x42, false, false}, {0x7F, false, false},
  };
  for (const Case& c : cases) {
    bbcKeyboard::StartScanning(c.key);
    EXPECT_EQ(bbcKeyboard::Scan(), c.column) << int(c.key);
    EXPECT_EQ(bbcKeyboard::ScannedKeyDown(), c.down) << int(c.key);
  }
  // Stopping returns to the free-running condition.
  bbcKeyboard::StopScanning();
  bbcKeyboard::SetKey(0x41, 0);
  EXPECT_FALSE(bbcKeyboard::Scan());
}

TEST_F(KeyboardTest, AutobootHoldsShiftForTheScan) {
  bbcKeyboard::autoboot = true;
  bbcKeyboard::StartScanning(0x00);
  bbcKeyboard::Scan();
  EXPECT_TRUE(bbcKeyboard::ScannedKeyDown());
  EXPECT_EQ(bbcKeyboard::GetKey(0x00), 0);  // the key state itself is untouched
  bbcKeyboard::SetScannedKey(0x80);  // &80 AND &7F is SHIFT too
  bbcKeyboard::Scan();
  EXPECT_TRUE(bbcKeyboard::ScannedKeyDown());
  bbcKeyboard::SetScannedKey(0x01);
  bbcKeyboard::Scan();
  EXPECT_FALSE(bbcKeyboard::ScannedKeyDown());
  bbcKeyboard::autoboot = false;
  bbcKeyboard::SetScannedKey(0x00);
  bbcKeyboard::Scan();
  EXPECT_FALSE(bbcKeyboard::ScannedKeyDown());
}

TEST_F(KeyboardTest, ResetClearsEverything) {
  bbcKeyboard::SetKey(0x41, 1);
  bbcKeyboard::SetKey(0x80, 1);
  bbcKeyboard::autoboot = true;
  bbcKeyboard::StartScanning(0x41);
  bbcKeyboard::Scan();
  bbcKeyboard::Reset();
  EXPECT_EQ(bbcKeyboard::PressedCount(), 0);
  for (int code = 0; code < 256; ++code) EXPECT_EQ(bbcKeyboard::GetKey(uint8_t(code)), 0) << code;
  EXPECT_FALSE(bbcKeyboard::autoboot);
  EXPECT_FALSE(bbcKeyboard::Scanning());
  EXPECT_EQ(bbcKeyboard::ScannedKey(), 0);
  EXPECT_FALSE(bbcKeyboard::ScannedKeyDown());
}

}  // namespace
