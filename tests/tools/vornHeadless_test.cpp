// vorn-headless with the real OS 1.20 and BASIC II: a user's session of
// booting, typing and drawing, checked against the saved frame, the RAM
// and the VGM record. Skips, saying why, when the ROM images are absent.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "testSupport.h"
#include "tools/headlessTestFixture.h"
#include "tools/pngRead.h"
#include "tools/runTool.h"

namespace {

namespace fs = std::filesystem;
using vornTest::Picture;
using vornTest::RunTool;
using vornTest::ShellQuote;
using vornTest::HeadlessTest;

TEST_F(HeadlessTest, BootsToTheBasicPromptAndAnswersPrint) {
  const auto r = Run("--frames 250 --type 'PRINT 2+2\\n' --png " + ShellQuote(Path("f.png")) +
                     " --dump-ram " + ShellQuote(Path("ram.bin")));
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("emulated MHz"), std::string::npos) << r.output;

  auto ram = vornTest::ReadFile(Path("ram.bin"));
  ASSERT_TRUE(ram);
  ASSERT_EQ(ram->size(), 0x8000u);
  EXPECT_EQ(TeletextRow(*ram, 1), "BBC Computer 32K");
  EXPECT_EQ(TeletextRow(*ram, 3), "BASIC");
  EXPECT_EQ(TeletextRow(*ram, 5), ">PRINT 2+2");
  EXPECT_EQ(TeletextRow(*ram, 6), "         4");
  EXPECT_EQ(TeletextRow(*ram, 7), ">");

  // The frame shows those lines: white text on black, each line as wide as
  // its characters, the answer in the tenth character cell.
  Picture p;
  ASSERT_TRUE(vornTest::ReadPng(Path("f.png"), &p));
  EXPECT_EQ(p.width, 640);
  for (uint8_t c : p.colours) ASSERT_TRUE(c == 0 || c == 7) << int(c);
  const auto bands = TextBands(p);
  ASSERT_EQ(bands.size(), 5u);  // the boot line, BASIC, the typed line, the answer, the prompt
  const auto [bootFirst, bootLast] = LitExtent(p, bands[0].first, bands[0].second);
  const double cell = (bootLast - bootFirst + 1) / 16.0;  // "BBC Computer 32K"
  EXPECT_GT(cell, 8.0);
  const auto [typedFirst, typedLast] = LitExtent(p, bands[2].first, bands[2].second);
  EXPECT_NEAR((typedLast - typedFirst + 1) / cell, 10.0, 0.5);  // ">PRINT 2+2"
  const auto [answerFirst, answerLast] = LitExtent(p, bands[3].first, bands[3].second);
  EXPECT_NEAR((answerFirst - bootFirst) / cell, 9.0, 0.5);
  EXPECT_LT(answerLast - answerFirst, cell);
}

TEST_F(HeadlessTest, Mode1DrawShowsTheLineInThePicture) {
  const auto r = Run("--frames 300 --type 'MODE 1\\nDRAW 1279,1023\\n' --png " + ShellQuote(Path("f.png")));
  ASSERT_EQ(r.status, 0) << r.output;
  Picture p;
  ASSERT_TRUE(vornTest::ReadPng(Path("f.png"), &p));
  // The diagonal from the bottom-left corner to the top-right: in the lower
  // half of the screen, away from the typed text, each lit row's pixels move
  // right as the rows go up.
  int rows = 0, previous = -1, rising = 0;
  for (int y = p.height - 40; y > p.height / 2; --y) {
    int sum = 0, n = 0;
    for (int x = 0; x < p.width; ++x)
      if (p.at(x, y)) sum += x, ++n;
    if (!n) continue;
    const int mean = sum / n;
    if (previous >= 0 && mean >= previous) ++rising;
    previous = mean;
    ++rows;
  }
  EXPECT_GT(rows, 60);
  EXPECT_GE(rising, rows - 2);
}

