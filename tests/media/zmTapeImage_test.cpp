// Tape images: UEF chunks into cells, gzip and CSW of the same tape alike,
// cells written as UEF and read back, and bad input turned away with a
// message.
#include "media/zmTapeImage.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <utility>

#include "media/zmInflate.h"
#include "tapeBuilder.h"

namespace {

using tapeTest::UefBuilder;

constexpr uint8_t L = bbcToneLow, H = bbcToneHigh, S = bbcToneSilence;

std::vector<uint8_t> Decode(const std::vector<uint8_t>& bytes) {
  zmTapeImage image;
  std::string error;
  EXPECT_TRUE(zmDecodeTapeImage(bytes, image, error)) << error;
  return image.cells;
}

std::vector<uint8_t> Cat(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(UefChunks, EachChunkGivesItsCells) {
  struct Case {
    const char* what;
    uint16_t id;
    std::vector<uint8_t> data;
    std::vector<uint8_t> cells;
  };
  const Case cases[] = {
      {"data byte &35", 0x0100, {0x35}, {L, H, L, H, L, H, H, L, L, H}},
      {"carrier, 6 cycles", 0x0110, {6, 0}, {H, H, H}},
      {"carrier, dummy byte, carrier", 0x0111, {2, 0, 4, 0}, {H, L, L, H, L, H, L, H, L, H, H, H, H}},
      {"integer gap of 4 half-cycles", 0x0112, {4, 0}, {S, S}},
      {"floating gap of 5 ms", 0x0116, {0x0A, 0xD7, 0xA3, 0x3B}, {S, S, S, S, S, S}},
      {"explicit bits: 3 of them", 0x0102, {13, 0x05}, {H, L, H}},
      {"7 bits, even parity, 1 stop", 0x0104, {7, 'E', 1, 0x03}, {L, H, H, L, L, L, L, L, L, H}},
      {"8 bits, odd parity, 2 stop", 0x0104, {8, 'O', 2, 0x01}, {L, H, L, L, L, L, L, L, L, L, H, H}},
      {"security cycles 1 1 0 1 1", 0x0114, {5, 0, 0, 'W', 'W', 0xD8}, {H, L, H}},
      {"phase change", 0x0115, {90, 0}, {}},
  };
  for (const Case& c : cases) {
    UefBuilder uef;
    uef.Chunk(c.id, c.data);
    uef.Carrier(2);  // so that every tape holds something
    std::vector<uint8_t> want = c.cells;
    want.push_back(H);
    EXPECT_EQ(Decode(uef.Bytes()), want) << c.what;
  }
}

TEST(UefChunks, BaudRateAndSkippedChunks) {
  UefBuilder uef;
  uef.Chunk(0x0000, {'m', 'e', 0});          // origin: skipped silently
  uef.Chunk(0x0117, {0x2C, 0x01});           // 300 baud
  uef.Chunk(0x0100, {0xFF});
  uef.Chunk(0x0117, {0xB0, 0x04});           // 1200 baud
  uef.Chunk(0x0101, {1, 2, 3});              // multiplexed data: not known here
  uef.Chunk(0x0100, {0xFF});
  zmTapeImage image;
  std::string error;
  ASSERT_TRUE(zmDecodeUef(uef.Bytes(), image, error)) << error;
  std::vector<uint8_t> want(4, L);
  want.insert(want.end(), 36, H);
  want.push_back(L);
  want.insert(want.end(), 9, H);
  EXPECT_EQ(image.cells, want);
  ASSERT_EQ(image.notes.size(), 1u);
  EXPECT_EQ(image.notes[0], "UEF chunk &0101 skipped");
}

TEST(TapeFormats, GzipUefAndCswOfOneTapeLoadAlike) {
  UefBuilder uef;
  uef.File({"PROG", 0x1900, 0x8023, std::vector<uint8_t>(600, 0x5A)}, 1200);
  uef.Gap(1200);
  const std::vector<uint8_t> plain = Decode(uef.Bytes());
  ASSERT_GT(plain.size(), 7000u);
  EXPECT_EQ(Decode(zmGzip(uef.Bytes())), plain);

  for (uint32_t rate : {22050u, 44100u, 48000u}) {
    const std::vector<uint8_t> pulses = tapeTest::CswPulses(plain, rate);
    EXPECT_EQ(Decode(Cat(tapeTest::CswHeader(1, rate, 1), pulses)), plain) << "CSW 1.01 at " << rate;
    EXPECT_EQ(Decode(Cat(tapeTest::CswHeader(2, rate, 1), pulses)), plain) << "CSW 2 RLE at " << rate;
    std::vector<uint8_t> z = tapeTest::CswHeader(2, rate, 2);
    const std::vector<uint8_t> packed = zmGzip(pulses);  // any zlib-family stream inflates
    EXPECT_EQ(Decode(Cat(z, packed)), plain) << "CSW 2 Z-RLE at " << rate;
  }
}

TEST(TapeFormats, WrittenUefReadsBackToTheSameCells) {
  std::vector<uint8_t> cells(3000, H);
  UefBuilder uef;
  uef.File({"A", 0x3000, 0x3000, std::vector<uint8_t>(300, 0x81)}, 600);
  const std::vector<uint8_t> cfs = Decode(uef.Bytes());
  cells.insert(cells.end(), cfs.begin(), cfs.end());
  cells.insert(cells.end(), 50, S);
  // 300-baud characters and cells that make no character.
  for (uint8_t b : {0x12, 0xE7}) {
    cells.insert(cells.end(), 4, L);
    for (int bit = 0; bit < 8; ++bit) cells.insert(cells.end(), 4, (b >> bit) & 1 ? H : L);
    cells.insert(cells.end(), 4, H);
  }
  for (uint8_t c : {L, L, H, L, L, L, L, L, L, L, L, L, L, L, H, S}) cells.push_back(c);
  const std::vector<uint8_t> file = zmEncodeUef(cells);
  ASSERT_GE(file.size(), 2u);
  EXPECT_EQ(file[0], 0x1F) << "gzip-compressed";
  EXPECT_EQ(Decode(file), cells);
}

std::string Refusal(const std::vector<uint8_t>& bytes) {
  zmTapeImage image;
  std::string error;
  EXPECT_FALSE(zmDecodeTapeImage(bytes, image, error));
  EXPECT_TRUE(image.cells.empty());
  return error;
}

std::vector<uint8_t> FloatBytes(float value) {
  const uint32_t bits = std::bit_cast<uint32_t>(value);
  return {uint8_t(bits), uint8_t(bits >> 8), uint8_t(bits >> 16), uint8_t(bits >> 24)};
}

// Characters at 1 baud with 128 stop bits: 164,400 cells each.
std::vector<uint8_t> SlowCharacters(size_t count) {
  UefBuilder uef;
  uef.Chunk(0x0117, {1, 0});
  std::vector<uint8_t> data = {8, 'N', 128};
  data.insert(data.end(), count, 0x55);
  uef.Chunk(0x0104, data);
  return uef.Bytes();
}

std::vector<uint8_t> OneDataChunk(size_t bytes) {
  UefBuilder uef;
  uef.Chunk(0x0100, std::vector<uint8_t>(bytes, 0));
  return uef.Bytes();
}

// A small file may ask for far more tape than it holds; it is refused as it
// decodes, with the reason, before the cells or the inflated bytes pile up.
TEST(TapeLimits, TapesThatAskForTooMuchAreRefusedWithTheReason) {
  const std::vector<uint8_t> gzip60 = zmGzip(OneDataChunk(60u << 20));
  EXPECT_LT(gzip60.size(), 100u * 1024) << "a small file";
  // 3.9 hours of silence, then more short pulses than the Z-RLE limit holds.
  std::vector<uint8_t> pulses = {0};
  for (int k = 0; k < 4; ++k) pulses.push_back(uint8_t(44100u * 360 * 39 >> (8 * k)));
  pulses.resize(pulses.size() + (65u << 20), 5);
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* message;
  };
  const Case cases[] = {
      {"10 KB of characters at 1 baud, 128 stop bits", SlowCharacters(10 * 1024),
       "the tape is longer than four hours (the limit is passed in chunk &0104 at byte 20)"},
      {"1 MB of them", SlowCharacters(1 << 20), "the tape is longer than four hours (the limit is passed in chunk &0104"},
      {"a 60 MB data chunk, gzip-compressed", gzip60,
       "the gzip-compressed UEF cannot be read: it decompresses to more than 16 MB"},
      {"a 15 MB data chunk, gzip-compressed", zmGzip(OneDataChunk(15u << 20)),
       "the tape is longer than four hours (the limit is passed in chunk &0100 at byte 12)"},
      {"a CSW past four hours long before its Z-RLE limit", Cat(tapeTest::CswHeader(2, 44100, 2), zmGzip(pulses)),
       "the tape is longer than four hours"},
      {"a CSW past its Z-RLE limit", Cat(tapeTest::CswHeader(2, 44100, 2), zmGzip(std::vector<uint8_t>(65u << 20, 5))),
       "the Z-RLE data of the CSW file cannot be read: it decompresses to more than 64 MB"},
  };
  for (const Case& c : cases) {
    const std::string error = Refusal(c.bytes);
    EXPECT_EQ(error.rfind(c.message, 0), 0u) << c.what << ": " << error;
  }
}

TEST(TapeLimits, FourHoursPlayAndOneCellMoreIsRefused) {
  UefBuilder uef;
  for (int i = 0; i < 8; ++i) uef.Chunk(0x0116, FloatBytes(1800.0f));  // 8 x 30 minutes of silence
  EXPECT_EQ(Decode(uef.Bytes()).size(), kMaxTapeCells);
  uef.Carrier(2);
  EXPECT_EQ(Refusal(uef.Bytes()), "the tape is longer than four hours (the limit is passed in chunk &0110 at byte 92)");

  std::vector<uint8_t> pulses;
  for (int i = 0; i < 4; ++i) {  // an hour of silence each
    pulses.push_back(0);
    for (int k = 0; k < 4; ++k) pulses.push_back(uint8_t(44100u * 3600 >> (8 * k)));
  }
  const std::vector<uint8_t> csw = Cat(tapeTest::CswHeader(2, 44100, 1), pulses);
  EXPECT_EQ(Decode(csw).size(), kMaxTapeCells);
  EXPECT_EQ(Refusal(Cat(csw, {10, 10})), "the tape is longer than four hours");
}

TEST(UefChunks, BaseFrequencyOutsideWhatATapeHasIsRefused) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  struct Case {
    float hz;
    const char* shown;
  };
  const Case refused[] = {{nan, "nan"}, {inf, "inf"}, {-inf, "-inf"}, {0.0f, "0"},
                          {-1200.0f, "-1200"}, {0.5f, "0.5"}, {2e5f, "200000"}, {1e30f, "1e+30"}};
  for (const Case& c : refused) {
    UefBuilder uef;
    uef.Chunk(0x0113, FloatBytes(c.hz));
    uef.Carrier(2);
    EXPECT_EQ(Refusal(uef.Bytes()), "chunk &0113 at byte 12 gives a base frequency of " + std::string(c.shown) +
                                        " Hz, which no tape has (1 Hz to 100 kHz)");
  }
  struct Kept {
    float hz;
    std::vector<std::string> notes;
  };
  const Kept kept[] = {{1200.0f, {}},
                       {1200.5f, {}},
                       {1300.0f, {"the tape's base frequency is 1300 Hz; it is played at 1200 Hz"}},
                       {1.0f, {"the tape's base frequency is 1 Hz; it is played at 1200 Hz"}},
                       {1e5f, {"the tape's base frequency is 100000 Hz; it is played at 1200 Hz"}}};
  for (const Kept& k : kept) {
    UefBuilder uef;
    uef.Chunk(0x0113, FloatBytes(k.hz));
    uef.Carrier(2);
    zmTapeImage image;
    std::string error;
    ASSERT_TRUE(zmDecodeUef(uef.Bytes(), image, error)) << k.hz << ": " << error;
    EXPECT_EQ(image.cells, std::vector<uint8_t>{H});
    EXPECT_EQ(image.notes, k.notes) << k.hz;
  }
}

