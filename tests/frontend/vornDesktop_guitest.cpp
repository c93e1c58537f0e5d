// The desktop program with and without a window manager (openbox) on the X
// display: where the window comes back and how big its picture is, F10 as
// the BBC's f0, and the keyboard by character on a US layout.
#include <gtest/gtest.h>

#include <X11/Xatom.h>

#include <algorithm>
#include <sstream>

#include "testSupport.h"
#include "vornGuiSupport.h"

namespace {

namespace fs = std::filesystem;

// A window manager on the test display for the life of the object.
class WindowManager {
 public:
  explicit WindowManager(const vornGui::XSession& session) : session_(session) {
    pid_ = fork();
    if (pid_ == 0) {
      const int null = open("/dev/null", O_WRONLY);
      if (null >= 0) {
        dup2(null, 1);
        dup2(null, 2);
      }
      execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
      _exit(127);
    }
    // openbox announces itself on the root window once it manages the screen.
    const Atom check = XInternAtom(session_.display(), "_NET_SUPPORTING_WM_CHECK", False);
    for (int i = 0; i < 100 && !running_; ++i) {
      Atom type = None;
      int format = 0;
      unsigned long items = 0, after = 0;
      unsigned char* data = nullptr;
      if (XGetWindowProperty(session_.display(), DefaultRootWindow(session_.display()), check, 0, 1, False,
                             XA_WINDOW, &type, &format, &items, &after, &data) == Success &&
          data && items == 1)
        running_ = true;
      if (data) XFree(data);
      if (!running_) vornGui::Pause(50);
    }
  }
  ~WindowManager() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    // The property stays behind a killed manager's window; the next one
    // (or none) must not be fooled by it.
    XDeleteProperty(session_.display(), DefaultRootWindow(session_.display()),
                    XInternAtom(session_.display(), "_NET_SUPPORTING_WM_CHECK", False));
    XFlush(session_.display());
  }
  bool Running() const { return running_; }

 private:
  const vornGui::XSession& session_;
  pid_t pid_ = -1;
  bool running_ = false;
};

// Rows of a frame grab that are mostly black: the emulated screen, before
// anything is printed on it, and nothing of the menu or status bar.
int DarkRows(const vornGui::Picture& picture) {
  int rows = 0;
  for (int y = 0; y < picture.height; ++y) {
    int dark = 0;
    for (int x = 0; x < picture.width; ++x) {
      const uint32_t p = picture.At(x, y);
      dark += (p >> 16 & 0xFF) < 40 && (p >> 8 & 0xFF) < 40 && (p & 0xFF) < 40;
    }
    rows += dark * 2 > picture.width;
  }
  return rows;
}

class VornDesktopTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    if (!session_.display()) GTEST_SKIP() << session_.WhyNot();
    if (const std::string why = vornTest::MissingRom({"os12.rom", "basic2.rom"}); !why.empty()) GTEST_SKIP() << why;
    dir_ = vornGui::MakeTempDir("vorn-desktop");
    ASSERT_FALSE(dir_.empty());
    if (GetParam()) {
      manager_ = std::make_unique<WindowManager>(session_);
      if (!manager_->Running()) GTEST_SKIP() << "openbox did not start (scripts/install-deps.sh installs it)";
    }
  }
  void TearDown() override {
    manager_.reset();
    if (!dir_.empty()) fs::remove_all(dir_);
  }
  // The main window of a program started on `ini`, or null. A window
  // manager reparents the program's windows, so they are looked for in the
  // whole tree.
  std::optional<Window> StartVorn(const std::string& ini) {
    vornGui::WriteText(dir_ / "vorn.ini", ini);
    vorn_ = std::make_unique<vornGui::VornProcess>(dir_, std::vector<std::string>{});
    std::optional<Window> frame = FindWindow(vornGui::kMainTitle, 30);
    vornGui::Pause(1500);
    return frame;
  }
  std::optional<Window> FindWindow(const std::string& title, int timeoutSeconds) {
    const auto deadline = vornGui::Clock::now() + std::chrono::seconds(timeoutSeconds);
    const std::string command = "xdotool search --all --onlyvisible --pid " + std::to_string(vorn_->pid()) +
                                " --name '^" + title + "$' 2>/dev/null";
    while (vornGui::Clock::now() < deadline) {
      if (FILE* pipe = popen(command.c_str(), "r")) {
        unsigned long id = 0;
        const bool found = fscanf(pipe, "%lu", &id) == 1;
        pclose(pipe);
        if (found) return Window(id);
      }
      vornGui::Pause(100);
    }
    return std::nullopt;
  }
  std::string CloseAndReadIni(Window frame) {
    session_.RequestClose(frame);
    EXPECT_TRUE(vorn_->WaitForExit(30)) << "still running after the close";
    return vornGui::ReadText(dir_ / "vorn.ini");
  }
  // The OS and BASIC at real speed, a start without a message box.
  static std::string QuietIni(const std::string& extra = "") {
    return vornGui::BasicIni(fs::absolute(vornTest::RomsDir()), extra);
  }


 public:
  const vornGui::XSession& Session() const { return session_; }

 protected:
  vornGui::XSession session_;
  fs::path dir_;
  std::unique_ptr<WindowManager> manager_;
  std::unique_ptr<vornGui::VornProcess> vorn_;
};

