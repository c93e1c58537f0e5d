// Holding the host's key presses on the BBC keyboard long enough to count.
// A key the host lets go of stays down on the matrix until three of the
// machine's scans have tested it (OS 1.20 takes a new key only then: see
// bbcKeyboard::ScansSeen), or until 100 ms of emulated time have passed since
// it went down, for programs that never test it. So a tap shorter than the
// OS's scan, or than the time between two input polls, still types once.
// While such a key waits, SHIFT and CTRL keep their state too, so that the
// key is read with the modifiers it was typed with; they never wait on their
// own.
//
// Used once per mapping pass of the host's keys: Begin, Want for every BBC
// key the host's keys give, Commit; Update at the polls in between.
#pragma once

#include <cstdint>
#include <cstring>

class zmKeyHold {
 public:
  static constexpr int kScans = 3;
  static constexpr int32_t kMaxHoldCycles = 200000;  // 100 ms at 2 MHz

  // A new pass: every key the pass does not want is wanted up.
  void Begin() { std::memset(wanted_, 0, sizeof wanted_); }
  // The host's keys want BBC key `code` down or up (the last call of a pass counts).
  void Want(uint8_t code, bool down) {
    wanted_[code] = down ? 1 : 0;
    known_[code] = 1;
  }
  // Puts the pass on the matrix at emulated cycle `now`: keys wanted down go
  // down, keys wanted up go up unless they still wait for the scans.
  void Commit(int32_t now);
  // Between passes: lets go of the keys whose wait is over.
  void Update(int32_t now) {
    if (waiting_) Commit(now);
  }
  // Whether a key let go of by the host is still held for the scans.
  bool Waiting() const { return waiting_; }

 private:
  void Settle(uint8_t code, int32_t now);

  uint8_t wanted_[256] = {};
  uint8_t known_[256] = {};   // keys some pass has named: the others are left alone
  uint8_t byHost_[256] = {};  // down on the matrix because the host pressed it
  int32_t since_[256] = {};   // when the host pressed it
  bool waiting_ = false;
};