// The fuzz target's seeds (fuzz/make-tape-seeds.sh): a tape the machine
// saved loads alike from each of its forms, and every file that asks for
// more than the limits allow is refused with its reason.
TEST(TapeSeeds, TheSavedTapeLoadsAlikeInEachFormAndTheLimitFilesAreRefused) {
  const std::filesystem::path seeds = std::filesystem::path(VORN_SOURCE_DIR) / "fuzz/corpus/fuzzTape";
  auto read = [&](const std::string& name) {
    std::ifstream in(seeds / name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  };
  const std::vector<uint8_t> saved = Decode(read("real-uef-gzip"));
  ASSERT_GT(saved.size(), 10000u);
  for (const char* form : {"real-uef-plain", "real-csw-v2-zrle", "real-csw-v1-rle"})
    EXPECT_EQ(Decode(read(form)), saved) << form;

  const std::pair<const char*, const char*> refused[] = {
      {"limit-uef-baud1-stop128", "the tape is longer than four hours"},
      {"limit-uef-four-hours-and-a-cell", "the tape is longer than four hours"},
      {"limit-uef-gzip-17m-chunk", "it decompresses to more than 16 MB"},
      {"limit-csw-zrle-past-four-hours", "the tape is longer than four hours"},
      {"limit-csw-rle-hours-of-silence", "the tape is longer than four hours"},
      {"limit-uef-base-frequency-nan", "gives a base frequency of nan Hz"},
      {"limit-uef-base-frequency-huge", "gives a base frequency of 1e+30 Hz"},
  };
  for (const auto& [name, message] : refused) {
    const std::string error = Refusal(read(name));
    EXPECT_NE(error.find(message), std::string::npos) << name << ": " << error;
  }
}

class TapeFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("vorn-tape-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::filesystem::path p = dir_ / name;
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return p.string();
  }
  std::filesystem::path dir_;
};