TEST_F(HeadlessTest, Vdu7BeepsInTheVgmRecord) {
  const auto r = Run("--frames 250 --type 'VDU 7\\n' --vgm " + ShellQuote(Path("s.vgm")));
  ASSERT_EQ(r.status, 0) << r.output;
  auto vgm = vornTest::ReadFile(Path("s.vgm"));
  ASSERT_TRUE(vgm);
  ASSERT_GE(vgm->size(), 67u);
  EXPECT_EQ(std::string(vgm->begin(), vgm->begin() + 4), "Vgm ");
  EXPECT_EQ(vgm->back(), 0x66);
  // The bell sounds a tone: some write sets a tone channel's attenuation
  // below 15 (a latch byte 1cc1vvvv with cc < 3).
  bool loudTone = false;
  for (size_t i = 0x40; i + 1 < vgm->size();) {
    const uint8_t cmd = (*vgm)[i];
    if (cmd == 0x50) {
      const uint8_t v = (*vgm)[i + 1];
      if ((v & 0x90) == 0x90 && ((v >> 5) & 3) != 3 && (v & 0x0F) != 0x0F) loudTone = true;
      i += 2;
    } else if (cmd == 0x61) {
      i += 3;
    } else {
      break;
    }
  }
  EXPECT_TRUE(loudTone);
}

// The model B+ needs its own OS ROM, which the ROM folder may not hold.
TEST_F(HeadlessTest, ModelBPlusDrawsAShadowScreenFromShadowRam) {
  const fs::path bplusOs = vornTest::RomsDir() / "bpos2.rom";
  if (!fs::exists(bplusOs)) GTEST_SKIP() << "a model B+ OS ROM (bpos2.rom) is needed in " << vornTest::RomsDir();
  machine = " --model b+ --os " + ShellQuote(bplusOs.string()) + " --rom 15=" +
            ShellQuote((vornTest::RomsDir() / "basic2.rom").string());
  const auto r = Run("--frames 300 --type 'MODE 129\nDRAW 1279,1023\n' --png " + ShellQuote(Path("f.png")) +
                     " --dump-ram " + ShellQuote(Path("ram.bin")));
  ASSERT_EQ(r.status, 0) << r.output;
  auto ram = vornTest::ReadFile(Path("ram.bin"));
  ASSERT_TRUE(ram);
  ASSERT_EQ(ram->size(), 0x8000u + 0x5000u);  // main RAM, then shadow &3000-&7FFF
  // The picture shows the line, and its bytes are in shadow RAM, not in main RAM.
  Picture p;
  ASSERT_TRUE(vornTest::ReadPng(Path("f.png"), &p));
  size_t lit = 0;
  for (int y = p.height / 2; y < p.height - 40; ++y)
    for (int x = 0; x < p.width; ++x) lit += p.at(x, y) != 0;
  EXPECT_GT(lit, 100u);
  size_t shadowBytes = 0, mainBytes = 0;
  for (size_t a = 0x3000; a < 0x8000; ++a) {
    shadowBytes += (*ram)[0x8000 + a - 0x3000] != 0;
    mainBytes += (*ram)[a] != 0;
  }
  EXPECT_GT(shadowBytes, 100u);
  EXPECT_LT(mainBytes, shadowBytes / 4);
}

TEST_F(HeadlessTest, BadArgumentsAndUnreadableFilesExitWithStatusTwo) {
  const std::string tool = ShellQuote(vornTest::ToolPath("vorn-headless"));
  for (const std::string args : {"--frames", "--frames -3", "--model c", "--rom 16=x.rom", "--rom 3",
                                 "--bogus", "--os /nonexistent/os.rom", "--frames 2 --seconds 1",
                                 "--type '\xc3\xa9'"}) {
    const auto r = RunTool(tool + " " + args);
    EXPECT_EQ(r.status, 2) << args << ": " << r.output;
    EXPECT_NE(r.output.find("vorn-headless: "), std::string::npos) << args;
  }
}

// 2200 emulated seconds are 4.4e9 cycles, more than the 32-bit cycle count
// spans; the run must still end on time and report its length.
// (No ROM is needed: the machine only has to run.)
TEST(HeadlessLongRun, RunPastTheCycleCountWrapEndsAndReportsItsLength) {
#if !defined(NDEBUG) || defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "4.4e9 emulated cycles take seconds only in an optimised build without sanitizers";
#endif
  const auto r = RunTool("timeout 120 " + ShellQuote(vornTest::ToolPath("vorn-headless")) + " --seconds 2200");
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("emulated seconds: 2200.0"), std::string::npos) << r.output;
}

