// The SN76489: chip state, the write queue, register writes, the tables and
// the four sample generators (8/16-bit, mono/stereo).
#include "machine/bbcSound.h"

#include <cstdio>

#include "machine/bbcVgm.h"

namespace {

void BuildFrequencyTable() {
  for (int n = 1; n < 1024; ++n) bbcSound::frequency[n] = 4000000 / (32 * n);
  bbcSound::frequency[0] = bbcSound::frequency[1];
}

void BuildLevelTables() {
  // Linear steps; the factors are single-precision so 15 x factor truncates
  // just below 127 and 32767.
  const float step8 = 8.466666f, step16 = 2184.4666f;
  for (int a = 0; a < 16; ++a) {
    bbcSound::level8[a] = int32_t(float(15 - a) * step8);
    bbcSound::level16[a] = int32_t(float(15 - a) * step16);
  }
}

void ApplyQueueFrom(int first) {
  for (int i = first; i < bbcSound::queueCount; ++i) bbcSound::SetRegister(bbcSound::queue[i].value);
}

// Bring the chip to now: the writes not yet applied take effect, the queue
// empties and the next block starts here.
void FinishUpdate(int firstUnapplied, int32_t now) {
  ApplyQueueFrom(firstUnapplied);
  bbcSound::lastUpdateTick = now;
  bbcSound::queueCount = 0;
}

void ShiftNoise(bbcSoundChannel& noise) {
  const uint32_t r = bbcSound::noiseShift;
  if (noise.period & 4) {
    // White noise: XNOR of the two low bits feeds bit 14.
    const uint32_t feedback = ((r ^ (r >> 1)) & 1) ^ 1;
    const uint32_t next = (r >> 1) | (feedback << 14);
    bbcSound::noiseShift = uint16_t(next);
    bbcSound::noiseOutput = uint8_t(next & 1);
  } else {
    // Periodic noise: the register rotates within its 15 bits.
    bbcSound::noiseOutput = uint8_t(r & 1);
    bbcSound::noiseShift = uint16_t((r >> 1) | ((r & 1) << 14));
  }
}

// The position within the elapsed interval, in chip ticks after the last
// update, kept as an exact fraction (whole + rest / frames) so that a write
// lands on the sample proportional to its tick however long the run.
struct Position {
  uint64_t whole = 0, rest = 0;
  uint64_t stepWhole, stepRest, frames;
  Position(uint64_t elapsed, uint64_t frameCount)
      : stepWhole(elapsed / frameCount), stepRest(elapsed % frameCount), frames(frameCount) {}
  void Advance() {
    whole += stepWhole;
    rest += stepRest;
    if (rest >= frames) {
      rest -= frames;
      ++whole;
    }
  }
};

template <bool Stereo, bool Wide>
void Generate(void* const* regions, const uint32_t* lengths, int regionCount) {
  const int32_t now = bbcChipTick();
  const uint32_t elapsed = bbcTicksBetween(bbcSound::lastUpdateTick, now);
  if (elapsed == 0) return;

  constexpr uint32_t frameBytes = (Wide ? 2 : 1) * (Stereo ? 2 : 1);
  if (!regions || !lengths || regionCount < 0) regionCount = 0;
  uint64_t frames = 0;
  for (int r = 0; r < regionCount; ++r)
    if (regions[r]) frames += lengths[r] / frameBytes;
  if (frames == 0) {
    FinishUpdate(0, now);
    return;
  }

  // Enable masks: all ones to let a contribution through, zero to drop it. A
  // mono generator hears a channel enabled on either side.
  int32_t leftMask[bbcSound::kChannels], rightMask[bbcSound::kChannels];
  for (int c = 0; c < bbcSound::kChannels; ++c) {
    const bool left = bbcSound::leftEnable[c], right = bbcSound::rightEnable[c];
    leftMask[c] = (Stereo ? left : (left || right)) ? -1 : 0;
    rightMask[c] = right ? -1 : 0;
  }
  const int32_t* const levels = Wide ? bbcSound::level16 : bbcSound::level8;
  const int32_t* const halfPeriod = bbcSound::halfPeriod;
  constexpr int32_t centre = Wide ? 0 : 128;
  bbcSoundChannel* const ch = bbcSound::channels;
  bbcSoundChannel& noise = ch[bbcSound::kNoiseChannel];

  Position position(elapsed, frames);
  int next = 0;  // first queued write not yet applied
  uint64_t nextDue = next < bbcSound::queueCount
                         ? bbcTicksBetween(bbcSound::lastUpdateTick, bbcSound::queue[next].tick)
                         : UINT64_MAX;

  for (int r = 0; r < regionCount; ++r) {
    if (!regions[r]) continue;
    uint8_t* out = static_cast<uint8_t*>(regions[r]);
    for (uint32_t n = lengths[r] / frameBytes; n > 0; --n) {
      // Writes whose tick lies before the position's whole part apply now.
      while (nextDue < position.whole) {
        bbcSound::SetRegister(bbcSound::queue[next].value);
        ++next;
        nextDue = next < bbcSound::queueCount
                      ? bbcTicksBetween(bbcSound::lastUpdateTick, bbcSound::queue[next].tick)
                      : UINT64_MAX;
      }

      int32_t left = 0, right = 0;
      for (int c = 0; c < 3; ++c) {
        bbcSoundChannel& tone = ch[c];
        const int32_t level = levels[tone.volume & 0x0F];
        const int32_t h = halfPeriod[tone.period & 0x3FF];
        if (h == 0) {
          // Too high to render: the volume itself is the output, so rapid
          // volume writes come out as sampled sound.
          left += Stereo ? (level & leftMask[c]) : level;
          if (Stereo) right += level & rightMask[c];
          continue;
        }
        const int32_t value = tone.sign * level + centre;
        tone.counter += 256;
        if (tone.counter >= h) {
          tone.sign = -tone.sign;
          tone.counter -= h;
        }
        left += value & leftMask[c];
        if (Stereo) right += value & rightMask[c];
      }

      const uint32_t rate = noise.period & 3;
      const int32_t h = halfPeriod[rate == 3 ? (ch[2].period & 0x3FF) : (16u << rate)];
      noise.counter += 256;
      if (noise.counter >= h) {
        noise.sign = -noise.sign;
        if (noise.sign > 0) ShiftNoise(noise);
        // With no renderable half period the noise shifts every other sample
        // and the counter stays put instead of growing without bound.
        noise.counter = h ? noise.counter - h : 0;
      }
      const int32_t value = bbcSound::noiseOutput * levels[noise.volume & 0x0F] + centre;
      left += value & leftMask[bbcSound::kNoiseChannel];
      if (Stereo) right += value & rightMask[bbcSound::kNoiseChannel];

      if constexpr (Wide) {
        const uint16_t l = uint16_t(int16_t(left / 4));
        *out++ = uint8_t(l);
        *out++ = uint8_t(l >> 8);
        if (Stereo) {
          const uint16_t rr = uint16_t(int16_t(right / 4));
          *out++ = uint8_t(rr);
          *out++ = uint8_t(rr >> 8);
        }
      } else {
        *out++ = uint8_t(left / 4);
        if (Stereo) *out++ = uint8_t(right / 4);
      }
      position.Advance();
    }
  }
  FinishUpdate(next, now);
}

}  // namespace

