// The SN76489: chip state, the write queue, register writes, the tables, the
// chip's clock and the four sample generators (8/16-bit, mono/stereo).
#include "machine/bbcSound.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "machine/bbcSoundOutput.h"
#include "machine/bbcVgm.h"

namespace {

constexpr uint64_t kTicksPerSecond = 250000;  // chip ticks: 4 MHz / 16

// A half period of N ticks, N = 0 counting as 1024 (see the header).
void BuildFrequencyTable() {
  for (int n = 0; n < 1024; ++n) bbcSound::frequency[n] = 4000000.0 / (32.0 * (n ? n : 1024));
}

// Each attenuation step is 2 dB (datasheet table 1); 15 is off. Rounded to
// the nearest level, the smallest (28 dB down) still within 0.05 dB.
void BuildLevelTables() {
  for (int a = 0; a < 15; ++a) {
    const double gain = std::pow(10.0, -2.0 * a / 20.0);
    bbcSound::level8[a] = int32_t(std::lround(126.0 * gain));
    bbcSound::level16[a] = int32_t(std::lround(32766.0 * gain));
  }
  bbcSound::level8[15] = bbcSound::level16[15] = 0;
}

// ---- The chip's clock ----

// Half periods in ticks: a tone's period register (0 counts as 1024: the
// ten-stage counter runs through all its states), and the noise's rate
// (16, 32 or 64 ticks, or tone 2's period).
uint32_t ToneHalfPeriod(uint16_t period) {
  const uint32_t n = period & 0x3FFu;
  return n ? n : 1024;
}
uint32_t NoiseHalfPeriod() {
  const uint32_t rate = bbcSound::channels[bbcSound::kNoiseChannel].period & 3u;
  return rate == 3 ? ToneHalfPeriod(bbcSound::channels[2].period) : 16u << rate;
}

// Counts `ticks` ticks off a channel's counter, which reloads with the
// channel's half period and flips the channel's sign each time it runs out;
// returns the flips. The half period is looked up only when the counter
// runs out, which at audible pitches is once in many samples.
template <bool Noise>
uint32_t CountDown(bbcSoundChannel& c, uint32_t ticks) {
  const uint32_t left = uint32_t(c.counter);
  if (ticks < left) {
    c.counter = int32_t(left - ticks);
    return 0;
  }
  const uint32_t half = Noise ? NoiseHalfPeriod() : ToneHalfPeriod(c.period);
  const uint32_t after = ticks - left;  // ticks past the first reload
  if (after < half) {
    c.counter = int32_t(half - after);
    c.sign = -c.sign;
    return 1;
  }
  const uint32_t flips = 1 + after / half;
  c.counter = int32_t(half - after % half);
  if (flips & 1) c.sign = -c.sign;
  return flips;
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

// Lets `ticks` chip ticks pass with the registers as they stand. The noise
// register shifts as its square wave rises.
inline void Clock(uint32_t ticks) {
  bbcSoundChannel* const ch = bbcSound::channels;
  for (int c = 0; c < 3; ++c) CountDown<false>(ch[c], ticks);
  bbcSoundChannel& noise = ch[bbcSound::kNoiseChannel];
  const bool low = noise.sign < 0;
  const uint32_t flips = CountDown<true>(noise, ticks);
  for (uint32_t rises = low ? (flips + 1) / 2 : flips / 2; rises > 0; --rises) ShiftNoise(noise);
}

// The raw output's clock: the samples read the chip as it stands.
struct RawClock {
  void Run(uint32_t ticks, uint64_t) { Clock(ticks); }
  void Written(uint64_t) {}
};

// A tone whose half period is shorter than one frame lies above the host's
// band: only its mean is heard.
inline bool TooHigh(const bbcSoundChannel& c) { return ToneHalfPeriod(c.period) < bbcSound::shortestHeardPeriod; }

// A channel's output now in half levels: a tone is off or on at twice its
// level, a tone too high to hear its mean; the noise is on while its bit is.
inline int32_t Share(int c) {
  const bbcSoundChannel& ch = bbcSound::channels[c];
  const int32_t level = bbcSound::level16[ch.volume & 0x0F];
  if (c == bbcSound::kNoiseChannel) return bbcSound::noiseOutput ? 2 * level : 0;
  return TooHigh(ch) ? level : ch.sign > 0 ? 2 * level : 0;
}

// The filtered output's clock: every change of a channel's output becomes
// a band-limited step at its tick on the sides that hear the channel.
template <bool Stereo>
class StepClock {
 public:
  explicit StepClock(const bool (&left)[bbcSound::kChannels], const bool (&right)[bbcSound::kChannels])
      : rate_(uint64_t(bbcSound::sampleRate)) {
    for (int c = 0; c < bbcSound::kChannels; ++c) {
      left_[c] = Stereo ? left[c] : (left[c] || right[c]);
      right_[c] = right[c];
    }
  }

  // `from` is the chip's tick since power-on where the ticks start.
  void Run(uint32_t ticks, uint64_t from) {
    bbcSoundChannel* const ch = bbcSound::channels;
    for (int c = 0; c < 3; ++c) {
      // A silent or too high tone's output does not change with its phase.
      if (TooHigh(ch[c]) || bbcSound::level16[ch[c].volume & 0x0F] == 0) {
        CountDown<false>(ch[c], ticks);
        continue;
      }
      uint32_t left = ticks;
      uint64_t at = from;
      while (uint32_t(ch[c].counter) <= left) {
        left -= uint32_t(ch[c].counter);
        at += uint64_t(ch[c].counter);
        ch[c].sign = -ch[c].sign;
        ch[c].counter = int32_t(ToneHalfPeriod(ch[c].period));
        Emit(c, at);
      }
      ch[c].counter -= int32_t(left);
    }
    bbcSoundChannel& noise = ch[bbcSound::kNoiseChannel];
    if (bbcSound::level16[noise.volume & 0x0F] == 0) {
      const bool low = noise.sign < 0;
      const uint32_t flips = CountDown<true>(noise, ticks);
      for (uint32_t rises = low ? (flips + 1) / 2 : flips / 2; rises > 0; --rises) ShiftNoise(noise);
      return;
    }
    uint32_t left = ticks;
    uint64_t at = from;
    while (uint32_t(noise.counter) <= left) {
      left -= uint32_t(noise.counter);
      at += uint64_t(noise.counter);
      noise.sign = -noise.sign;
      noise.counter = int32_t(NoiseHalfPeriod());
      if (noise.sign > 0) {
        ShiftNoise(noise);
        Emit(bbcSound::kNoiseChannel, at);
      }
    }
    noise.counter -= int32_t(left);
  }

  // A write at tick `at` may change any channel's output.
  void Written(uint64_t at) {
    for (int c = 0; c < bbcSound::kChannels; ++c) Emit(c, at);
  }

 private:
  void Emit(int c, uint64_t at) {
    int32_t& share = bbcSound::output.share[c];
    const int32_t now = Share(c);
    if (now == share) return;
    const int64_t delta = now - share;
    share = now;
    if (left_[c]) bbcSoundOutput::Step(bbcSound::output.side[0], delta, at, rate_);
    if (Stereo && right_[c]) bbcSoundOutput::Step(bbcSound::output.side[1], delta, at, rate_);
  }

  uint64_t rate_;
  bool left_[bbcSound::kChannels], right_[bbcSound::kChannels];
};

// Replaying the queue: the chip is `at` ticks past the last update, `next`
// is the first write not yet applied and `due` its tick past the update.
template <class Clocker>
class Replay {
 public:
  explicit Replay(Clocker& clocker) : clocker_(clocker), due_(DueOf(0)) {}

  // Clocks the chip to `target` ticks past the last update; each write
  // takes effect at its own tick.
  void ClockTo(uint32_t target) {
    while (due_ <= target) {
      clocker_.Run(due_ - at_, bbcSound::clock + at_);
      at_ = due_;
      bbcSound::SetRegister(bbcSound::queue[next_++].value);
      clocker_.Written(bbcSound::clock + at_);
      due_ = DueOf(next_);
    }
    clocker_.Run(target - at_, bbcSound::clock + at_);
    at_ = target;
  }
  // Writes stamped after the end (only a damaged snapshot has them) still
  // reach the registers.
  void ApplyRest() {
    while (next_ < bbcSound::queueCount) {
      bbcSound::SetRegister(bbcSound::queue[next_++].value);
      clocker_.Written(bbcSound::clock + at_);
    }
  }

 private:
  static uint32_t DueOf(int index) {
    return index < bbcSound::queueCount ? bbcTicksBetween(bbcSound::lastUpdateTick, bbcSound::queue[index].tick)
                                        : UINT32_MAX;
  }

  Clocker& clocker_;
  uint32_t at_ = 0;
  int next_ = 0;
  uint32_t due_;
};

// Samples of the grid before tick `t` since power-on: those j with
// j x 250000 / rate < t.
uint64_t FramesBefore(uint64_t t) {
  const uint64_t rate = uint64_t(bbcSound::sampleRate);
  return (t * rate + kTicksPerSecond - 1) / kTicksPerSecond;
}

// Brings the chip from the last update to `now` (`elapsed` ticks later).
template <class Clocker>
void Finish(Replay<Clocker>& replay, int32_t now, uint32_t elapsed) {
  replay.ClockTo(elapsed);
  replay.ApplyRest();
  bbcSound::clock += elapsed;
  bbcSound::lastUpdateTick = now;
  bbcSound::queueCount = 0;
}

// ---- Mixing ----

// Enable masks: all ones to let a contribution through, zero to drop it. A
// mono generator hears a channel enabled on either side.
template <bool Stereo>
struct Masks {
  int32_t left[bbcSound::kChannels], right[bbcSound::kChannels];
  Masks() {
    for (int c = 0; c < bbcSound::kChannels; ++c) {
      const bool l = bbcSound::leftEnable[c], r = bbcSound::rightEnable[c];
      left[c] = (Stereo ? l : (l || r)) ? -1 : 0;
      right[c] = r ? -1 : 0;
    }
  }
};

// One output frame from the chip as it stands.
template <bool Stereo, bool Wide>
uint8_t* MixFrame(uint8_t* out, const Masks<Stereo>& masks) {
  const int32_t* const levels = Wide ? bbcSound::level16 : bbcSound::level8;
  constexpr int32_t centre = Wide ? 0 : 128;
  const bbcSoundChannel* const ch = bbcSound::channels;
  int32_t left = 0, right = 0;
  for (int c = 0; c < 3; ++c) {
    const int32_t level = levels[ch[c].volume & 0x0F];
    // Too high to render: the volume itself is the output, so rapid volume
    // writes come out as sampled sound.
    const bool flat = ToneHalfPeriod(ch[c].period) < bbcSound::shortestHeardPeriod;
    const int32_t value = flat ? level : ch[c].sign * level + centre;
    // A mono output hears a constant level whatever the enables.
    left += value & (!Stereo && flat ? -1 : masks.left[c]);
    if (Stereo) right += value & masks.right[c];
  }
  const int32_t noise = bbcSound::noiseOutput * levels[ch[bbcSound::kNoiseChannel].volume & 0x0F] + centre;
  left += noise & masks.left[bbcSound::kNoiseChannel];
  if (Stereo) right += noise & masks.right[bbcSound::kNoiseChannel];

  if constexpr (Wide) {
    const uint16_t l = uint16_t(int16_t(left / 4));
    *out++ = uint8_t(l);
    *out++ = uint8_t(l >> 8);
    if (Stereo) {
      const uint16_t r = uint16_t(int16_t(right / 4));
      *out++ = uint8_t(r);
      *out++ = uint8_t(r >> 8);
    }
  } else {
    *out++ = uint8_t(left / 4);
    if (Stereo) *out++ = uint8_t(right / 4);
  }
  return out;
}

// One frame of the filtered output, scaled so that four channels stepping
// on together from silence just reach full scale.
template <bool Wide>
uint8_t* PutFiltered(uint8_t* out, double value) {
  double v = value * 0.125;
  v = v > 32767 ? 32767 : v < -32768 ? -32768 : v;
  const int32_t sample = int32_t(v >= 0 ? v + 0.5 : v - 0.5);
  if constexpr (Wide) {
    const uint16_t u = uint16_t(int16_t(sample));
    *out++ = uint8_t(u);
    *out++ = uint8_t(u >> 8);
  } else {
    *out++ = uint8_t((sample >> 8) + 128);
  }
  return out;
}

// The filtered output: every frame due is made, so the output stage's
// state follows emulated time whether or not the frames are wanted; the
// first `capacity` are written.
template <bool Stereo, bool Wide>
uint32_t GenerateFiltered(uint8_t* out, uint32_t capacity, int32_t now, uint32_t elapsed) {
  StepClock<Stereo> clocker(bbcSound::leftEnable, bbcSound::rightEnable);
  Replay<StepClock<Stereo>> replay(clocker);
  const uint64_t start = bbcSound::clock;
  const uint64_t first = FramesBefore(start), end = FramesBefore(start + elapsed);
  const uint64_t rate = uint64_t(bbcSound::sampleRate);
  const uint64_t written = out ? std::min<uint64_t>(end - first, capacity) : 0;
  bbcSoundOutputSide* const side = bbcSound::output.side;
  // Frame j reads the chip after floor(j x 250000 / rate) ticks, as the raw output does.
  const uint64_t step = kTicksPerSecond / rate, stepRest = kTicksPerSecond % rate;
  uint32_t tick = uint32_t(first * kTicksPerSecond / rate - start);
  uint64_t rest = first * kTicksPerSecond % rate;
  for (uint64_t j = first; j < end; ++j) {
    replay.ClockTo(tick);
    tick += uint32_t(step);
    rest += stepRest;
    if (rest >= rate) {
      rest -= rate;
      ++tick;
    }
    const double left = bbcSoundOutput::Frame(side[0], j);
    const double right = Stereo ? bbcSoundOutput::Frame(side[1], j) : 0;
    if (j - first < written) {
      out = PutFiltered<Wide>(out, left);
      if (Stereo) out = PutFiltered<Wide>(out, right);
    }
  }
  Finish(replay, now, elapsed);
  return uint32_t(written);
}

template <bool Stereo, bool Wide>
uint32_t Generate(uint8_t* out, uint32_t capacity) {
  const int32_t now = bbcChipTick();
  const uint32_t elapsed = bbcTicksBetween(bbcSound::lastUpdateTick, now);
  if (elapsed == 0) return 0;
  if (!bbcSound::rawOutput) return GenerateFiltered<Stereo, Wide>(out, capacity, now, elapsed);
  RawClock clocker;
  Replay<RawClock> replay(clocker);
  const uint64_t start = bbcSound::clock;
  const uint64_t first = FramesBefore(start), end = FramesBefore(start + elapsed);
  uint64_t frames = out ? end - first : 0;
  if (frames > capacity) frames = capacity;
  if (frames == 0) {
    Finish(replay, now, elapsed);
    return 0;
  }

  // Sample j is taken floor(j x 250000 / rate) ticks after power-on: kept
  // as whole ticks past the last update and a remainder in 1/rate ticks.
  const uint64_t rate = uint64_t(bbcSound::sampleRate);
  const uint64_t step = kTicksPerSecond / rate, stepRest = kTicksPerSecond % rate;
  const uint64_t firstTick = first * kTicksPerSecond;
  uint32_t tick = uint32_t(firstTick / rate - start);
  uint64_t rest = firstTick % rate;

  const Masks<Stereo> masks;
  for (uint64_t n = frames; n > 0; --n) {
    replay.ClockTo(tick);
    out = MixFrame<Stereo, Wide>(out, masks);
    tick += uint32_t(step);
    rest += stepRest;
    if (rest >= rate) {
      rest -= rate;
      ++tick;
    }
  }
  Finish(replay, now, elapsed);
  return uint32_t(frames);
}

}  // namespace

void bbcSound::Reset() {
  lastUpdateTick = bbcChipTick();
  clock = 0;
  queueCount = 0;
  latchedRegister = 0;
  for (bbcSoundChannel& c : channels) c = {0, 1023, 1, 1};
  BuildFrequencyTable();
  SetSampleRate(kDefaultSampleRate);
  BuildLevelTables();
  noiseOutput = 0;
  recording = false;
  noiseShift = 0x4000;
  SettleOutput();
}

void bbcSound::SettleOutput() {
  int32_t now = 0, mean = 0;
  for (int c = 0; c < kChannels; ++c) {
    output.share[c] = Share(c);
    now += output.share[c];
    const int32_t level = level16[channels[c].volume & 0x0F];
    // A tone is on half the time; the noise's mean is taken as what it
    // gives now (it may hold its bit for a long while).
    mean += c == kNoiseChannel ? output.share[c] : level;
  }
  for (bbcSoundOutputSide& side : output.side) bbcSoundOutput::Settle(side, now, mean);
  output.rate = sampleRate;
}

void bbcSound::SetRawOutput(bool raw) {
  if (raw == rawOutput) return;
  rawOutput = raw;
  SettleOutput();
}

void bbcSound::SetSampleRate(int samplesPerSecond) {
  // A rate the host cannot have renders nothing rather than dividing by it;
  // one above 1 MHz is taken as 1 MHz, which keeps the grid's arithmetic
  // (ticks x rate) inside 64 bits for two years of emulated time.
  constexpr int kHighestRate = 1 << 20;
  sampleRate = samplesPerSecond <= 0 ? 0 : samplesPerSecond > kHighestRate ? kHighestRate : samplesPerSecond;
  // A half period of N ticks is shorter than one sample while N x rate < 250000.
  shortestHeardPeriod = sampleRate > 0 ? uint32_t((kTicksPerSecond + uint64_t(sampleRate) - 1) / uint64_t(sampleRate))
                                       : 1024;
  // The frames already stepped into belong to the old rate.
  bbcSoundOutput::SetRate(sampleRate);
  if (output.rate != sampleRate) SettleOutput();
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
    // The queued bytes still reach the registers at their ticks; only the
    // samples of the interval are lost.
    ApplyQueuedWrites();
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

uint32_t bbcSound::RenderMono8(uint8_t* out, uint32_t capacity) { return Generate<false, false>(out, capacity); }
uint32_t bbcSound::RenderStereo8(uint8_t* out, uint32_t capacity) { return Generate<true, false>(out, capacity); }
uint32_t bbcSound::RenderMono16(uint8_t* out, uint32_t capacity) { return Generate<false, true>(out, capacity); }
uint32_t bbcSound::RenderStereo16(uint8_t* out, uint32_t capacity) { return Generate<true, true>(out, capacity); }

bbcSound::Generator bbcSound::GeneratorFor(int bits, bool stereo) {
  static constexpr Generator generators[4] = {RenderMono8, RenderStereo8, RenderMono16, RenderStereo16};
  return generators[2 * (bits == 16) + (stereo ? 1 : 0)];
}

uint32_t bbcSound::FramesDue() {
  const uint32_t elapsed = bbcTicksBetween(lastUpdateTick, bbcChipTick());
  return uint32_t(FramesBefore(clock + elapsed) - FramesBefore(clock));
}

void bbcSound::ApplyQueuedWrites() { RenderMono16(nullptr, 0); }
