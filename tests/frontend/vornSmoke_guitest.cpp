// The desktop program end to end, as a user meets it: it boots the real OS
// and BASIC in its window, takes typing from the X keyboard, shows BASIC's
// answer in colour, and stores its window placement when it is closed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <regex>

#include "testSupport.h"
#include "vornGuiSupport.h"

namespace {

using vornGui::Picture;

// Colour classes of a screen pixel. The picture is scaled to the window, so
// edges may blend; the strokes' middles keep the pure colours.
enum class Ink { Black, White, Red, Green, Blue, Other };

Ink Classify(uint32_t rgb) {
  const int r = int(rgb >> 16 & 0xFF), g = int(rgb >> 8 & 0xFF), b = int(rgb & 0xFF);
  const auto high = [](int v) { return v > 160; };
  const auto low = [](int v) { return v < 96; };
  if (low(r) && low(g) && low(b)) return Ink::Black;
  if (high(r) && high(g) && high(b)) return Ink::White;
  if (high(r) && low(g) && low(b)) return Ink::Red;
  if (low(r) && high(g) && low(b)) return Ink::Green;
  if (low(r) && low(g) && high(b)) return Ink::Blue;
  return Ink::Other;
}

// A horizontal band of text: consecutive pixel rows holding ink.
struct Band {
  int top = 0, bottom = 0;  // rows top..bottom inclusive
};

std::vector<Band> TextBands(const Picture& picture) {
  std::vector<Band> bands;
  bool inBand = false;
  for (int y = 0; y < picture.height; ++y) {
    bool ink = false;
    for (int x = 0; x < picture.width && !ink; ++x) ink = Classify(picture.At(x, y)) != Ink::Black;
    if (ink && !inBand) bands.push_back({y, y});
    if (ink) bands.back().bottom = y;
    inBand = ink;
  }
  return bands;
}

// Left and right end (inclusive) of the pixels of one ink class in rows
// top..bottom; nullopt when there are none.
std::optional<std::pair<int, int>> InkExtent(const Picture& picture, int top, int bottom, Ink ink) {
  int left = picture.width, right = -1;
  for (int y = std::max(top, 0); y <= std::min(bottom, picture.height - 1); ++y)
    for (int x = 0; x < picture.width; ++x)
      if (Classify(picture.At(x, y)) == ink) {
        left = std::min(left, x);
        right = std::max(right, x);
      }
  if (right < 0) return std::nullopt;
  return std::make_pair(left, right);
}

// The emulated screen within a grab of the whole frame: the longest run of
// rows that are mostly black. Menu bars and status bars, which are mostly
// light, fall outside it.
Picture DisplayArea(const Picture& frame) {
  int bestTop = 0, bestLength = 0, runTop = 0;
  for (int y = 0; y <= frame.height; ++y) {
    int lit = 0;
    for (int x = 0; y < frame.height && x < frame.width; ++x) lit += Classify(frame.At(x, y)) != Ink::Black;
    const bool dark = y < frame.height && lit * 2 < frame.width;
    if (!dark) {
      if (y - runTop > bestLength) bestTop = runTop, bestLength = y - runTop;
      runTop = y + 1;
    }
  }
  Picture area;
  area.width = frame.width;
  area.height = bestLength;
  area.pixels.assign(frame.pixels.begin() + ptrdiff_t(bestTop) * frame.width,
                     frame.pixels.begin() + ptrdiff_t(bestTop + bestLength) * frame.width);
  return area;
}

// The text bands of a picture, for failure messages.
std::string Describe(const Picture& picture) {
  std::string text = std::to_string(picture.width) + "x" + std::to_string(picture.height) + " bands";
  for (const Band& band : TextBands(picture)) text += " " + std::to_string(band.top) + "-" + std::to_string(band.bottom);
  return text;
}

int IniInteger(const std::string& ini, const std::string& group, const std::string& key) {
  const size_t start = ini.find("[" + group + "]\n");
  if (start == std::string::npos) return -99999;
  const size_t end = ini.find("\n[", start + 1);
  const std::string section = ini.substr(start, end == std::string::npos ? std::string::npos : end - start);
  std::smatch match;
  if (!std::regex_search(section, match, std::regex("\n" + key + "=(-?[0-9]+)"))) return -99999;
  return std::stoi(match[1]);
}

class VornSmokeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string why = vornTest::MissingRom({"os12.rom", "basic2.rom"}); !why.empty()) GTEST_SKIP() << why;
    if (!session_.display()) GTEST_SKIP() << session_.WhyNot();
    dir_ = vornGui::MakeTempDir("vorn-smoke");
    ASSERT_FALSE(dir_.empty());
  }
  void TearDown() override {
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }

  // Grabs the window until `ready` holds for its picture or the time is up.
  std::optional<Picture> WaitForPicture(Window window, int timeoutSeconds,
                                        const std::function<bool(const Picture&)>& ready) {
    const auto deadline = vornGui::Clock::now() + std::chrono::seconds(timeoutSeconds);
    Picture picture;
    while (vornGui::Clock::now() < deadline) {
      picture = DisplayArea(vornGui::Grab(session_, window));
      if (picture.width > 0 && ready(picture)) return picture;
      vornGui::Pause(200);
    }
    return std::nullopt;
  }

  // The boot screen: "BBC Computer 32K", "BASIC" and the prompt, two text
  // rows apart, the same in two grabs in a row (the screen passes through
  // other pictures while the OS starts).
  std::optional<Picture> WaitForBootScreen(Window window) {
    std::vector<Band> previous;
    return WaitForPicture(window, 30, [&previous](const Picture& p) {
      const std::vector<Band> bands = TextBands(p);
      const bool same = bands.size() == previous.size() &&
                        std::equal(bands.begin(), bands.end(), previous.begin(),
                                   [](const Band& a, const Band& b) { return a.top == b.top; });
      previous = bands;
      return same && bands.size() == 3 && bands[1].top - bands[0].top == bands[2].top - bands[1].top;
    });
  }

  vornGui::XSession session_;
  std::filesystem::path dir_;
};

