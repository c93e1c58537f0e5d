// What the runner writes: the numbered frames of --png-every as they
// complete, the last complete frame (--png), the sound chip's record as a
// VGM file that lasts as long as the run, the sound as 16-bit samples
// (--wav, written as the run goes) and the RAM at the end.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/headlessOptions.h"
#include "tools/headlessWav.h"

// Writes a whole file (a character device straight); false with the
// system's reason in `why` when it cannot be written.
bool HeadlessWriteFile(const std::string& path, const void* data, size_t size, std::string& why);
// "shot.png" with frame 50 gives "shot-000050.png".
std::string HeadlessNumberedPath(const std::string& path, uint32_t frame);

// Main RAM (32 KB), then on the B+ the 20 KB of shadow RAM.
std::vector<uint8_t> HeadlessRam(bool plus);

class HeadlessOutputs {
 public:
  explicit HeadlessOutputs(const HeadlessOptions& options) : options_(options) {}

  // Just before the first cycle. lastFrame is the number of the run's last
  // frame when it is known in advance.
  void Start(std::optional<uint32_t> lastFrame);
  // Whether frame `number` (counted from 1) is needed for a file.
  bool WantsFrame(uint32_t number) const;
  // A completed frame (kept as the last complete one; saved when numbered).
  void FrameCompleted(uint32_t number, const uint8_t* frame, int width, int height);
  // The last complete frame, or the frame buffer as it stands when none
  // has completed yet.
  const uint8_t* LastFrame() const;
  int LastWidth() const;
  int LastHeight() const;
  uint32_t LastFrameNumber() const { return lastNumber_; }
  // Every sound feed: applies the queued chip writes, rendering the time
  // since the last feed into the WAV samples when they are wanted.
  void FeedSound();
  // Just after the last cycle: writes the files. False when any could not
  // be written (each reason is printed).
  bool Finish();

 private:
  const HeadlessOptions& options_;
  std::optional<uint32_t> knownLast_;
  std::vector<uint8_t> lastFrame_;
  int lastWidth_ = 0, lastHeight_ = 0;
  uint32_t lastNumber_ = 0;
  int32_t startTick_ = 0;
  HeadlessWavWriter wav_;       // open from Start while --wav is being written
  std::vector<uint8_t> block_;  // one feed's samples on their way to wav_
};
