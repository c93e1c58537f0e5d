// The runner's loop and its key script.
#include "tools/headlessRunner.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

#include "machine/bbcDisc.h"
#include "machine/bbcFdc.h"
#include "machine/bbcKeyboard.h"
#include "machine/bbcMachine.h"
#include "machine/bbcMemory.h"
#include "machine/bbcState.h"
#include "machine/bbcSysVia.h"
#include "tools/framePng.h"
#include "tools/headlessScreenText.h"

namespace {

// A released key stays up this long before the next command, so that the
// OS's key scan sees the release even when the same key comes next.
constexpr int64_t kReleaseCycles = 80000;  // 40 ms

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// The screen for a message: its text without the blank rows at the end.
std::string ScreenForMessage() {
  std::string text = HeadlessScreenText();
  text.erase(text.find_last_not_of('\n') + 1);
  return text;
}

std::string Length(const HeadlessDuration& d) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%g %s", d.amount,
                d.unit == HeadlessDuration::kFrames ? "frames" : d.unit == HeadlessDuration::kMs ? "ms" : "s");
  return buffer;
}

}  // namespace

HeadlessRunner::HeadlessRunner(const HeadlessOptions& options, HeadlessOutputs& outputs,
                               std::vector<HeadlessCommand> script)
    : options_(options), outputs_(outputs), scriptGiven_(!script.empty()) {
  if (!options.text.empty()) {
    std::string error;
    if (!bbcTypist().SetText(options.text, &error)) HeadlessFail(error);
    HeadlessCommand wait{HeadlessOp::kWait, "--type-delay", "wait", "", {}, {double(options.typeDelay), HeadlessDuration::kFrames}, 0};
    HeadlessCommand type{HeadlessOp::kType, "--type", "type", options.text, {}, {}, 0};
    script.insert(script.begin(), {wait, type});
  }
  script_ = std::move(script);
  for (const HeadlessCommand& c : script_) scriptShoots_ = scriptShoots_ || c.op == HeadlessOp::kScreenshot;
}

void HeadlessRunner::UpdateSound() { outputs_.FeedSound(); }

void HeadlessRunner::PollInput() {
  typist_.PollKeyboard();
  bbcSysViaChip.PollKeyboard();
  // BREAK holds the CPU in its reset sequence for as long as it is down.
  if (bbcKeyboard::GetKey(bbcKeyboard::breakKey)) bbcMachine::Break();
  int activity = 0, drive = 0, side = 0, track = 0, sector = 0;
  bbcFdc::GetStatus(activity, drive, side, track, sector);
  // The figures are per logical drive: the second side of drive 0 is drive 2.
  const int logical = bbcDisc::SlotOf(drive, side);
  if (logical >= 0 && logical < 4) {
    if (activity == bbcFdcReading) ++figures_.drives[logical].readingPolls;
    if (activity == bbcFdcWriting) ++figures_.drives[logical].writingPolls;
  }
}

void HeadlessRunner::Present(const uint8_t* frame, int width, int height, int) {
  // The loop counts the frame once this returns.
  const uint32_t number = FramesRun() + 1;
  if (NeedsFrame(number)) outputs_.FrameCompleted(number, frame, width, height);
  frameSeen_ = true;
  // End the slice here, so that the run and the script can act at this very frame.
  loop_.sliceEnd = bbcCycles - 1;
}

// A --png of a run that a script may end early keeps every picture: any
// frame may turn out to be the last.
bool HeadlessRunner::NeedsPicture() { return (scriptGiven_ && !options_.png.empty()) || NeedsFrame(FramesRun() + 1); }

bool HeadlessRunner::NeedsFrame(uint32_t number) const { return scriptShoots_ || outputs_.WantsFrame(number); }

bool HeadlessRunner::LimitReached() const {
  if (options_.frames) return FramesRun() >= uint32_t(*options_.frames);
  return figures_.cycles >= cyclesToRun_;
}

void HeadlessRunner::SetKeys(const std::vector<uint8_t>& keys, bool down) {
  for (uint8_t k : keys) bbcKeyboard::SetKey(k, down ? 1 : 0);
}