// VDU 129, 130 and 132 are the teletext codes for red, green and blue text:
// BASIC's answer is R, G and B each in its own colour, and only a running
// BASIC can have put those colours on the screen.
TEST_F(VornSmokeTest, TypedLineAndBasicsAnswerAppearAndClosingStoresThePlacement) {
  const std::filesystem::path roms = std::filesystem::absolute(vornTest::RomsDir());
  vornGui::WriteText(dir_ / "vorn.ini", vornGui::BasicIni(roms));
  vornGui::VornProcess vorn(dir_, {});

  const std::optional<Window> frame = session_.WaitForWindow(vorn.pid(), vornGui::kMainTitle, 30);
  ASSERT_TRUE(frame) << "no main window appeared; output:\n" << vorn.Output();
  EXPECT_EQ(session_.TopLevels(vorn.pid()).size(), 1u) << "a message box came up; output:\n" << vorn.Output();

  const auto booted = WaitForBootScreen(*frame);
  ASSERT_TRUE(booted) << "the BASIC prompt never appeared; output:\n" << vorn.Output();
  const std::vector<Band> bootBands = TextBands(*booted);
  const Band title = bootBands[0];
  const int rowPitch = (bootBands[1].top - bootBands[0].top) / 2;  // "BASIC" is two text rows down
  ASSERT_GT(rowPitch, 0);
  const auto titleExtent = InkExtent(*booted, title.top, title.bottom, Ink::White);
  ASSERT_TRUE(titleExtent);
  const double cell = (titleExtent->second - titleExtent->first + 1) / 16.0;  // "BBC Computer 32K"
  const int left = titleExtent->first;

  const std::string line = "VDU129,82,130,71,132,66";
  ASSERT_TRUE(vornGui::TypeKeys(*frame, vornGui::KeyNames(line + "\n"))) << "xdotool failed";

  // The typed line is text row 4, the answer row 5.
  const int typedTop = title.top + 4 * rowPitch, answerTop = title.top + 5 * rowPitch;
  const auto answered = WaitForPicture(*frame, 30, [&](const Picture& p) {
    return InkExtent(p, answerTop, answerTop + rowPitch - 1, Ink::Blue).has_value();
  });
  ASSERT_TRUE(answered) << "BASIC's coloured answer never appeared; boot screen " << Describe(*booted)
                        << ", now " << Describe(DisplayArea(vornGui::Grab(session_, *frame))) << "; output:\n"
                        << vorn.Output();

  const auto typed = InkExtent(*answered, typedTop, typedTop + rowPitch - 1, Ink::White);
  ASSERT_TRUE(typed) << "the typed line is not on the screen";
  // ">" and the 23 characters typed, in the first 24 cells of the row.
  EXPECT_NEAR((typed->second - left + 1) / cell, 24.0, 0.6);
  for (Ink colour : {Ink::Red, Ink::Green, Ink::Blue})
    EXPECT_FALSE(InkExtent(*answered, typedTop, typedTop + rowPitch - 1, colour)) << "colour in the typed line";

  // Each letter follows its control code, which shows as a space.
  const auto red = InkExtent(*answered, answerTop, answerTop + rowPitch - 1, Ink::Red);
  const auto green = InkExtent(*answered, answerTop, answerTop + rowPitch - 1, Ink::Green);
  const auto blue = InkExtent(*answered, answerTop, answerTop + rowPitch - 1, Ink::Blue);
  ASSERT_TRUE(red && green && blue);
  EXPECT_NEAR((red->first - left) / cell, 1.0, 0.5);
  EXPECT_NEAR((red->second - left + 1) / cell, 2.0, 0.5);
  EXPECT_NEAR((green->first - left) / cell, 3.0, 0.5);
  EXPECT_NEAR((green->second - left + 1) / cell, 4.0, 0.5);
  EXPECT_NEAR((blue->first - left) / cell, 5.0, 0.5);

  // Move and resize the window, then close it as a window manager would:
  // the placement stored is where the window is now.
  ASSERT_TRUE(vornGui::Xdotool("windowmove " + std::to_string(*frame) + " 37 41 windowsize " +
                               std::to_string(*frame) + " 700 420"));
  vornGui::Pause(1000);
  const auto geometry = session_.GetGeometry(*frame);
  session_.RequestClose(*frame);
  const std::optional<int> status = vorn.WaitForExit(30);
  ASSERT_TRUE(status) << "the program did not end after its window was closed; "
                      << session_.DescribeWindows(vorn.pid());
  EXPECT_EQ(*status, 0) << vorn.Output();

  const std::string ini = vornGui::ReadText(dir_ / "vorn.ini");
  EXPECT_EQ(IniInteger(ini, "Misc", "WindowMaximized"), 0);
  EXPECT_EQ(IniInteger(ini, "Misc/WindowRect", "x"), geometry.x) << ini;
  EXPECT_EQ(IniInteger(ini, "Misc/WindowRect", "y"), geometry.y);
  EXPECT_EQ(IniInteger(ini, "Misc/WindowRect", "width"), geometry.width);
  EXPECT_EQ(IniInteger(ini, "Misc/WindowRect", "height"), geometry.height);
  EXPECT_EQ(geometry.width, 700);
  EXPECT_EQ(geometry.height, 420);
  // The keymap the test wrote is still there, and still selected.
  EXPECT_NE(ini.find("SelectedKeymap=tests"), std::string::npos);
}