std::string WmName(const ::testing::TestParamInfo<bool>& info) { return info.param ? "WithWindowManager" : "Bare"; }

// Without a stored rectangle the picture is 640 x 544 (every line of the
// 640 x 272 frame buffer twice), however the window manager decorates it.
TEST_P(VornDesktopTest, WithoutAStoredRectangleThePictureIs640By544) {
  const std::optional<Window> frame = StartVorn(QuietIni());
  ASSERT_TRUE(frame) << vorn_->Output();
  const vornGui::Picture picture = vornGui::Grab(session_, *frame);
  EXPECT_EQ(picture.width, 640);
  EXPECT_EQ(DarkRows(picture), 544);
  CloseAndReadIni(*frame);
}

// The stored position and size come back at the next start.
TEST_P(VornDesktopTest, TheStoredWindowRectangleIsRestored) {
  const std::optional<Window> frame =
      StartVorn(QuietIni("[Misc/WindowRect]\nx=150\ny=120\nwidth=500\nheight=420\n"));
  ASSERT_TRUE(frame) << vorn_->Output();
  const std::string ini = CloseAndReadIni(*frame);
  EXPECT_NE(ini.find("[Misc/WindowRect]\nx=150\ny=120\nwidth=500\nheight=420\n"), std::string::npos) << ini;
}



// The OS and BASIC with the default keymap (F10 is f0) and the keyboard by
// character; `video` is added to the [Video] group.
std::string DefaultKeymapIni(const std::string& video = "", bool byCharacter = false) {
  const fs::path roms = fs::absolute(vornTest::RomsDir());
  return "[Roms]\nOs=" + (roms / "os12.rom").string() + "\n15=" + (roms / "basic2.rom").string() +
         "\n[Video]\nFrameSkip=1\nFullScreenScanlinesMode=single\nWindowedScanlinesMode=single\n" + video +
         "[Misc]\nLimitSpeed=1\n[Keyboard]\nSelectedKeymap=default\nByCharacter=" + (byCharacter ? "1" : "0") +
         "\n";
}

// The share of blue pixels in the picture: *KEY0 below turns the
// background blue, so a blue picture shows that f0 reached the BBC.
double BlueShare(const vornGui::Picture& picture) {
  int blue = 0;
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      const uint32_t p = picture.At(x, y);
      blue += (p >> 16 & 0xFF) < 60 && (p >> 8 & 0xFF) < 60 && (p & 0xFF) > 160;
    }
  return double(blue) / double(std::max(1, picture.width * picture.height));
}

// Types MODE 1, then *KEY0 VDU19,0,2+2;0; and presses F10 (the BBC's f0 in
// the default keymap) and RETURN: the background turns blue only if every
// key, the symbols included, and F10 itself reached the BBC, and the
// toolkit's menu bar did not take F10. `keyLine` holds the X key names of
// the *KEY line.
void TypeKeyZeroAndPressF10(VornDesktopTest& test, Window frame, const std::string& keyLine) {
  std::vector<std::string> names;
  std::istringstream in("m o d e space 1 Return " + keyLine + " Return");
  for (std::string key; in >> key;) names.push_back(key);
  ASSERT_TRUE(vornGui::TypeKeys(frame, names));
  vornGui::Pause(500);
  EXPECT_LT(BlueShare(vornGui::Grab(test.Session(), frame)), 0.1) << "blue before F10";
  ASSERT_TRUE(vornGui::TypeKeys(frame, {"F10", "Return"}));
  vornGui::Pause(1000);
  const vornGui::Picture after = vornGui::Grab(test.Session(), frame);
  EXPECT_GT(BlueShare(after), 0.5) << "f0 did not run the line";
}

// By key position: the UK layout's * is SHIFT and the key right of ;, its +
// SHIFT and ;.
TEST_P(VornDesktopTest, F10ReachesTheBbcOnly) {
  const std::optional<Window> frame = StartVorn(DefaultKeymapIni());
  ASSERT_TRUE(frame) << vorn_->Output();
  vornGui::Pause(2000);  // the boot screen
  EXPECT_FALSE(FindWindow("Vorn Information", 1)) << "the default keymap was added with a message box";
  TypeKeyZeroAndPressF10(*this, *frame,
                         "shift+apostrophe k e y 0 space v d u 1 9 comma 0 comma 2 shift+semicolon 2 semicolon 0 "
                         "semicolon");
  CloseAndReadIni(*frame);
}