void HeadlessRunner::Fail(const HeadlessCommand& cmd, const std::string& message, const char* reason) {
  figures_.failure = cmd.where + ": " + message;
  figures_.exitReason = reason;
  ended_ = true;
  status_ = 1;
}

void HeadlessRunner::SetDeadline(const HeadlessDuration& d) {
  deadlineInFrames_ = d.unit == HeadlessDuration::kFrames;
  deadlineFrame_ = FramesRun() + uint32_t(d.amount);
  deadlineCycle_ = figures_.cycles + d.Cycles();
}

bool HeadlessRunner::DeadlineReached() const {
  return deadlineInFrames_ ? FramesRun() >= deadlineFrame_ : figures_.cycles >= deadlineCycle_;
}

bool HeadlessRunner::ScreenShows(const std::string& text) const {
  return HeadlessScreenText().find(text) != std::string::npos;
}

bool HeadlessRunner::Start(const HeadlessCommand& cmd) {
  std::string error;
  switch (cmd.op) {
    case HeadlessOp::kType:
      typist_.SetText(cmd.text, nullptr);  // checked when the script was read
      return false;
    case HeadlessOp::kPress:
      SetKeys(cmd.keys, true);
      phase_ = 0;
      SetDeadline(cmd.duration);
      return false;
    case HeadlessOp::kDown:
    case HeadlessOp::kUp:
      SetKeys(cmd.keys, cmd.op == HeadlessOp::kDown);
      return true;
    case HeadlessOp::kWait:
      SetDeadline(cmd.duration);
      return DeadlineReached();
    case HeadlessOp::kWaitText:
      SetDeadline(cmd.duration);
      frameSeen_ = false;
      return ScreenShows(cmd.text);
    case HeadlessOp::kWaitPc:
      SetDeadline(cmd.duration);
      if (bbcRegs.pc == cmd.address) return true;
      loop_.watchPc = cmd.address;
      loop_.pcReached = false;
      return false;
    case HeadlessOp::kExpectText:
    case HeadlessOp::kExpectNoText:
      if (ScreenShows(cmd.text) != (cmd.op == HeadlessOp::kExpectText)) {
        Fail(cmd,
             (cmd.op == HeadlessOp::kExpectText ? "expected " + Quoted(cmd.text) + " on the screen; it shows:\n"
                                                : "did not expect " + Quoted(cmd.text) + " on the screen; it shows:\n") +
                 ScreenForMessage(),
             "expect-failed");
      }
      return true;
    case HeadlessOp::kScreenshot:
      if (!vornSaveFramePng(cmd.text, outputs_.LastFrame(), outputs_.LastWidth(), outputs_.LastHeight(), &error))
        Fail(cmd, error, "output-failed");
      return true;
    case HeadlessOp::kDumpRam: {
      const std::vector<uint8_t> ram = HeadlessRam(options_.Plus());
      if (std::string why; !HeadlessWriteFile(cmd.text, ram.data(), ram.size(), why))
        Fail(cmd, "cannot write RAM dump '" + cmd.text + "': " + why, "output-failed");
      return true;
    }
    case HeadlessOp::kTextDump: {
      const std::string text = HeadlessScreenText();
      if (std::string why; !HeadlessWriteFile(cmd.text, text.data(), text.size(), why))
        Fail(cmd, "cannot write text dump '" + cmd.text + "': " + why, "output-failed");
      return true;
    }
    case HeadlessOp::kExit:
      figures_.exitReason = "exit";
      ended_ = true;
      return true;
  }
  return true;
}

