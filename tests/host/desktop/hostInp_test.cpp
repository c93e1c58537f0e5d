// The host keyboard on a real (virtual) X display, driven by synthetic X key
// events: the snapshot follows the physical keys by their scan codes, also the
// keys that menus and focus navigation take (Tab, arrows, Alt, F10).
#include "host/hostInp.h"

#include <gtest/gtest.h>
#include <wx/menu.h>

#include "hostDesktopSupport.h"

namespace {

class HostInpTest : public ::testing::TestWithParam<HostInpSource> {
 protected:
  void SetUp() override {
    VORN_REQUIRE_DISPLAY();
    if (!vornHostTest::HaveXdotool()) GTEST_SKIP() << "needs xdotool for synthetic key events";
    frame_ = new wxFrame(nullptr, wxID_ANY, "vorn host input test", wxPoint(0, 0), wxSize(400, 300));
    auto* menuBar = new wxMenuBar;
    auto* file = new wxMenu;
    file->Append(wxID_OPEN, "&Open");
    menuBar->Append(file, "&File");
    frame_->SetMenuBar(menuBar);
    child_ = new wxWindow(frame_, wxID_ANY);
    frame_->Show();
    ASSERT_TRUE(vornHostTest::PumpUntil([&] { return frame_->IsShownOnScreen(); }));
    // Without a window manager the keyboard follows the pointer.
    vornHostTest::Xdotool("mousemove 200 150");
    ASSERT_TRUE(vornHostTest::PumpUntil([&] { return frame_->IsActive(); })) << "the test window never became active";
    child_->SetFocus();
    inp_ = HostInp_Start(frame_, GetParam());
    ASSERT_NE(inp_, nullptr);
  }

  void TearDown() override {
    HostInp_Stop(inp_);
    if (frame_) frame_->Destroy();
    if (wxTheApp) vornHostTest::Pump(50);
  }

  // Sends an xdotool key action, then polls until the key reaches want (or time runs out).
  bool SendAndPoll(const std::string& action, int code, bool want) {
    vornHostTest::Xdotool(action);
    return vornHostTest::PumpUntil([&] {
      HostInp_Poll(inp_);
      uint8_t keys[256];
      HostInp_GetKeyStates(inp_, keys);
      return (keys[code] != 0) == want;
    });
  }

  uint8_t KeyState(int code) {
    uint8_t keys[256];
    HostInp_GetKeyStates(inp_, keys);
    return keys[code];
  }

  uint8_t NewPress(int code) {
    uint8_t presses[256];
    HostInp_GetNewKeyPresses(inp_, presses);
    return presses[code];
  }

  wxFrame* frame_ = nullptr;
  wxWindow* child_ = nullptr;
  HostInpState* inp_ = nullptr;
};

TEST_P(HostInpTest, HeldKeyIsDownInBothSnapshotsAndNewOnlyAtTheFirst) {
  ASSERT_TRUE(SendAndPoll("keydown a", 0x1E, true));
  EXPECT_EQ(KeyState(0x1E), 0x80);
  EXPECT_EQ(NewPress(0x1E), 1);
  HostInp_Poll(inp_);
  EXPECT_NE(KeyState(0x1E), 0);
  EXPECT_EQ(NewPress(0x1E), 0);
  ASSERT_TRUE(SendAndPoll("keyup a", 0x1E, false));
  EXPECT_EQ(NewPress(0x1E), 0);
}

struct NamedKey {
  const char* keysym;
  int code;
};

// Keys that focus navigation, menus and the toolkit's own bindings use.
TEST_P(HostInpTest, NavigationAndModifierKeysReachTheSnapshot) {
  const NamedKey keys[] = {{"Tab", 0x0F}, {"Left", 0xCB}, {"Down", 0xD0}, {"Alt_L", 0x38},
                           {"Control_L", 0x1D}, {"KP_Enter", 0x9C}, {"Return", 0x1C}, {"space", 0x39}};
  for (const NamedKey& k : keys) {
    EXPECT_TRUE(SendAndPoll(std::string("keydown ") + k.keysym, k.code, true)) << k.keysym;
    EXPECT_TRUE(SendAndPoll(std::string("keyup ") + k.keysym, k.code, false)) << k.keysym;
  }
}

// F10 opens the menu bar; the key must still be seen going down, and must not
// stay down after it is released.
TEST_P(HostInpTest, F10OpensTheMenuWithoutStickingInTheSnapshot) {
  const bool x11 = HostInp_GetSource(inp_) == HostInpSource::X11Keyboard;
  if (x11) EXPECT_TRUE(SendAndPoll("keydown F10", 0x44, true));
  else vornHostTest::Xdotool("keydown F10");
  vornHostTest::Pump(100);
  EXPECT_TRUE(SendAndPoll("keyup F10", 0x44, false));
  vornHostTest::Xdotool("key Escape");
  vornHostTest::Pump(100);
  // The keyboard works as before once the menu is closed.
  vornHostTest::Xdotool("mousemove 200 150");
  EXPECT_TRUE(SendAndPoll("keydown b", 0x30, true));
  EXPECT_TRUE(SendAndPoll("keyup b", 0x30, false));
}

// A key pressed and released between two polls is seen down at the next
// poll, once.
TEST_P(HostInpTest, KeyPressedAndReleasedBetweenPollsIsSeenOnce) {
  HostInp_Poll(inp_);
  vornHostTest::Xdotool("key c");
  vornHostTest::Pump(50);
  HostInp_Poll(inp_);
  EXPECT_NE(KeyState(0x2E), 0);
  EXPECT_EQ(NewPress(0x2E), 1);
  vornHostTest::Pump(10);
  HostInp_Poll(inp_);
  EXPECT_EQ(KeyState(0x2E), 0);
  EXPECT_EQ(NewPress(0x2E), 0);
}

// A key held across polls is not pressed again by its own late events.
TEST_P(HostInpTest, AHeldKeyIsOnePress) {
  HostInp_Poll(inp_);
  vornHostTest::Xdotool("keydown c");
  vornHostTest::Pump(50);
  HostInp_Poll(inp_);
  EXPECT_NE(KeyState(0x2E), 0);
  vornHostTest::Xdotool("keyup c");
  vornHostTest::Pump(50);
  for (int i = 0; i < 2; ++i) {
    HostInp_Poll(inp_);
    EXPECT_EQ(KeyState(0x2E), 0) << i;
    vornHostTest::Pump(10);
  }
}

INSTANTIATE_TEST_SUITE_P(Sources, HostInpTest, ::testing::Values(HostInpSource::Automatic, HostInpSource::KeyEvents),
                         [](const auto& info) {
                           return std::string(info.param == HostInpSource::Automatic ? "X11Keyboard" : "KeyEvents");
                         });

TEST(HostInp, StartNeedsAWindow) {
  EXPECT_EQ(HostInp_Start(nullptr), nullptr);
  HostInp_Stop(nullptr);
  uint8_t keys[256];
  keys[0] = 0xFF;
  HostInp_GetKeyStates(nullptr, keys);
  EXPECT_EQ(keys[0], 0);
}

}  // namespace