TEST_F(TapeFile, BadInputGetsAClearMessage) {
  UefBuilder good;
  good.File({"X", 0, 0, {1, 2, 3}});
  const std::vector<uint8_t> gz = zmGzip(good.Bytes());
  UefBuilder longChunk;
  longChunk.Carrier(100);
  std::vector<uint8_t> runsPast = longChunk.Bytes();
  runsPast[14] = 0xFF;  // the carrier chunk's length
  UefBuilder empty;
  empty.Chunk(0x0000, {'x', 0});
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* message;
  };
  const Case cases[] = {
      {"truncated gzip", std::vector<uint8_t>(gz.begin(), gz.begin() + long(gz.size() / 2)), "cut short"},
      {"a text file", std::vector<uint8_t>{'h', 'e', 'l', 'l', 'o', '\n'}, "not a UEF or CSW tape image"},
      {"an empty file", {}, "not a UEF or CSW tape image"},
      {"a chunk running past the end", runsPast, "chunk &0110 at byte 12 runs past the end of the file"},
      {"an empty tape", empty.Bytes(), "the tape holds nothing to play"},
      {"a chunk header cut short", Cat(good.Bytes(), {0x00, 0x01, 0x05}), "cut short"},
      {"CSW of an unknown version", Cat(tapeTest::CswHeader(3, 44100, 1), {10, 10}), "CSW version 3"},
      {"CSW with compression 7", Cat(tapeTest::CswHeader(2, 44100, 7), {10, 10}), "compression type 7"},
      {"CSW with no pulses", tapeTest::CswHeader(2, 44100, 1), "nothing to play"},
      {"CSW Z-RLE cut short", Cat(tapeTest::CswHeader(2, 44100, 2), {0x78, 0x9C, 0x63}), "cut short"},
  };
  for (const Case& c : cases) {
    zmTapeImage image;
    std::string error;
    EXPECT_FALSE(zmReadTapeFile(Write("bad.uef", c.bytes), image, error)) << c.what;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    EXPECT_NE(error.find("bad.uef"), std::string::npos) << c.what << ": the message names the file";
  }

  // More than 16 MB is turned away before it is read.
  const std::string big = (dir_ / "big.uef").string();
  std::filesystem::resize_file(Write("big.uef", good.Bytes()), kMaxTapeFileBytes + 1);
  zmTapeImage image;
  std::string error;
  EXPECT_FALSE(zmReadTapeFile(big, image, error));
  EXPECT_NE(error.find("larger than 16 MB"), std::string::npos) << error;
  EXPECT_FALSE(zmReadTapeFile((dir_ / "missing.uef").string(), image, error));
  EXPECT_NE(error.find("no such file"), std::string::npos) << error;
  EXPECT_FALSE(zmReadTapeFile(dir_.string(), image, error));
  EXPECT_NE(error.find("not a file"), std::string::npos) << error;
}

TEST_F(TapeFile, WritesAndReadsBack) {
  UefBuilder uef;
  uef.File({"X", 0, 0, {1, 2, 3}});
  const std::vector<uint8_t> cells = Decode(uef.Bytes());
  const std::string path = (dir_ / "out.uef").string();
  std::string error;
  ASSERT_TRUE(zmWriteTapeFile(path, cells, error)) << error;
  zmTapeImage image;
  ASSERT_TRUE(zmReadTapeFile(path, image, error)) << error;
  EXPECT_EQ(image.cells, cells);
  EXPECT_TRUE(zmIsTapeFileName("GAME.UEF"));
  EXPECT_TRUE(zmIsTapeFileName("a/b.csw"));
  EXPECT_FALSE(zmIsTapeFileName("disc.ssd"));
}

}  // namespace