void bbcSound::Reset() {
  lastUpdateTick = bbcChipTick();
  queueCount = 0;
  latchedRegister = 0;
  for (bbcSoundChannel& c : channels) c = {0, 1023, 0, 1};
  BuildFrequencyTable();
  SetSampleRate(kDefaultSampleRate);
  BuildLevelTables();
  noiseOutput = 0;
  recording = false;
  noiseShift = 0x4000;
}

void bbcSound::SetSampleRate(int samplesPerSecond) {
  // A rate the host cannot have renders nothing rather than dividing by it.
  const double rate = samplesPerSecond > 0 ? samplesPerSecond : 0;
  halfPeriod[0] = 0;
  for (int n = 1; n < 1024; ++n) {
    double h = rate / frequency[n] * 0.5 * 256;
    if (h > 1e9) h = 1e9;  // keeps absurd rates inside the counter's range
    halfPeriod[n] = h < 256 ? 0 : int32_t(h);
  }
}

void bbcSound::SetStereo(int channel, bool left, bool right) {
  if (channel < 0 || channel >= kChannels) return;
  leftEnable[channel] = left;
  rightEnable[channel] = right;
}

void bbcSound::Write(uint8_t value) {
  const int32_t tick = bbcChipTick();
  // The chip takes one byte per tick; a second in the same tick is lost.
  if (queueCount > 0 && queue[queueCount - 1].tick == tick) return;
  if (queueCount == kQueueCapacity) {
    std::fputs("bbcSound::Write: overflow. Resetting. Some sound will be lost.\n", stdout);
    // The queued bytes still reach the registers, so no note is left
    // hanging; only their timing within the lost interval is gone.
    ApplyQueueFrom(0);
    queueCount = 0;
  }
  queue[queueCount++] = {value, tick};
  if (recording) bbcVgm::Append(value, tick);
}

void bbcSound::SetRegister(uint8_t b) {
  if (b & 0x80) latchedRegister = (b >> 4) & 7;
  bbcSoundChannel& channel = channels[latchedRegister >> 1];
  const bool isVolume = latchedRegister & 1;
  uint16_t& target = isVolume ? channel.volume : channel.period;
  if (b & 0x80)
    target = uint16_t((b & 0x0F) | (target & 0x3F0));
  else if (isVolume || latchedRegister == 6)
    target = uint16_t(b & 0x3F);
  else
    target = uint16_t(((b & 0x3F) << 4) | (target & 0x0F));
  if (latchedRegister == 6) noiseShift = 0x4000;
}

void bbcSound::RenderMono8(void* const* regions, const uint32_t* lengths, int regionCount) {
  Generate<false, false>(regions, lengths, regionCount);
}
void bbcSound::RenderStereo8(void* const* regions, const uint32_t* lengths, int regionCount) {
  Generate<true, false>(regions, lengths, regionCount);
}
void bbcSound::RenderMono16(void* const* regions, const uint32_t* lengths, int regionCount) {
  Generate<false, true>(regions, lengths, regionCount);
}
void bbcSound::RenderStereo16(void* const* regions, const uint32_t* lengths, int regionCount) {
  Generate<true, true>(regions, lengths, regionCount);
}

bbcSound::Generator bbcSound::GeneratorFor(int bits, bool stereo) {
  static constexpr Generator generators[4] = {RenderMono8, RenderStereo8, RenderMono16, RenderStereo16};
  return generators[2 * (bits == 16) + (stereo ? 1 : 0)];
}

void bbcSound::ApplyQueuedWrites() { RenderMono16(nullptr, nullptr, 0); }