// A folder named as a ROM image is refused as what it is, not as a huge file.
TEST(HeadlessArguments, AFolderGivenAsARomImageIsRefusedAsNoFile) {
  const std::string folder = std::filesystem::temp_directory_path().string();
  for (const std::string option : {"--os ", "--rom 3="}) {
    const auto r = RunTool(ShellQuote(vornTest::ToolPath("vorn-headless")) + " --frames 1 " + option + ShellQuote(folder));
    EXPECT_EQ(r.status, 2) << option << ": " << r.output;
    EXPECT_NE(r.output.find("is not a file"), std::string::npos) << option << ": " << r.output;
    EXPECT_EQ(r.output.find("16 MB"), std::string::npos) << option << ": " << r.output;
  }
}

// An option that takes one value is refused when given twice, as --mount
// and --tape are, before any file is read.
TEST(HeadlessArguments, AnOptionOfOneValueGivenTwiceIsRefused) {
  struct Case {
    std::string args, message;
  } cases[] = {
      {"--os a.rom --os b.rom", "--os is given twice"},
      {"--rom 3=a.rom --rom 3=b.rom", "--rom 3 is given twice"},
      {"--rom 3=a.rom --rom 03=b.rom,ram", "--rom 3 is given twice"},
      {"--model b --model b+", "--model is given twice"},
      {"--model b --model b", "--model is given twice"},
      {"--png /nonexistent/a.png --png /nonexistent/b.png", "--png is given twice"},
      {"--mount0 a.ssd --mount0 b.ssd", "--mount0 is given twice"},
      {"--tape a.uef --tape b.uef", "--tape is given twice"},
  };
  for (const Case& c : cases) {
    const auto r = RunTool(ShellQuote(vornTest::ToolPath("vorn-headless")) + " --frames 1 " + c.args);
    EXPECT_EQ(r.status, 2) << c.args << ": " << r.output;
    EXPECT_NE(r.output.find("vorn-headless: " + c.message + "\n"), std::string::npos) << c.args << ": " << r.output;
  }
  // Different slots are different options.
  const std::string roms = vornTest::RomsDir().string();
  if (!std::filesystem::exists(vornTest::RomsDir() / "basic2.rom")) return;
  const auto r = RunTool(ShellQuote(vornTest::ToolPath("vorn-headless")) + " --frames 1 --rom 3=" +
                         ShellQuote(roms + "/basic2.rom") + " --rom 4=" + ShellQuote(roms + "/basic2.rom"));
  EXPECT_EQ(r.status, 0) << r.output;
}

