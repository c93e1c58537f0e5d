// The emulation loop as the main frame drives it: one run slice per idle
// event, the sound feed with the speed limiter, the input poll through the
// keymap, presenting frames and the status update after every slice.
#include <chrono>
#include <cstring>
#include <thread>

#include "dialogs/zmKeymap.h"
#include "frontend/zmDisplayWindow.h"
#include "frontend/zmCommandIds.h"
#include "frontend/zmMainFrame.h"
#include "frontend/zmMenuCommands.h"
#include "frontend/zmMonitorPalette.h"
#include "frontend/zmScreenshot.h"
#include "frontend/zmSoundRecording.h"
#include "frontend/zmStatusBar.h"
#include "frontend/zmTapeCommands.h"
#include "host/hostGfx.h"
#include "host/hostInp.h"
#include "host/hostSnd.h"
#include "host/hostTimer.h"
#include "host/hostTrace.h"
#include "cpu6502/bbcCpu.h"
#include "machine/bbcDisc.h"
#include "machine/bbcFdc.h"
#include "machine/bbcKeyboard.h"
#include "machine/bbcMachine.h"
#include "machine/bbcSound.h"
#include "machine/bbcState.h"
#include "machine/bbcSysVia.h"
#include "machine/bbcVideo.h"

int64_t zmTickCountMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void zmMainFrame::LoopClient::Present(const uint8_t* frame, int width, int height, int pitch) {
  if (frame_.display_) HostGfx_Present(frame_.display_, frame, width, height, pitch);
}

bool zmMainFrame::LoopClient::WantsFrame() { return HostGfx_WantsFrame(frame_.display_); }

bool zmMainFrame::LoopClient::IsFullScreen() { return frame_.IsDisplayFullScreen(); }

// More idle events are asked for only while the emulation runs: a stopped
// frame (a configuration dialog is open) would otherwise spin the host CPU.
// Clearing the stopped flag always happens in an event handler, after which
// the toolkit sends an idle event again.
void zmMainFrame::OnIdle(wxIdleEvent& event) {
  if (loop_.stopped || paused_) return;
  // The picture holds the keyboard focus while the frame is active, so that
  // key events (and their characters) reach the frame.
  if (IsActive() && wxWindow::FindFocus() == nullptr) displayWindow_->SetFocus();
  // The loop reads the present and cleanup rates of the configuration as it
  // stands now.
  loop_.frameSkip = config_.video.frameSkip;
  loop_.cleanupFrequency = config_.video.cleanupFrequency;
  loop_.RunSlice();
  UpdateStatus();
  event.RequestMore();
}

void zmMainFrame::UpdateSound() {
  int64_t now = HostTimer_GetCounter();
  // Real speed: 20 ms of emulated time take 20 ms of host time, on the
  // limiter's grid, which makes up a wake-up that comes a little late.
  if (config_.misc.limitSpeed && !loop_.fastForward && counterFrequency_ > 0)
    now = HostTimer_WaitUntil(speedLimiter_.Deadline());

  if (config_.sound.enabled && sound_) {
    HostSnd_Play(sound_);
    FeedSoundDevice();
  } else {
    bbcSound::ApplyQueuedWrites();
  }
  speedLimiter_.Began(now);
}

// The machine's frames due by now go to the device's queue; what finds the
// queue full (the emulation running ahead of real time) is dropped.
void zmMainFrame::FeedSoundDevice() {
  const int bits = SoundBits();
  const bool stereo = config_.sound.stereo;
  const uint32_t frameBytes = uint32_t(bits / 8 * (stereo ? 2 : 1));
  const uint32_t made = bbcSound::GeneratorFor(bits, stereo)(soundFrames_.data(),
                                                             uint32_t(soundFrames_.size()) / frameBytes);
  HostSnd_Queue(sound_, soundFrames_.data(), made * frameBytes);
}

// Flat out, the machine polls its keyboard tens of thousands of times a host
// second: the host's keys are mapped onto the BBC's when a host key or a
// typed character changed, and at least once per host millisecond (for the
// joysticks and the settings); the BBC's side of the poll runs every time.
void zmMainFrame::PollInput() {
  HostInp_Poll(input_);
  uint8_t hostKeys[256];
  HostInp_GetKeyStates(input_, hostKeys);
  const int64_t now = HostTimer_GetCounter();
  const bool changed = std::memcmp(hostKeys, lastHostKeys_, sizeof hostKeys) != 0 ||
                       charKeys_.Changes() != lastCharKeyChanges_;
  if (changed || counterFrequency_ <= 0 || now - lastKeyMapTime_ >= counterFrequency_ / 1000) {
    std::memcpy(lastHostKeys_, hostKeys, sizeof hostKeys);
    lastCharKeyChanges_ = charKeys_.Changes();
    lastKeyMapTime_ = now;
    MapHostInput(hostKeys);
  } else {
    keyHold_.Update(bbcCycles);
  }
  // Pasted text goes on over the host's keys, a key at a time.
  if (!typist_.Done()) typist_.PollKeyboard();
  bbcSysViaChip.PollKeyboard();
  // BREAK holds the CPU in its reset sequence for as long as it is down;
  // memory and the devices keep their state.
  if (bbcKeyboard::GetKey(bbcKeyboard::breakKey)) bbcMachine::Break();
}

