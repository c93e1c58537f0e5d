// The --wav writer: the file is the header with the run's sizes and every
// sample in order, however the samples came in; a failure at any step of
// the writing leaves the old file as it was and nothing beside it.
#include "tools/headlessWav.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "testSupport.h"

namespace {

namespace fs = std::filesystem;

class WavWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("vorn-wav-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    zmReplaceFileTestFaults = {};
  }
  void TearDown() override {
    zmReplaceFileTestFaults = {};
    fs::remove_all(dir_);
  }
  std::set<std::string> Entries() const {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.insert(e.path().filename().string());
    return names;
  }

  fs::path dir_;
};

// Samples 0, 1, 2 ... as 16-bit little-endian bytes.
std::vector<uint8_t> Samples(size_t count) {
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i < count; ++i) {
    bytes.push_back(uint8_t(i));
    bytes.push_back(uint8_t(i >> 8));
  }
  return bytes;
}

// Writes `samples` in pieces of `piece` bytes.
bool WriteWav(const fs::path& p, const std::vector<uint8_t>& samples, size_t piece, std::string& why) {
  HeadlessWavWriter wav;
  if (!wav.Open(p.string(), 22050, why)) return false;
  for (size_t at = 0; at < samples.size(); at += piece)
    wav.Append(std::span<const uint8_t>(samples).subspan(at, std::min(piece, samples.size() - at)));
  return wav.Finish(why);
}

TEST_F(WavWriterTest, TheFileIsTheHeaderWithItsSizesAndEverySampleInOrder) {
  const fs::path p = dir_ / "s.wav";
  // Pieces smaller and larger than the writer's own, and none at all.
  for (const size_t samples : {size_t(0), size_t(1), size_t(100000)}) {
    for (const size_t piece : {size_t(1764), size_t(200000)}) {
      SCOPED_TRACE(testing::Message() << samples << " samples in pieces of " << piece);
      const std::vector<uint8_t> data = Samples(samples);
      std::string why;
      ASSERT_TRUE(WriteWav(p, data, piece, why)) << why;
      std::vector<uint8_t> expected = HeadlessWavWriter::Header(data.size(), 22050);
      expected.insert(expected.end(), data.begin(), data.end());
      EXPECT_EQ(*vornTest::ReadFile(p), expected);
      EXPECT_EQ(Entries(), std::set<std::string>{"s.wav"});
    }
  }
  const std::vector<uint8_t> header = HeadlessWavWriter::Header(1000, 44100);
  ASSERT_EQ(header.size(), 44u);
  EXPECT_EQ(std::string(header.begin(), header.begin() + 4), "RIFF");
  EXPECT_EQ(header[4] | header[5] << 8, 1036);
  EXPECT_EQ(std::string(header.begin() + 8, header.begin() + 16), "WAVEfmt ");
  EXPECT_EQ(header[24] | header[25] << 8 | header[26] << 16, 44100);
  EXPECT_EQ(std::string(header.begin() + 36, header.begin() + 40), "data");
  EXPECT_EQ(header[40] | header[41] << 8, 1000);
  // Past what 32-bit sizes state, they stop at the largest.
  const std::vector<uint8_t> huge = HeadlessWavWriter::Header(uint64_t(1) << 33, 44100);
  EXPECT_EQ(std::vector<uint8_t>(huge.begin() + 4, huge.begin() + 8), (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF}));
}

TEST_F(WavWriterTest, AFailureAtAnyStepLeavesTheOldFileAndNothingElse) {
  const fs::path p = dir_ / "s.wav";
  for (const bool unnamed : {true, false}) {
    for (const zmReplaceStep step : {zmReplaceStep::create, zmReplaceStep::write, zmReplaceStep::sync,
                                     zmReplaceStep::rename}) {
      SCOPED_TRACE(testing::Message() << "step " << int(step) << (unnamed ? " unnamed" : " scratch"));
      std::ofstream(p, std::ios::binary) << "the old recording";
      zmReplaceFileTestFaults.noUnnamedFiles = !unnamed;
      zmReplaceFileTestFaults.failAt = step;
      std::string why;
      EXPECT_FALSE(WriteWav(p, Samples(70000), 1764, why));
      EXPECT_FALSE(why.empty());
      zmReplaceFileTestFaults = {};
      const std::string old = "the old recording";
      EXPECT_EQ(*vornTest::ReadFile(p), std::vector<uint8_t>(old.begin(), old.end()));
      EXPECT_EQ(Entries(), std::set<std::string>{"s.wav"});
    }
  }
}

TEST_F(WavWriterTest, AFolderThatIsNotThereSaysSoAtTheEnd) {
  HeadlessWavWriter wav;
  std::string why;
  EXPECT_FALSE(wav.Open((dir_ / "no" / "s.wav").string(), 44100, why));
  EXPECT_FALSE(wav.IsOpen());
  wav.Append(Samples(10));  // nothing happens
  std::string atEnd;
  EXPECT_FALSE(wav.Finish(atEnd));
  EXPECT_EQ(atEnd, "No such file or directory");
  EXPECT_TRUE(Entries().empty());
}

}  // namespace