// An output that is a file the run reads (by any name) is refused before
// anything runs, naming both options, and the file keeps its bytes.
// (No ROM is needed: nothing runs.)
TEST(HeadlessArguments, AnOutputThatIsAnInputIsRefusedNamingBoth) {
  const fs::path dir = fs::temp_directory_path() / ("vorn-headless-clash-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  auto put = [&](const std::string& name) {
    std::ofstream((dir / name).string(), std::ios::binary) << "the bytes of " + name;
    return (dir / name).string();
  };
  const std::string ssd = put("a.ssd"), uef = put("t.uef"), os = put("os.rom"), rom = put("r.rom"),
                    script = put("s.txt"), state = put("st.snp");
  fs::create_symlink(dir / "a.ssd", dir / "link.ssd");
  fs::create_hard_link(dir / "a.ssd", dir / "hard.ssd");
  const std::string link = (dir / "link.ssd").string(), hard = (dir / "hard.ssd").string();
  auto q = [](const std::string& s) { return ShellQuote(s); };
  struct Case {
    std::string args, message;
  } cases[] = {
      {"--mount0 " + q(ssd) + " --save-state " + q(ssd), "--save-state '" + ssd + "' and --mount0 '" + ssd + "'"},
      {"--mount2 " + q(ssd) + " --png " + q(link), "--png '" + link + "' and --mount2 '" + ssd + "'"},
      {"--mount1 " + q(hard) + " --vgm " + q(ssd), "--vgm '" + ssd + "' and --mount1 '" + hard + "'"},
      {"--tape " + q(uef) + " --save-tape " + q(uef), "--save-tape '" + uef + "' and --tape '" + uef + "'"},
      {"--os " + q(os) + " --wav " + q(os), "--wav '" + os + "' and --os '" + os + "'"},
      {"--rom 3=" + q(rom) + ",ram --dump-ram " + q(rom), "--dump-ram '" + rom + "' and --rom 3 '" + rom + "'"},
      {"--script " + q(script) + " --text-dump " + q(script), "--text-dump '" + script + "' and --script '" + script + "'"},
      {"--load-state " + q(state) + " --save-state " + q(state),
       "--save-state '" + state + "' and --load-state '" + state + "'"},
      {"--mount0 " + q(ssd) + " --keys " + q("wait 1 frames\nscreenshot " + ssd),
       "screenshot (--keys:2) '" + ssd + "' and --mount0 '" + ssd + "'"},
  };
  for (const Case& c : cases) {
    const auto r = RunTool(ShellQuote(vornTest::ToolPath("vorn-headless")) + " --frames 1 " + c.args);
    EXPECT_EQ(r.status, 2) << c.args << ": " << r.output;
    EXPECT_NE(r.output.find("vorn-headless: " + c.message + " are one file: the run would write over a file it reads"),
              std::string::npos) << c.args << ": " << r.output;
    EXPECT_EQ(r.output.find("cycles:"), std::string::npos) << c.args << ": nothing runs";
  }
  for (const std::string name : {"a.ssd", "t.uef", "os.rom", "r.rom", "s.txt", "st.snp"}) {
    const auto bytes = vornTest::ReadFile(dir / name);
    ASSERT_TRUE(bytes) << name;
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "the bytes of " + name);
  }
  // A restored snapshot's discs belong to their files: no output may be one.
  const std::string disc = (dir / "disc.ssd").string(), saved = (dir / "disc.snp").string();
  std::ofstream(disc, std::ios::binary) << std::string(40 * 10 * 256, 'D');
  const std::string tool = ShellQuote(vornTest::ToolPath("vorn-headless"));
  ASSERT_EQ(RunTool(tool + " --frames 1 --mount0 " + q(disc) + " --save-state " + q(saved)).status, 0);
  const auto restored = RunTool(tool + " --frames 1 --load-state " + q(saved) + " --wav " + q(disc));
  EXPECT_EQ(restored.status, 2) << restored.output;
  EXPECT_NE(restored.output.find("--wav '" + disc + "' and the snapshot's disc in drive 0 '" + disc + "' are one file"),
            std::string::npos) << restored.output;
  EXPECT_EQ(fs::file_size(disc), 40u * 10 * 256);
  // A character device is no file to replace: /dev/null may be written
  // whatever else is named.
  const auto r = RunTool(ShellQuote(vornTest::ToolPath("vorn-headless")) + " --frames 1 --png /dev/null --wav /dev/null " +
                         "--vgm /dev/null --dump-ram /dev/null --text-dump /dev/null");
  EXPECT_EQ(r.status, 0) << r.output;
  fs::remove_all(dir);
}

// An OS ROM shorter than its bank starts no machine: the run says so and
// carries on (the frames still count).
TEST(HeadlessArguments, AShortOsRomIsNamedWithItsSize) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("vorn-headless-shortos-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  for (const size_t size : {size_t(0), size_t(1), size_t(1024)}) {
    const std::string rom = (dir / ("os" + std::to_string(size) + ".rom")).string();
    std::ofstream(rom, std::ios::binary) << std::string(size, '\xEA');
    const auto r = RunTool(ShellQuote(vornTest::ToolPath("vorn-headless")) + " --frames 2 --os " + ShellQuote(rom));
    EXPECT_EQ(r.status, 0) << r.output;
    const std::string said = size == 0 ? "' is empty" : "' is only " + std::to_string(size);
    EXPECT_NE(r.output.find("vorn-headless: OS ROM '" + rom + said), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("the machine will not start"), std::string::npos) << r.output;
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