void zmMainFrame::MapHostInput(uint8_t (&hostKeys)[256]) {
  keyGate_.Filter(hostKeys, HostInp_KeysAreCurrent(input_));
  fastForwardHeld_ = hostKeys[zmFastForwardHostKey] != 0;
  // The switch waits for the run slice to end: it rebuilds the display.
  const bool fullScreenKey = hostKeys[zmFullScreenHostKey] != 0;
  if (fullScreenKey && !fullScreenKeyDown_)
    CallAfter([this] {
      if (zmApplySettingsCommand(zmID_FULL_SCREEN, config_)) UpdateUi();
    });
  fullScreenKeyDown_ = fullScreenKey;
  PollJoysticks(hostKeys);
  if (currentKeymap_) {
    const bool byCharacter = config_.keyboard.byCharacter && !keyGate_.OwnUiShown();
    if (byCharacter) charKeys_.Mask(hostKeys);
    // Short taps stay down on the matrix until the machine's scans have seen them.
    const auto want = [this](uint8_t code, bool pressed) { keyHold_.Want(code, pressed); };
    keyHold_.Begin();
    MapHostKeys(*currentKeymap_, hostKeys, want);
    if (!byCharacter) charKeys_.ReleaseAll();
    charKeys_.Apply(want);
    keyHold_.Commit(bbcCycles);
  }
}

void zmMainFrame::UpdateStatus() {
  const int64_t now = zmTickCountMs();
  int activity = 0, drive = 0, side = 0, track = 0, sector = 0;
  bbcFdc::GetStatus(activity, drive, side, track, sector);
  // SHIFT and CTRL (row 0) do not count as a key held: only typing ends
  // fast-forward.
  // Fast tape runs flat out while the tape plays, through the same emulation.
  const bool mediaBusy = (activity != 0 && config_.misc.fastForwardDiscAccess) || zmFastTapeNow(config_.misc);
  loop_.fastForward = (mediaBusy && bbcKeyboard::PressedCount() == 0) || fastForwardToggled_ || fastForwardHeld_;

  if (config_.misc.showStatusBar && now - lastStatusTime_ > 250) {
    const float elapsedSeconds = float(now - lastStatusTime_) * 0.001f;
    const float megahertz = float(bbcCycles - cyclesAtLastStatus_) / elapsedSeconds * 0.000001f;
    const wxSize displaySize = displayWindow_->GetClientSize();
    statusBar_->SetSpeed(megahertz, paused_, loop_.fastForward);
    // The speed's own numbers, for the desktop benchmark.
    HostTrace("zmMainFrame::UpdateStatus: %.3f MHz, %d cycles in %lld ms\n", double(megahertz),
              int(bbcCycles - cyclesAtLastStatus_), static_cast<long long>(now - lastStatusTime_));
    statusBar_->SetSoundRecording(zmSoundRecordingRunning());
    statusBar_->SetDisplaySize(displaySize.x, displaySize.y);
    // Side 1 of a drive is the paired drive's number.
    unsigned changed = 0;
    for (int d = 0; d < zmDriveCount; ++d) changed |= bbcDisc::GetStatus(d) == 2 ? 1u << d : 0u;
    statusBar_->SetDriveStatus(activity, side ? zmPairedDrive(drive) : drive, track, sector, changed);
    statusBar_->SetTapeStatus(zmTapeFieldText());
    cyclesAtLastStatus_ = bbcCycles;
    lastStatusTime_ = now;
  }
  loop_.ScheduleNextSlice();
  std::this_thread::yield();
}

// The screenshot command's frame, drawn into a cleared buffer.
void zmMainFrame::SaveScreenshot() {
  float palette[8][3];
  zmMonitorPalette(config_.video.monitorType, palette);
  zmSaveScreenshot(screenshotPath_, bbcVideo::FrameBuffer(), bbcVideo::FrameWidth(), bbcVideo::FrameHeight(),
                   config_.video.screenshotMonitorColours ? palette : nullptr);
}