// By character, on the X server's US layout: * is SHIFT+8 there and + is
// SHIFT+=, neither where the BBC has them.
TEST_P(VornDesktopTest, KeysByCharacterTypeTheSymbolsAsTheHostLayoutShowsThem) {
  const std::optional<Window> frame = StartVorn(DefaultKeymapIni("", true));
  ASSERT_TRUE(frame) << vorn_->Output();
  vornGui::Pause(2000);
  TypeKeyZeroAndPressF10(*this, *frame,
                         "shift+8 k e y 0 space v d u 1 9 comma 0 comma 2 shift+equal 2 semicolon 0 semicolon");
  CloseAndReadIni(*frame);
}

// Rows of the picture (rows mostly dark, so nothing of the menu or status
// bar) with bright pixels in them: the lines of text on the BBC's screen.
int TextRows(const vornGui::Picture& picture) {
  int rows = 0;
  for (int y = 0; y < picture.height; ++y) {
    int dark = 0, bright = 0;
    for (int x = 0; x < picture.width; ++x) {
      const uint32_t p = picture.At(x, y);
      const int most = int(std::max({p >> 16 & 0xFF, p >> 8 & 0xFF, p & 0xFF}));
      dark += most < 40;
      bright += most > 150;
    }
    rows += dark * 2 > picture.width && bright > 0;
  }
  return rows;
}

// ESCAPE that closes the right-button menu is the menu's: BASIC prints no
// "Escape". Pressed on the picture it is the BBC's, which adds a line of
// text and a new prompt (the cursor's blinking changes two rows at most).
// Both keyboard settings: by position, and by character (ESCAPE's key event
// carries a control character).
TEST_P(VornDesktopTest, EscapeThatClosesTheRightButtonMenuNeverReachesTheBbc) {
  for (bool byCharacter : {false, true}) {
    SCOPED_TRACE(byCharacter ? "keys by character" : "keys by position");
    const std::optional<Window> frame = StartVorn(DefaultKeymapIni("", byCharacter));
    ASSERT_TRUE(frame) << vorn_->Output();
    vornGui::Pause(2000);  // the boot screen
    const int before = TextRows(vornGui::Grab(session_, *frame));
    ASSERT_GT(before, 20);
    ASSERT_TRUE(vornGui::Xdotool("mousemove --window " + std::to_string(*frame) + " 320 300 click 3"));
    vornGui::Pause(700);
    ASSERT_TRUE(vornGui::Xdotool("keydown Escape sleep 0.15 keyup Escape"));
    vornGui::Pause(1000);
    EXPECT_LE(TextRows(vornGui::Grab(session_, *frame)), before + 2) << "ESCAPE reached the BBC";

    ASSERT_TRUE(vornGui::TypeKeys(*frame, {"Escape"}, 150));
    vornGui::Pause(1000);
    EXPECT_GE(TextRows(vornGui::Grab(session_, *frame)), before + 8) << "ESCAPE on the picture did not reach the BBC";
    CloseAndReadIni(*frame);
  }
}

// Counts the picture's bright pixels that are white and those that are green.
struct Brights {
  int white = 0, green = 0;
};
Brights CountBrights(const vornGui::Picture& picture) {
  Brights counts;
  for (int y = 0; y < picture.height; ++y) {
    int dark = 0;
    for (int x = 0; x < picture.width; ++x) dark += (picture.At(x, y) & 0xF0F0F0) == 0;
    if (dark * 2 <= picture.width) continue;  // the status bar
    for (int x = 0; x < picture.width; ++x) {
      const uint32_t p = picture.At(x, y);
      const int r = int(p >> 16 & 0xFF), g = int(p >> 8 & 0xFF), b = int(p & 0xFF);
      counts.white += r > 150 && g > 150 && b > 150;
      counts.green += g > 150 && r < g / 2 && b < g / 2;
    }
  }
  return counts;
}

// Full screen shows the green monitor's picture, and Scroll Lock (no BBC
// key) leaves full screen; the setting is kept so at the close.
TEST_P(VornDesktopTest, FullScreenShowsTheMonitorColoursAndScrollLockLeavesIt) {
  const std::optional<Window> frame = StartVorn(DefaultKeymapIni("FullScreen=1\nMonitorType=3\n"));
  ASSERT_TRUE(frame) << vorn_->Output();
  vornGui::Pause(1500);
  const vornGui::Picture full = vornGui::Grab(session_, *frame);
  const Brights brights = CountBrights(full);
  EXPECT_GT(brights.green, 200) << "no green text";
  EXPECT_EQ(brights.white, 0) << "white text on a green monitor";
  // Under a window manager the frame fills the screen.
  if (GetParam()) {
    EXPECT_EQ(full.width, DisplayWidth(session_.display(), DefaultScreen(session_.display())));
  }

  ASSERT_TRUE(vornGui::TypeKeys(*frame, {"Scroll_Lock"}, 100));
  vornGui::Pause(1500);
  if (GetParam()) {
    EXPECT_EQ(vornGui::Grab(session_, *frame).width, 640) << "still full screen";
  }
  const std::string ini = CloseAndReadIni(*frame);
  EXPECT_NE(ini.find("FullScreen=0"), std::string::npos) << ini;
}


INSTANTIATE_TEST_SUITE_P(Display, VornDesktopTest, ::testing::Values(false, true), WmName);

}  // namespace
