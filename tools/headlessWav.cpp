// The --wav file written piece by piece through a file replacer.
#include "tools/headlessWav.h"

#include <algorithm>

namespace {

constexpr size_t kPieceBytes = 65536;
constexpr uint64_t kLargestData = 0xFFFFFFFFu - 36;  // RIFF sizes are 32-bit

void Put16(std::vector<uint8_t>& bytes, uint32_t value) {
  bytes.push_back(uint8_t(value));
  bytes.push_back(uint8_t(value >> 8));
}
void Put32(std::vector<uint8_t>& bytes, uint32_t value) {
  Put16(bytes, value & 0xFFFF);
  Put16(bytes, value >> 16);
}
void PutText(std::vector<uint8_t>& bytes, const char* text) {
  for (; *text; ++text) bytes.push_back(uint8_t(*text));
}

}  // namespace

std::vector<uint8_t> HeadlessWavWriter::Header(uint64_t dataBytes, int rate) {
  const uint32_t data = uint32_t(dataBytes < kLargestData ? dataBytes : kLargestData);
  std::vector<uint8_t> bytes;
  PutText(bytes, "RIFF");
  Put32(bytes, 36 + data);
  PutText(bytes, "WAVEfmt ");
  Put32(bytes, 16);
  Put16(bytes, 1);  // PCM
  Put16(bytes, 1);  // mono
  Put32(bytes, uint32_t(rate));
  Put32(bytes, uint32_t(rate) * 2);
  Put16(bytes, 2);   // bytes per frame
  Put16(bytes, 16);  // bits per sample
  PutText(bytes, "data");
  Put32(bytes, data);
  return bytes;
}

bool HeadlessWavWriter::Open(const std::string& path, int rate, std::string& why) {
  rate_ = rate;
  dataBytes_ = 0;
  error_.clear();
  pending_.clear();
  pending_.reserve(kPieceBytes);
  // The header's sizes are filled in by Finish; a device keeps these.
  open_ = file_.Open(path, why) && file_.Write(Header(0, rate), why);
  if (!open_) error_ = why;
  return open_;
}

void HeadlessWavWriter::Append(std::span<const uint8_t> samples) {
  if (!open_ || !error_.empty()) return;
  dataBytes_ += samples.size();
  while (!samples.empty()) {
    const size_t n = std::min(samples.size(), kPieceBytes - pending_.size());
    pending_.insert(pending_.end(), samples.begin(), samples.begin() + ptrdiff_t(n));
    samples = samples.subspan(n);
    if (pending_.size() == kPieceBytes && !Flush()) return;
  }
}

bool HeadlessWavWriter::Flush() {
  std::string why;
  if (!file_.Write(pending_, why)) {
    error_ = why;
    return false;
  }
  pending_.clear();
  return true;
}

bool HeadlessWavWriter::Finish(std::string& why) {
  const bool ok = open_ && error_.empty() && Flush() && file_.Rewrite(0, Header(dataBytes_, rate_), why) &&
                  file_.Commit(why);
  open_ = false;
  if (!ok && !error_.empty()) why = error_;
  return ok;
}
