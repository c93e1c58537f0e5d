// The run itself: the emulation loop's client (sound feed, input poll with
// the typist, completed frames), the key script's commands carried out
// between slices, and the loop that runs slices until the run ends, stopping
// exactly at the frame, cycle or address where it must.
//
// Which frames are needed is decided in one place, NeedsFrame: a frame is
// handed on only when a file or a script command wants it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "machine/bbcEmulationLoop.h"
#include "machine/bbcTyping.h"
#include "tools/headlessOptions.h"
#include "tools/headlessOutputs.h"
#include "tools/headlessScript.h"

struct HeadlessDriveActivity {
  int64_t readingPolls = 0;  // input polls (5 ms each) with the drive reading
  int64_t writingPolls = 0;
};

struct HeadlessFigures {
  int64_t cycles = 0;
  uint32_t frames = 0;
  double hostSeconds = 0;
  // "time", "frames", "script-end", "exit", "expect-failed", "timeout",
  // "run-limit" (the run's length was reached before the script's end) or
  // "output-failed" (a script's file could not be written).
  std::string exitReason;
  std::string failure;  // the message when the script failed
  HeadlessDriveActivity drives[4];  // by logical drive, as --mount0 to --mount3 number them
};

class HeadlessRunner final : public bbcLoopClient {
 public:
  // The script runs after any --type text.
  HeadlessRunner(const HeadlessOptions& options, HeadlessOutputs& outputs, std::vector<HeadlessCommand> script);

  // The loop, for the machine setup's timing reset.
  bbcEmulationLoop& Loop() { return loop_; }
  // Runs from the current machine state to the end of the run. Returns the
  // exit status: 0, or 1 when the script failed (an expectation, a wait,
  // the run's length or a file; the reason is in the figures).
  int Run();
  const HeadlessFigures& Figures() const { return figures_; }
  bool TypingDone() const { return typist_.Done(); }

  void UpdateSound() override;
  void PollInput() override;
  void Present(const uint8_t* frame, int width, int height, int pitch) override;
  bool NeedsPicture() override;

 private:
  bool NeedsFrame(uint32_t number) const;
  bool LimitReached() const;
  // Carries out commands until one has to wait; false once the run ends.
  bool Advance();
  // Starts the current command; true when it is already complete.
  bool Start(const HeadlessCommand& cmd);
  // Whether the current, started command is complete now.
  bool Complete(const HeadlessCommand& cmd);
  void Fail(const HeadlessCommand& cmd, const std::string& message, const char* reason);
  void SetKeys(const std::vector<uint8_t>& keys, bool down);
  void SetDeadline(const HeadlessDuration& d);
  bool DeadlineReached() const;
  bool ScreenShows(const std::string& text) const;
  int64_t CyclesToNextEvent() const;

  const HeadlessOptions& options_;
  HeadlessOutputs& outputs_;
  std::vector<HeadlessCommand> script_;
  bool scriptGiven_ = false;
  bool scriptShoots_ = false;  // the script saves screenshots: every frame is kept
  int status_ = 0;
  bbcEmulationLoop loop_{*this};
  bbcTypist typist_;
  HeadlessFigures figures_;
  uint32_t firstFrame_ = 0;  // the loop's frame count when the run began
  uint32_t FramesRun() const { return loop_.frameCounter - firstFrame_; }
  int64_t cyclesToRun_ = 0;  // for --seconds

  // The command under way and its progress.
  size_t next_ = 0;
  bool started_ = false;
  bool ended_ = false;
  int phase_ = 0;                 // press: 0 held, 1 released
  bool deadlineInFrames_ = false;
  int64_t deadlineCycle_ = 0;     // run cycles at which the current wait ends
  uint32_t deadlineFrame_ = 0;    // frames at which the current wait ends
  bool frameSeen_ = false;        // a frame completed since the screen was last read
};