// The sound path end to end: BASIC's SOUND command, the sound chip, the
// sound feed and the host device, captured by SDL's file-writing audio
// driver. For pitch 53 (middle C) OS 1.20 gives the tone channel period 469,
// 4 MHz / (32 x 469) = 266.5 Hz: the real machine is a little sharp.
TEST_F(VornSmokeTest, SoundCommandIsHeardAtItsPitchThroughTheSoundDevice) {
  const std::filesystem::path roms = std::filesystem::absolute(vornTest::RomsDir());
  const int hz = 22050;
  vornGui::WriteText(dir_ / "vorn.ini", vornGui::BasicIni(roms, "[Sound]\nEnabled=1\nHz=" + std::to_string(hz) +
                                                                    "\nBits=16\nStereo=0\nLenFrames=4\n"));
  const std::filesystem::path capture = dir_ / "audio.raw";
  vornGui::VornProcess vorn(dir_, {}, {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", capture.string()}});

  const std::optional<Window> frame = session_.WaitForWindow(vorn.pid(), vornGui::kMainTitle, 30);
  ASSERT_TRUE(frame) << "no main window appeared; output:\n" << vorn.Output();
  ASSERT_TRUE(WaitForBootScreen(*frame)) << "the BASIC prompt never appeared; output:\n" << vorn.Output();
  ASSERT_TRUE(vornGui::TypeKeys(*frame, vornGui::KeyNames("SOUND1,-15,53,40\n")));
  vornGui::Pause(3500);  // the note lasts two seconds
  session_.RequestClose(*frame);
  ASSERT_TRUE(vorn.WaitForExit(30)) << "the program did not end after its window was closed";

  // 16-bit signed mono samples.
  const std::string raw = vornGui::ReadText(capture);
  std::vector<double> samples;
  for (size_t at = 0; at + 1 < raw.size(); at += 2)
    samples.push_back(double(int16_t(uint8_t(raw[at]) | uint8_t(raw[at + 1]) << 8)));
  // The note is the last sound (the machine's power-on sound and start-up
  // beep come first); take one second of its middle.
  size_t end = samples.size();
  while (end > 0 && std::fabs(samples[end - 1]) < 100.0) --end;
  const size_t count = hz;
  ASSERT_GE(end, size_t(hz) * 3 / 2 + count) << "captured " << samples.size() << " samples, sound up to " << end;
  const size_t begin = end - hz * 3 / 2;

  // The strongest frequency: a 1 Hz scan over the low octaves, then 0.1 Hz around the best.
  const auto magnitude = [&](double frequency) {
    double re = 0, im = 0;
    for (size_t i = 0; i < count; ++i) {
      const double phase = 2.0 * M_PI * frequency * double(i) / hz;
      re += samples[begin + i] * std::cos(phase);
      im += samples[begin + i] * std::sin(phase);
    }
    return std::hypot(re, im);
  };
  double best = 0, bestMagnitude = -1;
  const auto scan = [&](double from, double to, double step) {
    for (double f = from; f <= to; f += step)
      if (const double m = magnitude(f); m > bestMagnitude) bestMagnitude = m, best = f;
  };
  scan(100, 1000, 1);
  scan(best - 1, best + 1, 0.1);
  const double expected = 4000000.0 / (32 * 469);
  EXPECT_NEAR(best, expected, expected * 0.01);
}

}  // namespace
