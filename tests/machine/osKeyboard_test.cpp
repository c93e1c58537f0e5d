// The real OS 1.20 with BASIC II, run by the emulation loop's steps (CPU, run
// target, device sync, an input poll every 10000 cycles): it must start up,
// and a line typed through the key matrix must reach BASIC. This exercises
// both VIAs as the OS uses them: the 100 Hz system VIA timer, vertical sync
// on CA1, the keyboard interrupt on CA2 and the OS's own key scans.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "cpu6502/bbcCpu.h"
#include "machine/bbcKeyboard.h"
#include "machine/bbcMachine.h"
#include "machine/bbcMemory.h"
#include "machine/bbcState.h"
#include "machine/bbcSysVia.h"
#include "machine/bbcTyping.h"
#include "testSupport.h"

namespace {

class OsKeyboardTest : public ::testing::Test {
 protected:
  void Boot(const std::vector<uint8_t>& os, const std::vector<uint8_t>& basic) {
    bbcMachineConfig config;
    config.osRom = os;
    config.banks[15].bytes = basic;
    bbcMachine::Create();
    bbcMachine::Setup(config);
    nextPoll_ = bbcCycles;
  }
  // Runs for `cycles`, holding the keys in `held` at every input poll.
  void Run(int32_t cycles, const std::vector<uint8_t>& held = {}) {
    const int32_t end = bbcCycles + cycles;
    while (bbcCycles - end < 0) {
      bbcMachine::currentModel->Run();
      bbcRunTarget += 2000000;
      bbcMachine::Sync();
      bbcFrameComplete = false;
      if (bbcCycles - nextPoll_ > 0) {
        for (int code = 0; code < 0x80; ++code) {
          const bool down = std::find(held.begin(), held.end(), uint8_t(code)) != held.end();
          bbcKeyboard::SetKey(uint8_t(code), down);
        }
        bbcSysViaChip.PollKeyboard();
        nextPoll_ = bbcCycles + pollInterval;
      }
    }
  }
  // Presses and releases each key in turn (with SHIFT where asked), the way
  // a typist does: 60 ms down, 60 ms up.
  void Type(const std::vector<std::pair<uint8_t, bool>>& keys) {
    for (const auto& [code, shifted] : keys) {
      std::vector<uint8_t> held = {code};
      if (shifted) held.push_back(bbcKeyboard::shiftKey);
      Run(120000, held);
      Run(120000);
    }
  }
  // The teletext screen at &7C00 as text, one string per 40-character row.
  std::string Screen() const {
    std::string text;
    for (int row = 0; row < 25; ++row) {
      for (int col = 0; col < 40; ++col) {
        const uint8_t c = bbcMainRam[0x7C00 + row * 40 + col] & 0x7F;
        text += (c >= 0x20 && c < 0x7F) ? char(c) : ' ';
      }
      text += '\n';
    }
    return text;
  }

  int32_t nextPoll_ = 0;
  int32_t pollInterval = 10000;  // cycles between input polls; a test may shorten it
};

TEST_F(OsKeyboardTest, BootsAndTakesATypedLine) {
  VORN_REQUIRE_ROM(os, "os12.rom");
  VORN_REQUIRE_ROM(basic, "basic2.rom");
  Boot(os, basic);
  Run(4000000);  // two seconds
  ASSERT_NE(Screen().find("BBC Computer 32K"), std::string::npos) << Screen();
  ASSERT_NE(Screen().find("BASIC"), std::string::npos) << Screen();

  // PRINT 67-25*2, RETURN; the * is SHIFT with the : key
  const std::vector<std::pair<uint8_t, bool>> line = {
      {0x37, false}, {0x33, false}, {0x25, false}, {0x55, false}, {0x23, false}, {0x62, false},
      {0x34, false}, {0x24, false}, {0x17, false}, {0x31, false}, {0x13, false}, {0x48, true},
      {0x31, false}, {0x49, false},
  };
  Type(line);
  Run(400000);
  const std::string screen = Screen();
  EXPECT_NE(screen.find(">PRINT 67-25*2"), std::string::npos) << screen;
  EXPECT_NE(screen.find("        17"), std::string::npos) << screen;
}

// The host's shortest hold: each key goes down at an input poll and up at
// the first poll after three of the OS's scans have tested it, pressed at
// every millisecond of the OS's 20 ms scan cycle in turn. OS 1.20 takes
// each letter once, in order; two scans are not enough for it.
TEST_F(OsKeyboardTest, AKeyHeldUntilThreeScansHaveSeenItTypesOnce) {
  VORN_REQUIRE_ROM(os, "os12.rom");
  VORN_REQUIRE_ROM(basic, "basic2.rom");
  Boot(os, basic);
  Run(4000000);
  pollInterval = 1000;
  const std::string letters = "ABCDEFGHIJKLMNOPQRST";
  for (int scans : {2, 3}) {
    std::string typed;
    for (size_t i = 0; i < letters.size(); ++i) {
      uint8_t code = 0;
      ASSERT_TRUE(bbcLetterKey(char32_t(letters[i]), code));
      Run(int32_t(2000 * i));  // the next millisecond of the scan cycle
      const std::string before = Screen();
      int polls = 0;
      do {
        Run(1000, {code});
        ++polls;
      } while (bbcKeyboard::ScansSeen(code) < scans && polls < 200);
      EXPECT_LE(polls, 50) << letters[i] << " held " << polls << " ms";  // three scans within 50 ms
      Run(200000);
      if (Screen() != before) typed += letters[i];
    }
    if (scans == 3) EXPECT_EQ(typed, letters);
    else EXPECT_NE(typed, letters) << "two scans were enough after all";
    if (scans == 2) {
      Run(100000, {0x70});  // ESCAPE leaves the line for a new prompt
      Run(400000);
    }
  }
  EXPECT_NE(Screen().find(">" + letters + " "), std::string::npos) << Screen();
}

}  // namespace

// With a key held the OS masks the keyboard interrupt (IER &F2) while it
// scans, so CA2 stays flagged without interrupting: IFR bit 7 must then stay
// clear, since the OS's interrupt routine reads it to find the source. The
// held key still auto-repeats into BASIC.
TEST_F(OsKeyboardTest, AHeldKeyLeavesIfrBit7ClearWhileItsFlagIsMasked) {
  VORN_REQUIRE_ROM(os, "os12.rom");
  VORN_REQUIRE_ROM(basic, "basic2.rom");
  Boot(os, basic);
  Run(4000000);
  int maskedKeyFlag = 0;
  for (int i = 0; i < 200; ++i) {  // one second
    Run(pollInterval, {0x41});  // A
    const uint8_t ifr = bbcSysViaChip.Read(0xFE4D);
    const uint8_t ier = bbcSysViaChip.Read(0xFE4E);
    ASSERT_EQ((ifr & 0x80) != 0, (ifr & ier & 0x7F) != 0) << "IFR " << int(ifr) << " IER " << int(ier);
    if ((ifr & 0x01) && !(ier & 0x01)) ++maskedKeyFlag;
  }
  EXPECT_GT(maskedKeyFlag, 0);
  Run(400000);
  EXPECT_NE(Screen().find(">AAAA"), std::string::npos) << Screen();
}