bool HeadlessRunner::Complete(const HeadlessCommand& cmd) {
  switch (cmd.op) {
    case HeadlessOp::kType:
      return typist_.Done();
    case HeadlessOp::kPress:
      if (!DeadlineReached()) return false;
      if (phase_ == 1) return true;
      SetKeys(cmd.keys, false);
      phase_ = 1;
      deadlineInFrames_ = false;
      deadlineCycle_ = figures_.cycles + kReleaseCycles;
      return false;
    case HeadlessOp::kWait:
      return DeadlineReached();
    case HeadlessOp::kWaitText:
      if (frameSeen_) {
        frameSeen_ = false;
        if (ScreenShows(cmd.text)) return true;
      }
      if (DeadlineReached())
        Fail(cmd, "timed out after " + Length(cmd.duration) + " waiting for " + Quoted(cmd.text) +
                      "; the screen shows:\n" + ScreenForMessage(),
             "timeout");
      return false;
    case HeadlessOp::kWaitPc:
      if (loop_.pcReached) {
        loop_.watchPc = -1;
        loop_.pcReached = false;
        return true;
      }
      if (DeadlineReached()) {
        loop_.watchPc = -1;
        char pc[16];
        std::snprintf(pc, sizeof pc, "&%04X", cmd.address);
        Fail(cmd, std::string("timed out after ") + Length(cmd.duration) + " waiting for the PC to reach " + pc,
             "timeout");
      }
      return false;
    default:
      return true;
  }
}

bool HeadlessRunner::Advance() {
  for (;;) {
    if (ended_) return false;
    if (next_ >= script_.size()) {
      if (!scriptGiven_) return true;
      figures_.exitReason = "script-end";
      ended_ = true;
      return false;
    }
    const HeadlessCommand& cmd = script_[next_];
    bool done;
    if (!started_) {
      started_ = true;
      done = Start(cmd);
    } else {
      done = Complete(cmd);
    }
    if (ended_) return false;
    if (!done) return true;
    ++next_;
    started_ = false;
  }
}

int64_t HeadlessRunner::CyclesToNextEvent() const {
  int64_t budget = bbcEmulationLoop::kSliceCycles;
  if (next_ < script_.size() && started_) {
    const HeadlessOp op = script_[next_].op;
    // Typing ends at an input poll; the next command follows at once.
    if (op == HeadlessOp::kType) budget = bbcEmulationLoop::kInputPollCycles;
    if (!deadlineInFrames_ && (op == HeadlessOp::kPress || op == HeadlessOp::kWait || op == HeadlessOp::kWaitText ||
                               op == HeadlessOp::kWaitPc))
      budget = std::min(budget, std::max<int64_t>(1, deadlineCycle_ - figures_.cycles));
  }
  if (!options_.frames) budget = std::min(budget, std::max<int64_t>(1, cyclesToRun_ - figures_.cycles));
  return budget;
}

int HeadlessRunner::Run() {
  // A script ends the run; without one the run lasts 5 s unless told.
  const bool limited = options_.seconds || options_.frames || !scriptGiven_;
  cyclesToRun_ = limited && !options_.frames ? int64_t(std::llround(options_.seconds.value_or(5.0) * 2e6))
                                             : std::numeric_limits<int64_t>::max();
  // A restored snapshot brings the loop's frame count with it.
  firstFrame_ = loop_.frameCounter;
  outputs_.Start(options_.frames && !scriptGiven_ ? std::optional<uint32_t>(uint32_t(*options_.frames))
                                                  : std::nullopt);
  const auto hostStart = std::chrono::steady_clock::now();
  loop_.stopped = false;
  bool going = Advance();
  while (going) {
    if (LimitReached()) {
      if (scriptGiven_) {
        const HeadlessCommand& cmd = script_[std::min(next_, script_.size() - 1)];
        Fail(cmd, "the run's length (--frames or --seconds) ended it during '" + cmd.statement + "'", "run-limit");
      } else {
        figures_.exitReason = options_.frames ? "frames" : "time";
      }
      break;
    }
    const int32_t sliceStart = bbcCycles;
    loop_.sliceEnd = sliceStart + int32_t(CyclesToNextEvent()) - 1;
    loop_.RunSlice();
    // Summed slice by slice: the 32-bit cycle count wraps within a long run.
    figures_.cycles += bbcCycles - sliceStart;
    going = Advance();
  }
  loop_.watchPc = -1;
  figures_.hostSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - hostStart).count();
  figures_.frames = FramesRun();
  return status_;
}
