// Holding the host's presses on the matrix until the machine's scans have
// seen them: taps wait, long presses do not, SHIFT and CTRL wait with them,
// and a key nothing scans goes up after the longest hold.
#include "frontend/zmKeyHold.h"

#include <gtest/gtest.h>

#include "machine/bbcKeyboard.h"
#include "machine/bbcState.h"

namespace {

constexpr uint8_t kA = 0x41, kB = 0x64;

class KeyHold : public ::testing::Test {
 protected:
  void SetUp() override {
    bbcKeyboard::Reset();
    bbcCycles = 0;
  }
  // One pass of the host's keys at `cycles`: the keys in `down` held.
  void Pass(int32_t cycles, std::initializer_list<uint8_t> down, std::initializer_list<uint8_t> mapped = {kA, kB}) {
    bbcCycles = cycles;
    hold.Begin();
    for (uint8_t code : mapped) hold.Want(code, false);
    for (uint8_t code : down) hold.Want(code, true);
    hold.Commit(cycles);
  }
  // `count` of the OS's scans, 20 ms apart from `cycles`, testing `code`.
  static void Scans(int32_t cycles, uint8_t code, int count) {
    bbcKeyboard::StartScanning(code);
    for (int i = 0; i < count; ++i) {
      bbcCycles = cycles + 40000 * i;
      bbcKeyboard::Scan();
    }
    bbcKeyboard::StopScanning();
  }
  static bool Down(uint8_t code) { return bbcKeyboard::GetKey(code) != 0; }

  zmKeyHold hold;
};

// How long a tap stays down: until the third scan, or the longest hold.
TEST_F(KeyHold, ATapStaysDownUntilThreeScansHaveSeenIt) {
  const struct {
    int scans;
    bool downAfter;
  } cases[] = {{0, true}, {1, true}, {2, true}, {3, false}, {5, false}};
  for (const auto& c : cases) {
    SetUp();
    zmKeyHold fresh;
    hold = fresh;
    Pass(1000, {kA});
    ASSERT_TRUE(Down(kA));
    Pass(2000, {});  // the host let go at once
    EXPECT_TRUE(Down(kA)) << c.scans;
    Scans(3000, kA, c.scans);
    hold.Update(100000);
    EXPECT_EQ(Down(kA), c.downAfter) << c.scans << " scans";
    EXPECT_EQ(hold.Waiting(), c.downAfter);
  }
}

TEST_F(KeyHold, AKeyNothingScansGoesUpAfterTheLongestHold) {
  Pass(1000, {kA});
  Pass(2000, {});
  hold.Update(1000 + zmKeyHold::kMaxHoldCycles - 1);
  EXPECT_TRUE(Down(kA));
  hold.Update(1000 + zmKeyHold::kMaxHoldCycles);
  EXPECT_FALSE(Down(kA));
  EXPECT_FALSE(hold.Waiting());
}

TEST_F(KeyHold, AKeyHeldThroughItsScansGoesUpWithTheHost) {
  Pass(1000, {kA});
  Scans(2000, kA, 3);
  Pass(90000, {});
  EXPECT_FALSE(Down(kA));
  EXPECT_FALSE(hold.Waiting());
}

// The tapped key keeps the SHIFT it was pressed with while it waits; a key
// seen already lets SHIFT follow the host.
TEST_F(KeyHold, ShiftWaitsWithAWaitingKey) {
  const uint8_t shift = bbcKeyboard::shiftKey;
  const std::initializer_list<uint8_t> mapped = {kA, kB, shift};
  Pass(1000, {kA, shift}, mapped);
  Pass(2000, {}, mapped);
  EXPECT_TRUE(Down(kA));
  EXPECT_TRUE(Down(shift)) << "SHIFT went up before its key was read";
  Scans(3000, kA, 3);
  hold.Update(90000);
  EXPECT_FALSE(Down(kA));
  EXPECT_FALSE(Down(shift));
  // A SHIFT press waits too while another tap is unread.
  Pass(100000, {kB}, mapped);
  Pass(101000, {shift}, mapped);
  EXPECT_FALSE(Down(shift));
  Scans(102000, kB, 3);
  hold.Update(200000);
  EXPECT_FALSE(Down(kB));
  EXPECT_TRUE(Down(shift));
}

// Keys the host did not press (pasted text, a restored snapshot) go up
// when the host's keys want them up, as before.
TEST_F(KeyHold, KeysTheHostDidNotPressGoUpAtOnce) {
  bbcKeyboard::SetKey(kB, 1);
  Pass(1000, {});
  EXPECT_FALSE(Down(kB));
  EXPECT_FALSE(hold.Waiting());
  bbcKeyboard::SetKey(0x70, 1);  // not named by any pass: left alone
  Pass(2000, {});
  EXPECT_TRUE(Down(0x70));
}

// A second press while the first still waits keeps the key down; the
// count starts again only with a new press on the matrix.
TEST_F(KeyHold, PressingAgainWhileWaitingKeepsTheKeyDown) {
  Pass(1000, {kA});
  Pass(2000, {});
  Pass(3000, {kA});
  EXPECT_TRUE(Down(kA));
  Scans(4000, kA, 3);
  Pass(90000, {});
  EXPECT_FALSE(Down(kA));
}

}  // namespace
