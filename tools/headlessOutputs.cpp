// The runner's output files.
#include "tools/headlessOutputs.h"

#include <algorithm>
#include <cstdio>

#include "machine/bbcMemory.h"
#include "machine/bbcSound.h"
#include "machine/bbcVgm.h"
#include "machine/bbcVideo.h"
#include "media/zmFileReplace.h"
#include "tools/framePng.h"
#include "tools/headlessScreenText.h"

namespace {

void Complain(const std::string& message) { std::fprintf(stderr, "vorn-headless: %s\n", message.c_str()); }

}  // namespace

bool HeadlessWriteFile(const std::string& path, const void* data, size_t size, std::string& why) {
  return zmWriteOutput(path, std::span<const uint8_t>(static_cast<const uint8_t*>(data), size), why);
}

std::string HeadlessNumberedPath(const std::string& path, uint32_t frame) {
  const size_t dot = path.rfind('.');
  const size_t slash = path.rfind('/');
  char number[32];
  std::snprintf(number, sizeof number, "-%06u", frame);
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + number;
  return path.substr(0, dot) + number + path.substr(dot);
}

void HeadlessOutputs::Start(std::optional<uint32_t> lastFrame) {
  knownLast_ = lastFrame;
  if (!options_.vgm.empty()) bbcSound::StartRecording();
  bbcSound::ApplyQueuedWrites();  // the WAV file starts from now
  startTick_ = bbcChipTick();
  if (std::string why; !options_.wav.empty() && wav_.Open(options_.wav, options_.wavRate, why))
    block_.resize(size_t(options_.wavRate / 50 + 1) * 2);
}

bool HeadlessOutputs::WantsFrame(uint32_t number) const {
  if (options_.pngEvery && number % uint32_t(options_.pngEvery) == 0) return true;
  if (options_.png.empty()) return false;
  return !knownLast_ || number == *knownLast_;
}

void HeadlessOutputs::FrameCompleted(uint32_t number, const uint8_t* frame, int width, int height) {
  if (options_.pngEvery && number % uint32_t(options_.pngEvery) == 0) {
    std::string error;
    if (!vornSaveFramePng(HeadlessNumberedPath(options_.png, number), frame, width, height, &error)) Complain(error);
  }
  lastFrame_.assign(frame, frame + size_t(width) * size_t(height));
  lastWidth_ = width;
  lastHeight_ = height;
  lastNumber_ = number;
}

const uint8_t* HeadlessOutputs::LastFrame() const {
  return lastFrame_.empty() ? bbcVideo::FrameBuffer() : lastFrame_.data();
}

int HeadlessOutputs::LastWidth() const { return lastFrame_.empty() ? bbcVideo::FrameWidth() : lastWidth_; }
int HeadlessOutputs::LastHeight() const { return lastFrame_.empty() ? bbcVideo::FrameHeight() : lastHeight_; }

std::vector<uint8_t> HeadlessRam(bool plus) {
  std::vector<uint8_t> ram(plus ? 0xD000 : 0x8000);
  std::copy(bbcMainRam, bbcMainRam + 0x8000, ram.begin());
  if (plus) std::copy(bbcShadowRam + 0x3000, bbcShadowRam + 0x8000, ram.begin() + 0x8000);
  return ram;
}

void HeadlessOutputs::FeedSound() {
  if (!wav_.IsOpen()) {
    bbcSound::ApplyQueuedWrites();
    return;
  }
  // The samples due by now on the chip's grid, 16-bit little-endian; a
  // feed brings 20 ms, the block grows only for a longer one.
  const uint32_t due = bbcSound::FramesDue();
  if (size_t(due) * 2 > block_.size()) block_.resize(size_t(due) * 2);
  const uint32_t made = bbcSound::RenderMono16(block_.data(), due);
  wav_.Append(std::span<const uint8_t>(block_.data(), size_t(made) * 2));
}

bool HeadlessOutputs::Finish() {
  bool ok = true;
  FeedSound();
  if (!options_.png.empty()) {
    if (lastFrame_.empty()) Complain("no frame completed in the run; --png has the frame as far as it was drawn");
    std::string error;
    if (!vornSaveFramePng(options_.png, LastFrame(), LastWidth(), LastHeight(), &error)) {
      Complain(error);
      ok = false;
    }
  }
  if (!options_.vgm.empty()) {
    bbcSound::StopRecording();
    std::vector<uint8_t> vgm;
    bbcVgm::BuildFile(vgm, bbcVgmSpan{startTick_, bbcChipTick()});
    if (std::string why; !HeadlessWriteFile(options_.vgm, vgm.data(), vgm.size(), why)) {
      Complain("cannot write VGM file '" + options_.vgm + "': " + why);
      ok = false;
    }
  }
  if (!options_.wav.empty()) {
    if (std::string why; !wav_.Finish(why)) {
      Complain("cannot write WAV file '" + options_.wav + "': " + why);
      ok = false;
    }
  }
  if (!options_.textDump.empty()) {
    const std::string text = HeadlessScreenText();
    if (std::string why; !HeadlessWriteFile(options_.textDump, text.data(), text.size(), why)) {
      Complain("cannot write text dump '" + options_.textDump + "': " + why);
      ok = false;
    }
  }
  if (!options_.dumpRam.empty()) {
    const std::vector<uint8_t> ram = HeadlessRam(options_.Plus());
    if (std::string why; !HeadlessWriteFile(options_.dumpRam, ram.data(), ram.size(), why)) {
      Complain("cannot write RAM dump '" + options_.dumpRam + "': " + why);
      ok = false;
    }
  }
  return ok;
}
