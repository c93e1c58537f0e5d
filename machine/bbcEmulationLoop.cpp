// The run slice, frame completion and loop deadlines.
#include "machine/bbcEmulationLoop.h"

#include <cstring>

#include "cpu6502/bbcCpu.h"
#include "machine/bbcMachine.h"
#include "machine/bbcState.h"
#include "machine/bbcVideo.h"

void bbcEmulationLoop::RunSlice() {
  inSliceMark = false;
  bbcCpu* cpu = bbcMachine::currentModel;
  if (cpu) {
    do {
      // The loop's own deadlines stop the CPU too: they then fall on the same
      // cycles however seldom the devices need it to stop.
      bbcLowerRunTarget(sliceEnd + 1);
      bbcLowerRunTarget(nextSoundFeed + 1);
      bbcLowerRunTarget(nextInputPoll + 1);
      if (watchPc < 0) cpu->Run();
      else StepUntilPc(*cpu);
      // A far default that the devices pull back to their next events.
      bbcRunTarget += kFarTarget;
      bbcMachine::Sync();
      if (bbcCycles - nextSoundFeed > 0) {
        client_.UpdateSound();
        nextSoundFeed = bbcCycles + kSoundFeedCycles;
      }
      if (bbcFrameComplete) CompleteFrame();
      if (bbcCycles - nextInputPoll > 0) {
        client_.PollInput();
        nextInputPoll = bbcCycles + kInputPollCycles;
      }
    } while (!(bbcCycles - sliceEnd > 0) && !pcReached);
  }
  inSliceMark = true;
}

void bbcEmulationLoop::StepUntilPc(bbcCpu& cpu) {
  while (bbcCycles - bbcRunTarget < 0) {
    if (bbcRegs.pc == uint16_t(watchPc)) {
      pcReached = true;
      return;
    }
    cpu.Step();
  }
}

void bbcEmulationLoop::CompleteFrame() {
  if (screenshotCountdown == 1) client_.SaveScreenshot();

  if (presentFrame) {
    bbcVideo::SetPixelBase(client_.IsFullScreen() ? 128 : 0);
    client_.Present(bbcVideo::FrameBuffer(), bbcVideo::FrameWidth(), bbcVideo::FrameHeight(),
                    bbcVideo::FrameWidth());
  }
  bbcFrameComplete = false;

  const uint32_t cleanup = uint32_t(cleanupFrequency < 1 ? 1 : cleanupFrequency);
  cleanupDue = cleanupDue || screenshotCountdown > 0 || frameCounter % cleanup == 0;
  if (screenshotCountdown > 0) --screenshotCountdown;
  ++frameCounter;
  const uint32_t divisor = fastForward ? 50u : uint32_t(frameSkip < 1 ? 1 : frameSkip);
  presentFrame = frameCounter % divisor == 0 && client_.WantsFrame();
  // Only a frame that is presented or saved is drawn.
  bbcVideo::SetDrawing((presentFrame && client_.NeedsPicture()) || screenshotCountdown > 0 || drawEveryFrame);
  // Scanlines the renderer no longer reaches would keep stale pixels. The
  // buffer is cleared before the next frame that is drawn, so between drawn
  // frames it keeps the last picture.
  if (cleanupDue && bbcVideo::drawing) {
    std::memset(bbcVideo::FrameBuffer(), 0, bbcVideo::FrameBufferBytes());
    cleanupDue = false;
  }
}

void bbcEmulationLoop::ResetTiming() {
  frameCounter = 0;
  presentFrame = true;
  bbcVideo::SetDrawing(true);
  cleanupDue = false;
  sliceEnd = nextSoundFeed = nextInputPoll = bbcCycles;
}

void bbcEmulationLoop::ScheduleNextSlice() { sliceEnd = bbcCycles + kSliceCycles; }
