// The main frame's commands, sent as the menus send them, on a frame built
// in this process: the settings and their check marks, the keymap and
// Resolution items, the drive commands and drops, the volume slider,
// screenshots and sound recordings of the running machine, the dialog
// commands, closing with a changed disc, and loads that run out of memory.
//
// The machine runs a stand-in OS ROM (tests/asm/menus_rom.s): a still mode 2
// picture in all eight colours and a short tune played over and over; it
// counts its resets in &0070.
#include "frontend/zmMainFrame.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <deque>
#include <filesystem>
#include <set>

#include <wx/checkbox.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/slider.h>

#include "dialogs/zmKeymap.h"
#include "dialogs/zmQuickstartDialog.h"
#include "dialogs/zmSoundDialog.h"
#include "frontend/zmCommandIds.h"
#include "frontend/zmDiscDropTarget.h"
#include "frontend/zmDisplayWindow.h"
#include "frontend/zmMenuCommands.h"
#include "frontend/zmStatusBar.h"
#include "machine/bbcDisc.h"
#include "machine/bbcKeyboard.h"
#include "machine/bbcMachine.h"
#include "machine/bbcMemory.h"
#include "machine/bbcState.h"
#include "machine/bbcTape.h"
#include "machine/bbcVideo.h"
#include "machine/vgmCheck.h"
#include "failingAllocation.h"
#include "scriptedAnswers.h"
#include "testSupport.h"
#include "uiTestSupport.h"

namespace {

namespace fs = std::filesystem;

// Answers the frame's questions and file dialogs from a script.
class ScriptedDialogs : public zmUserDialogs {
 public:
  struct Question {
    wxString text, caption;
  };
  std::vector<Question> asked;
  std::deque<bool> answers;
  std::deque<wxString> discs, screenshots, vgms, states;  // empty entries cancel

  bool AskYesNo(const wxString& text, const wxString& caption, bool) override {
    asked.push_back({text, caption});
    return vornUiTest::NextScripted(answers, "question: " + text);
  }
  bool ChooseDisc(const zmDiscRequest&, wxString& path, int& filterIndex) override {
    path = vornUiTest::NextScripted(discs, "disc file dialog");
    filterIndex = 0;
    return !path.empty();
  }
  std::vector<wxString> folders;  // where each file dialog started
  wxString ChooseScreenshotPath(const wxString& folder) override {
    folders.push_back(folder);
    return vornUiTest::NextScripted(screenshots, "screenshot file dialog");
  }
  // Scripted when answers are given; otherwise as a Yes/No box.
  std::deque<SaveAnswer> saveAnswers;
  SaveAnswer AskSaveChanges(const wxString& text, const wxString& caption) override {
    if (saveAnswers.empty()) return zmUserDialogs::AskSaveChanges(text, caption);
    asked.push_back({text, caption});
    const SaveAnswer answer = saveAnswers.front();
    saveAnswers.pop_front();
    return answer;
  }
  wxString ChooseVgmPath(const wxString& folder) override {
    folders.push_back(folder);
    return vornUiTest::NextScripted(vgms, "VGM file dialog");
  }
  wxString ChooseStatePath(bool, const wxString& folder) override {
    folders.push_back(folder);
    return vornUiTest::NextScripted(states, "state file dialog");
  }
};

class MainFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    VORN_REQUIRE_DISPLAY();
    // Recording starts once the toolkit is up (it replaces the log target).
    log = std::make_unique<vornUiTest::LogRecorder>();
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    dir = vornTest::MakeTempDir("vorn-frame");
    ASSERT_FALSE(dir.empty());
    rom = fs::path(VORN_ASM_DIR) / "menus_rom.bin";
    ASSERT_TRUE(fs::exists(rom)) << rom;
    for (int d = 0; d < 4; ++d) bbcDisc::Unload(d);
    bbcKeyboard::autoboot = false;
    bbcMachine::Create();
  }
  void TearDown() override {
    if (frame) {
      frame->Close(true);
      Idle(1);
    }
    for (int d = 0; d < 4; ++d) bbcDisc::Unload(d);
    if (!dir.empty()) fs::remove_all(dir);
    log.reset();
  }

  std::string Ini(const std::string& extra = "") const {
    return "[Roms]\nOs=" + rom.string() +
           "\n[Video]\nFrameSkip=1\nCleanupFrequency=100000\nFullScreenScanlinesMode=single\n"
           "WindowedScanlinesMode=double\nMonitorType=2\n[Misc]\nLimitSpeed=0\n"
           "[Keyboard]\nSelectedKeymap=games\n[Keyboard/default]\nbbc_a=PC_A\n[Keyboard/games]\nbbc_a=PC_B\n" +
           extra;
  }
  // Builds the frame on that INI file (and further arguments) and takes its
  // questions over.
  void Start(const std::string& ini, std::vector<wxString> arguments = {}) {
    vornTest::WriteText(dir / "vorn.ini", ini);
    wxArrayString args;
    args.Add("-inifile");
    args.Add((dir / "vorn.ini").string());
    for (const wxString& a : arguments) args.Add(a);
    frame = new zmMainFrame(args);
    ASSERT_TRUE(frame->IsOk());
    frame->Show();
    auto owned = std::make_unique<ScriptedDialogs>();
    dialogs = owned.get();
    frame->SetUserDialogs(std::move(owned));
    vornUiTest::Pump(50);
  }
  void Command(int id) {
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(frame);
    frame->ProcessWindowEvent(event);
  }
  // Idle events run the emulation: one run slice (about 80000 cycles) each.
  static void Idle(int slices) {
    for (int i = 0; i < slices; ++i) {
      wxTheApp->ProcessPendingEvents();
      wxTheApp->ProcessIdle();
    }
  }
  std::array<wxMenuItem*, 2> Items(int id) {
    return {frame->GetMenuBar()->FindItem(id), frame->GetPopupMenu()->FindItem(id)};
  }
  // A state of the item in the menu bar, which its popup menu twin must share.
  bool ItemState(int id, bool (wxMenuItem::*state)() const) {
    const auto items = Items(id);
    EXPECT_TRUE(items[0] && items[1]) << id;
    if (!items[0] || !items[1]) return false;
    EXPECT_EQ((items[0]->*state)(), (items[1]->*state)()) << id;
    return (items[0]->*state)();
  }
  bool Checked(int id) { return ItemState(id, &wxMenuItem::IsChecked); }
  bool Enabled(int id) { return ItemState(id, &wxMenuItem::IsEnabled); }
  wxString Title(int drive) { return Items(2023 + 5 * drive)[0]->GetItemLabel(); }
  zmDisplayWindow* Display() {
    for (wxWindow* child : frame->GetChildren())
      if (auto* display = dynamic_cast<zmDisplayWindow*>(child)) return display;
    return nullptr;
  }
  wxString MakeDisc(const std::string& name, size_t size) {
    const fs::path path = dir / name;
    vornTest::WriteText(path, std::string(size, '\x5A'));
    return path.string();
  }
  // The frame buffer as pure colours, one byte a pixel.
  static std::vector<uint8_t> FrameColours() {
    std::vector<uint8_t> colours(bbcVideo::FrameBuffer(), bbcVideo::FrameBuffer() + bbcVideo::FrameBufferBytes());
    for (uint8_t& c : colours) c &= 7;
    return colours;
  }

  fs::path dir;
  fs::path rom;
  zmMainFrame* frame = nullptr;
  ScriptedDialogs* dialogs = nullptr;
  std::unique_ptr<vornUiTest::LogRecorder> log;
};

TEST_F(MainFrame, StartsWithTheMenusShowingTheSettings) {
  Start(Ini());
  EXPECT_FALSE(Checked(zmID_SOUND_ENABLED));
  EXPECT_FALSE(Checked(zmID_LIMIT_SPEED));
  EXPECT_TRUE(Checked(zmID_SHOW_STATUS_BAR));
  EXPECT_FALSE(Checked(zmID_FULL_SCREEN));
  EXPECT_TRUE(Checked(zmID_SCREEN_AMBER));
  EXPECT_FALSE(Checked(zmID_SCREEN_COLOUR));
  EXPECT_TRUE(Checked(zmID_WINDOWED_DOUBLE));
  EXPECT_FALSE(Checked(zmID_WINDOWED_SINGLE));
  EXPECT_TRUE(Checked(zmID_FULL_SCREEN_SINGLE));
  // Keymaps in load order; the selected one is ticked.
  ASSERT_NE(Items(1022)[0], nullptr);
  EXPECT_EQ(Items(1021)[0]->GetItemLabel(), "default");
  EXPECT_FALSE(Checked(1021));
  EXPECT_TRUE(Checked(1022));
  EXPECT_EQ(Items(1023)[0], nullptr);
  EXPECT_EQ(Items(1015)[0]->GetItemLabel(), "320x272");
  EXPECT_EQ(Items(1018)[0]->GetItemLabel(), "640x544");
  for (int d = 0; d < 4; ++d) {
    EXPECT_TRUE(Enabled(2022 + 5 * d));
    EXPECT_TRUE(Enabled(2024 + 5 * d));
    EXPECT_FALSE(Enabled(2025 + 5 * d));
  }
  zmStatusBar* bar = frame->GetStatusBarWindow();
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->IsShown());
  EXPECT_FALSE(bar->VolumeSlider()->IsEnabled());  // sound is off
  EXPECT_EQ(bar->VolumeSlider()->GetValue(), 100);
  // Without a stored rectangle the display window shows every line twice.
  EXPECT_EQ(Display()->GetClientSize(), wxSize(640, 544));
}

TEST_F(MainFrame, SettingsCommandsChangeTheSettingAndItsCheckMark) {
  Start(Ini());
  const zmConfig& config = frame->GetConfig();
  Command(zmID_LIMIT_SPEED);
  EXPECT_TRUE(config.misc.limitSpeed);
  EXPECT_TRUE(Checked(zmID_LIMIT_SPEED));
  Command(zmID_FAST_FORWARD_DISC);
  EXPECT_TRUE(config.misc.fastForwardDiscAccess);
  EXPECT_TRUE(Checked(zmID_FAST_FORWARD_DISC));
  Command(zmID_LIMIT_SPEED);
  EXPECT_FALSE(config.misc.limitSpeed);
  EXPECT_FALSE(Checked(zmID_LIMIT_SPEED));

  Command(zmID_SCREEN_GREEN);
  EXPECT_EQ(config.video.monitorType, 3);
  EXPECT_TRUE(Checked(zmID_SCREEN_GREEN));
  EXPECT_FALSE(Checked(zmID_SCREEN_AMBER));
  Command(zmID_SCREEN_TYPE_FIRST);  // any other identifier of the range: colour
  EXPECT_EQ(config.video.monitorType, 0);
  EXPECT_TRUE(Checked(zmID_SCREEN_COLOUR));

  Command(zmID_WINDOWED_SINGLE);
  Command(zmID_FULL_SCREEN_INTERLACE);
  EXPECT_EQ(config.video.windowedScanlines, 0);
  EXPECT_EQ(config.video.fullScreenScanlines, 1);
  EXPECT_TRUE(Checked(zmID_WINDOWED_SINGLE));
  EXPECT_FALSE(Checked(zmID_WINDOWED_DOUBLE));
  EXPECT_TRUE(Checked(zmID_FULL_SCREEN_INTERLACE));
  EXPECT_FALSE(Checked(zmID_FULL_SCREEN_SINGLE));

  // Sound on enables the volume slider (the host output may or may not start).
  Command(zmID_SOUND_ENABLED);
  EXPECT_TRUE(config.sound.enabled);
  EXPECT_TRUE(Checked(zmID_SOUND_ENABLED));
  EXPECT_TRUE(frame->GetStatusBarWindow()->VolumeSlider()->IsEnabled());
  Command(zmID_SOUND_ENABLED);
  EXPECT_FALSE(config.sound.enabled);
  EXPECT_FALSE(frame->GetStatusBarWindow()->VolumeSlider()->IsEnabled());
}

TEST_F(MainFrame, ShowStatusBarPutsTheBarInAndOutOfTheWindow) {
  Start(Ini());
  zmStatusBar* bar = frame->GetStatusBarWindow();
  const int withBar = Display()->GetSize().GetHeight();
  Command(zmID_SHOW_STATUS_BAR);
  EXPECT_FALSE(frame->GetConfig().misc.showStatusBar);
  EXPECT_FALSE(Checked(zmID_SHOW_STATUS_BAR));
  EXPECT_FALSE(bar->IsShown());
  EXPECT_EQ(Display()->GetSize().GetHeight(), withBar + bar->GetSize().GetHeight());
  Command(zmID_SHOW_STATUS_BAR);
  EXPECT_TRUE(bar->IsShown());
  EXPECT_EQ(Display()->GetSize().GetHeight(), withBar);
}

TEST_F(MainFrame, KeymapItemsSelectTheirKeymap) {
  Start(Ini());
  Command(1021);
  EXPECT_EQ(frame->GetConfig().keyboard.selectedKeymap, "default");
  EXPECT_TRUE(Checked(1021));
  EXPECT_FALSE(Checked(1022));
  Command(1500);  // no such item: nothing happens
  EXPECT_EQ(frame->GetConfig().keyboard.selectedKeymap, "default");
}

TEST_F(MainFrame, ResolutionItemsSizeTheDisplayWindow) {
  Start(Ini());
  const wxSize sizes[] = {{320, 272}, {320, 544}, {640, 272}, {640, 544}};
  for (int k = 0; k < 4; ++k) {
    Command(1015 + k);
    const wxSize wanted = sizes[k];
    vornUiTest::PumpUntil([&] { return Display()->GetSize() == wanted; });
    EXPECT_EQ(Display()->GetSize(), wanted) << k;
  }
  EXPECT_TRUE(Enabled(zmID_RESOLUTION_MENU));
}

TEST_F(MainFrame, DriveCommandsLoadSaveAndUnloadThroughTheMenus) {
  Start(Ini());
  const wxString dsd = MakeDisc("two.dsd", 2 * 40 * 10 * 256);
  dialogs->discs = {dsd};
  Command(2034);  // drive 2: Load...
  EXPECT_EQ(bbcDisc::GetStatus(0), 1);
  EXPECT_EQ(bbcDisc::GetStatus(2), 3);
  EXPECT_EQ(Title(0), dsd);
  EXPECT_FALSE(Enabled(2032));  // drive 2 holds the second side
  EXPECT_TRUE(Enabled(2025));
  EXPECT_TRUE(Enabled(2026));

  ASSERT_TRUE(bbcDisc::WriteByte(0, 1, 2, 3, 4, bbcDensityAny, 0x11));
  Command(2025);  // drive 0: Save
  EXPECT_EQ(bbcDisc::GetStatus(0), 1);
  const std::string saved = vornTest::ReadText(dsd.ToStdString());
  ASSERT_EQ(saved.size(), 2u * 80 * 10 * 256);
  EXPECT_EQ(saved[(2 * 2 + 1) * 10 * 256 + 3 * 256 + 4], '\x11');

  Command(2026);  // drive 0: Unload (unchanged: no question)
  EXPECT_EQ(bbcDisc::GetStatus(0), 0);
  EXPECT_EQ(bbcDisc::GetStatus(2), 0);
  EXPECT_EQ(Title(0), " ");
  EXPECT_TRUE(Enabled(2032));
  EXPECT_FALSE(Enabled(2025));

  dialogs->discs = {wxString()};  // cancelled
  Command(2029);
  EXPECT_EQ(bbcDisc::GetStatus(1), 0);
  EXPECT_TRUE(dialogs->asked.empty());
}

TEST_F(MainFrame, ADiscDroppedOnADriveFieldIsLoadedThere) {
  Start(Ini());
  const wxString ssd = MakeDisc("drop.ssd", 40 * 10 * 256);
  zmStatusBar* bar = frame->GetStatusBarWindow();
  vornUiTest::PumpUntil([&] { return bar->DriveRect(1).width > 0; });
  const wxRect field = bar->DriveRect(1);
  auto* target = static_cast<zmDiscDropTarget*>(bar->GetDropTarget());
  ASSERT_TRUE(target->OnDropFiles(field.x + 5, field.y + 5, wxArrayString(1, ssd)));
  vornUiTest::PumpUntil([] { return bbcDisc::GetStatus(1) == 1; });
  EXPECT_EQ(bbcDisc::GetStatus(1), 1);
  EXPECT_EQ(Title(1), ssd);
}

// The host out of memory part way through a load: the load is refused with
// a message naming the file, and the machine goes on as it was.
TEST_F(MainFrame, LoadsThatRunOutOfMemoryLeaveTheMachineAsItWas) {
  Start(Ini());
  const wxString first = MakeDisc("first.ssd", 40 * 10 * 256);
  ASSERT_TRUE(frame->LoadDisc(0, wxFileName(first)));
  const wxString second = MakeDisc("second.ssd", 80 * 10 * 256);
  log->Clear();
  vornTest::FailAllocation(150 * 1024);
  EXPECT_FALSE(frame->LoadDisc(0, wxFileName(second)));
  EXPECT_TRUE(vornTest::AllocationFailed()) << "the disc load asked for 150 KB or more";
  vornTest::StopFailingAllocations();
  EXPECT_EQ(log->Texts(wxLOG_Error), std::vector<wxString>{"There is not enough memory to load \"" + second + "\"."});
  EXPECT_EQ(Title(0), first) << "the disc in the drive stays";

  // A state holding an hour of tape; then the machine moves on.
  bbcTape::Insert(std::vector<uint8_t>(4320000, bbcToneHigh));
  const wxString state = (dir / "hour.vsnap").string();
  ASSERT_TRUE(frame->SaveStateFile(state));
  bbcTape::Insert(std::vector<uint8_t>(100, bbcToneLow));
  bbcRam[0x3000] ^= 0xFF;
  const std::vector<uint8_t> ram(bbcRam, bbcRam + 0x8000);
  log->Clear();
  // The file's bytes are read; the tape's cells, restored after the memory,
  // find no room.
  vornTest::FailAllocation(4000000, 1);
  EXPECT_FALSE(frame->LoadStateFile(state));
  EXPECT_TRUE(vornTest::AllocationFailed()) << "the restore asked for the tape's 4 MB";
  vornTest::StopFailingAllocations();
  EXPECT_EQ(log->Texts(wxLOG_Error), std::vector<wxString>{"There is not enough memory to load \"" + state + "\"."});
  EXPECT_EQ(std::vector<uint8_t>(bbcRam, bbcRam + 0x8000), ram) << "the memory is put back";
  EXPECT_EQ(bbcTape::Length(), 100u) << "and the tape";
  Idle(2);  // the machine runs on

  ASSERT_TRUE(frame->LoadStateFile(state));
  EXPECT_EQ(bbcTape::Length(), 4320000u);
  bbcTape::Eject();
}

TEST_F(MainFrame, TheVolumeSliderSetsTheVolume) {
  Start(Ini());
  wxSlider* slider = frame->GetStatusBarWindow()->VolumeSlider();
  slider->SetValue(37);
  wxScrollEvent scroll(wxEVT_SCROLL_THUMBRELEASE, slider->GetId(), 37, wxHORIZONTAL);
  scroll.SetEventObject(slider);
  slider->GetEventHandler()->ProcessEvent(scroll);
  EXPECT_EQ(frame->GetConfig().sound.volume, 37);
  // ... and the volume is saved at exit.
  frame->Close(true);
  frame = nullptr;
  Idle(1);
  EXPECT_NE(vornTest::ReadText(dir / "vorn.ini").find("Volume=37"), std::string::npos);
}

// The picture is still, so every later frame equals the one saved.
TEST_F(MainFrame, ScreenshotsHoldTheFrameBufferInPureColours) {
  Start(Ini());
  Idle(10);
  ASSERT_EQ(bbcRam[0x70], 1);
  for (const char* name : {"shot.png", "shot.bmp"}) {
    SCOPED_TRACE(name);
    const fs::path path = dir / name;
    dialogs->screenshots = {path.string()};
    Command(zmID_SAVE_SCREENSHOT);
    for (int i = 0; i < 10 && !fs::exists(path); ++i) Idle(1);
    ASSERT_TRUE(fs::exists(path));
    Idle(3);
    wxImage image(path.string());
    ASSERT_TRUE(image.IsOk());
    // As displayed: every line twice.
    const int width = bbcVideo::FrameWidth();
    ASSERT_EQ(image.GetWidth(), width);
    ASSERT_EQ(image.GetHeight(), 2 * bbcVideo::FrameHeight());
    const std::vector<uint8_t> expected = FrameColours();
    std::vector<uint8_t> seen(expected.size());
    std::set<uint8_t> colours;
    const size_t rowBytes = 3 * size_t(width);
    for (int y = 0; y < bbcVideo::FrameHeight(); ++y)
      ASSERT_EQ(0, std::memcmp(image.GetData() + 2 * size_t(y) * rowBytes,
                               image.GetData() + (2 * size_t(y) + 1) * rowBytes, rowBytes))
          << "line " << y << " is not doubled";
    for (size_t i = 0; i < seen.size(); ++i) {
      // Frame-buffer pixel i is on the first of its two image lines.
      const unsigned char* rgb = image.GetData() + 2 * (i / size_t(width)) * rowBytes + 3 * (i % size_t(width));
      ASSERT_TRUE((rgb[0] == 0 || rgb[0] == 255) && (rgb[1] == 0 || rgb[1] == 255) && (rgb[2] == 0 || rgb[2] == 255))
          << "pixel " << i << " is not a pure colour";
      seen[i] = uint8_t((rgb[0] ? 1 : 0) | (rgb[1] ? 2 : 0) | (rgb[2] ? 4 : 0));
      colours.insert(seen[i]);
    }
    EXPECT_TRUE(seen == expected);
    EXPECT_EQ(colours.size(), 8u);  // the amber monitor does not reach the file
  }
}

TEST_F(MainFrame, FullScreenGreysOutResolutionAndKeepsScreenshotsPure) {
  Start(Ini());
  // Without a window manager the virtual display moves the focus about when
  // a window goes full screen; that is not the user switching programs,
  // which would leave full screen.
  frame->Bind(wxEVT_ACTIVATE, [](wxActivateEvent&) {});
  Idle(4);
  Command(zmID_FULL_SCREEN);
  ASSERT_TRUE(frame->GetConfig().video.fullScreen);
  EXPECT_TRUE(Checked(zmID_FULL_SCREEN));
  EXPECT_FALSE(Enabled(zmID_RESOLUTION_MENU));
  Idle(1);
  vornUiTest::Pump(200);  // the frame grows to the screen
  const wxSize before = Display()->GetSize();
  Command(1015);  // no window sizes in full screen
  vornUiTest::Pump(200);
  EXPECT_EQ(Display()->GetSize(), before);

  const fs::path path = dir / "full.png";
  dialogs->screenshots = {path.string()};
  Command(zmID_SAVE_SCREENSHOT);
  for (int i = 0; i < 10 && !fs::exists(path); ++i) Idle(1);
  Idle(3);
  // The renderer adds the full-screen pixel base to what it draws.
  const uint8_t* buffer = bbcVideo::FrameBuffer();
  EXPECT_TRUE(std::any_of(buffer, buffer + bbcVideo::FrameBufferBytes(), [](uint8_t b) { return b & 0x80; }));
  wxImage image(path.string());
  ASSERT_TRUE(image.IsOk());
  const std::vector<uint8_t> expected = FrameColours();
  const size_t width = size_t(bbcVideo::FrameWidth());
  size_t mismatches = 0;
  for (size_t i = 0; i < expected.size(); ++i) {
    const uint8_t b = expected[i];
    const unsigned char* rgb = image.GetData() + 3 * (2 * (i / width) * width + i % width);
    mismatches += rgb[0] != ((b & 1) ? 255 : 0) || rgb[1] != ((b & 2) ? 255 : 0) || rgb[2] != ((b & 4) ? 255 : 0);
  }
  EXPECT_EQ(mismatches, 0u);

  Command(zmID_FULL_SCREEN);
  EXPECT_FALSE(frame->GetConfig().video.fullScreen);
  EXPECT_TRUE(Enabled(zmID_RESOLUTION_MENU));
}

TEST_F(MainFrame, OnlyTheLastScreenshotAskedForIsWritten) {
  Start(Ini());
  Idle(2);
  dialogs->screenshots = {(dir / "first.png").string(), (dir / "second.png").string()};
  Command(zmID_SAVE_SCREENSHOT);
  Command(zmID_SAVE_SCREENSHOT);
  Idle(6);
  EXPECT_FALSE(fs::exists(dir / "first.png"));
  EXPECT_TRUE(fs::exists(dir / "second.png"));
  // Cancelling the question drops a screenshot still waiting.
  dialogs->screenshots = {(dir / "third.png").string(), wxString()};
  Command(zmID_SAVE_SCREENSHOT);
  Command(zmID_SAVE_SCREENSHOT);
  Idle(6);
  EXPECT_FALSE(fs::exists(dir / "third.png"));
}

// A name without an extension gets the file type's own; a failed save says
// why.
TEST_F(MainFrame, NamesWithoutAnExtensionGetTheirFileTypesAndAFailedScreenshotSaysWhy) {
  Start(Ini());
  dialogs->screenshots = {(dir / "shot").string()};
  Command(zmID_SAVE_SCREENSHOT);
  Idle(6);
  EXPECT_TRUE(wxImage((dir / "shot.png").string()).IsOk());
  Command(zmID_START_RECORDING);
  Idle(2);
  dialogs->vgms = {(dir / "tune").string()};
  Command(zmID_STOP_RECORDING);
  EXPECT_TRUE(fs::exists(dir / "tune.vgm"));
  dialogs->states = {(dir / "game").string()};
  Command(zmID_SAVE_STATE);
  EXPECT_TRUE(fs::exists(dir / "game.vsnap"));
  EXPECT_TRUE(log->Texts(wxLOG_Error).empty());

  const struct {
    const char* name;
    const char* why;
  } failures[] = {
      {"shot.xyz", "no image format is known by the extension \".xyz\""},
      {"missing/shot.png", "No such file or directory"},
  };
  for (const auto& f : failures) {
    log->Clear();
    const fs::path path = dir / f.name;
    dialogs->screenshots = {path.string()};
    Command(zmID_SAVE_SCREENSHOT);
    Idle(6);
    EXPECT_FALSE(fs::exists(path));
    const std::vector<wxString> errors = log->Texts(wxLOG_Error);
    ASSERT_EQ(errors.size(), 1u) << f.name;
    EXPECT_TRUE(errors[0].StartsWith("Failed to save image\n\"" + path.string() + "\"\n(")) << errors[0];
    EXPECT_TRUE(errors[0].Contains(f.why)) << errors[0];
  }
}

// Each of the screenshot, VGM and snapshot dialogs starts where it was last
// used, also after a restart (the INI file keeps the folders).
TEST_F(MainFrame, TheScreenshotVgmAndStateDialogsRememberTheirFolders) {
  for (const char* sub : {"shots", "tunes", "states"}) fs::create_directories(dir / sub);
  Start(Ini());
  dialogs->screenshots = {(dir / "shots" / "a.png").string(), ""};
  Command(zmID_SAVE_SCREENSHOT);
  Command(zmID_SAVE_SCREENSHOT);
  Command(zmID_START_RECORDING);
  dialogs->vgms = {(dir / "tunes" / "a.vgm").string()};
  Command(zmID_STOP_RECORDING);
  Command(zmID_START_RECORDING);
  dialogs->vgms = {""};
  Command(zmID_STOP_RECORDING);
  dialogs->states = {(dir / "states" / "a.vsnap").string(), "", ""};
  Command(zmID_SAVE_STATE);
  Command(zmID_SAVE_STATE);
  Command(zmID_LOAD_STATE);
  const std::vector<wxString> expected = {"",
                                          (dir / "shots").string(),
                                          "",
                                          (dir / "tunes").string(),
                                          "",
                                          (dir / "states").string(),
                                          (dir / "states").string()};
  EXPECT_EQ(dialogs->folders, expected);
  frame->Close(true);
  frame = nullptr;
  Idle(1);
  const std::string ini = vornTest::ReadText(dir / "vorn.ini");
  for (const char* key : {"ScreenshotFolder=", "VgmFolder=", "StateFolder="})
    EXPECT_NE(ini.find(key), std::string::npos) << key << "\n" << ini;
  Start(ini);
  dialogs->screenshots = {""};
  dialogs->vgms = {""};
  dialogs->states = {""};
  Command(zmID_SAVE_SCREENSHOT);
  Command(zmID_START_RECORDING);
  Command(zmID_STOP_RECORDING);
  Command(zmID_LOAD_STATE);
  EXPECT_EQ(dialogs->folders, (std::vector<wxString>{(dir / "shots").string(), (dir / "tunes").string(),
                                                     (dir / "states").string()}));
}

TEST_F(MainFrame, ARecordingOfTheRunningMachineIsAVgmFile) {
  Start(Ini());
  Command(zmID_START_RECORDING);
  Idle(25);  // one second of emulated time: about five notes
  const fs::path path = dir / "tune.vgm";
  dialogs->vgms = {path.string()};
  Command(zmID_STOP_RECORDING);
  const std::string text = vornTest::ReadText(path);
  vornTest::VgmSummary summary;
  ASSERT_TRUE(vornTest::CheckVgm101(std::vector<uint8_t>(text.begin(), text.end()), &summary));
  int notes = 0;
  for (const vornTest::VgmWrite& write : summary.writes) notes += write.value == 0x8E;
  EXPECT_GE(notes, 3);
  EXPECT_GT(summary.headerTotalSamples, 30000u);
  // Stopping again asks nothing: no recording runs.
  Command(zmID_STOP_RECORDING);
  EXPECT_TRUE(dialogs->vgms.empty());
}

// Stop is offered only while a recording runs, Start only while none does;
// the status bar says so while it runs, and the close asks before it is
// lost: Cancel keeps the program and the recording, Save writes it.
TEST_F(MainFrame, ARunningRecordingIsShownOfferedToStopAndAskedAboutAtTheClose) {
  Start(Ini());
  EXPECT_TRUE(Enabled(zmID_START_RECORDING));
  EXPECT_FALSE(Enabled(zmID_STOP_RECORDING));
  Command(zmID_START_RECORDING);
  EXPECT_FALSE(Enabled(zmID_START_RECORDING));
  EXPECT_TRUE(Enabled(zmID_STOP_RECORDING));
  vornUiTest::Pump(300);
  Idle(3);
  EXPECT_EQ(frame->GetStatusBarWindow()->FieldText(1), "Sound rec");

  dialogs->saveAnswers = {zmUserDialogs::SaveAnswer::Cancel};
  EXPECT_FALSE(frame->Close(false));
  ASSERT_EQ(dialogs->asked.size(), 1u);
  EXPECT_EQ(dialogs->asked[0].caption, "Sound recording");
  EXPECT_FALSE(wxTheApp->IsScheduledForDestruction(frame));
  EXPECT_TRUE(Enabled(zmID_STOP_RECORDING));

  const fs::path path = dir / "closing.vgm";
  dialogs->saveAnswers = {zmUserDialogs::SaveAnswer::Save};
  dialogs->vgms = {path.string()};
  EXPECT_TRUE(frame->Close(false));
  frame = nullptr;
  Idle(1);
  const std::string text = vornTest::ReadText(path);
  EXPECT_TRUE(vornTest::CheckVgm101(std::vector<uint8_t>(text.begin(), text.end()), nullptr));
}

TEST_F(MainFrame, StoppingTheRecordingOffersStartAgain) {
  Start(Ini());
  Command(zmID_START_RECORDING);
  dialogs->vgms = {(dir / "tune.vgm").string()};
  Command(zmID_STOP_RECORDING);
  EXPECT_TRUE(Enabled(zmID_START_RECORDING));
  EXPECT_FALSE(Enabled(zmID_STOP_RECORDING));
  vornUiTest::Pump(300);
  Idle(3);
  EXPECT_EQ(frame->GetStatusBarWindow()->FieldText(1).Find("rec"), wxNOT_FOUND);
  EXPECT_TRUE(frame->Close(false));  // nothing to ask
  frame = nullptr;
}

TEST_F(MainFrame, HardResetAsksFirst) {
  Start(Ini());
  Idle(2);
  ASSERT_EQ(bbcRam[0x70], 1);
  dialogs->answers = {false, true};
  Command(zmID_HARD_RESET);
  Idle(2);
  EXPECT_EQ(bbcRam[0x70], 1);
  Command(zmID_HARD_RESET);
  Idle(2);
  EXPECT_EQ(bbcRam[0x70], 2);
  ASSERT_EQ(dialogs->asked.size(), 2u);
  EXPECT_EQ(dialogs->asked[0].text, "This will totally reset the computer\n\nAre you sure?");
  EXPECT_EQ(dialogs->asked[0].caption, "Hard reset");
}

TEST_F(MainFrame, TheTitleIsVornAndTheAboutBoxNamesTheVersion) {
  Start(Ini());
  EXPECT_EQ(frame->GetTitle(), "Vorn");
  wxString message, caption;
  vornUiTest::DialogAnswerer hook([&](wxDialog* dialog) {
    if (auto* box = dynamic_cast<wxMessageDialog*>(dialog)) {
      message = box->GetMessage();
      caption = box->GetTitle();
    }
    return wxID_OK;
  });
  Command(zmID_ABOUT);
  EXPECT_EQ(caption, "About Vorn");
  EXPECT_TRUE(message.StartsWith("Vorn version " VORN_VERSION "\n")) << message;
}

// The configuration dialogs hold the emulation while they are open; the
// modal hook runs idle events in their place and sees no cycle go by.
TEST_F(MainFrame, ConfigurationDialogsStopTheEmulationWhileOpen) {
  Start(Ini());
  Idle(1);
  for (int id : {int(zmID_ROMS_DIALOG), int(zmID_SOUND_DIALOG), int(zmID_KEYMAPS_DIALOG), int(zmID_HARDWARE_DIALOG)}) {
    SCOPED_TRACE(id);
    const zmConfig before = frame->GetConfig();
    int opened = 0;
    {
      vornUiTest::DialogAnswerer hook([&](wxDialog*) {
        ++opened;
        const int32_t cycles = bbcCycles;
        Idle(2);
        EXPECT_EQ(bbcCycles, cycles);
        return wxID_CANCEL;
      });
      Command(id);
    }
    EXPECT_EQ(opened, 1);
    const int32_t cycles = bbcCycles;
    Idle(1);
    EXPECT_NE(bbcCycles, cycles);  // running again
    const zmConfig& after = frame->GetConfig();
    EXPECT_TRUE(after.roms == before.roms && after.sound == before.sound && after.misc == before.misc);
    EXPECT_TRUE(after.keyboard.keymaps == before.keyboard.keymaps);
    EXPECT_EQ(after.keyboard.selectedKeymap, before.keyboard.selectedKeymap);
  }
}

// OK in the Sound dialog restarts host sound; sound that was on stays on.
TEST_F(MainFrame, OkInTheSoundDialogKeepsSoundOn) {
  Start(Ini("[Sound]\nEnabled=1\n"));
  ASSERT_TRUE(frame->GetConfig().sound.enabled);
  bool shownEnabled = false;
  vornUiTest::DialogAnswerer hook([&](wxDialog* dialog) {
    if (auto* sound = dynamic_cast<zmSoundDialog*>(dialog)) shownEnabled = sound->EnabledBox()->GetValue();
    return int(wxID_OK);
  });
  Command(zmID_SOUND_DIALOG);
  EXPECT_EQ(shownEnabled, Checked(zmID_SOUND_ENABLED));
  EXPECT_TRUE(frame->GetConfig().sound.enabled);
  EXPECT_TRUE(Checked(zmID_SOUND_ENABLED));
  EXPECT_TRUE(frame->GetStatusBarWindow()->VolumeSlider()->IsEnabled());
}

TEST_F(MainFrame, ApplyAndResetInTheRomsDialogSetsTheMachineUpAgain) {
  Start(Ini());
  Idle(2);
  ASSERT_EQ(bbcRam[0x70], 1);
  vornUiTest::DialogAnswerer hook([](wxDialog*) { return int(wxID_APPLY); });
  Command(zmID_ROMS_DIALOG);
  Idle(2);
  EXPECT_EQ(bbcRam[0x70], 2);
}

// Applying the ROMs or the Hardware dialog sets the machine up again but
// leaves the window where the user has since put it.
TEST_F(MainFrame, ApplyingADialogKeepsTheWindowWhereTheUserPutIt) {
  Start(Ini());
  frame->SetSize(40, 30, 700, 620);
  vornUiTest::Pump(50);
  const wxRect placed = frame->GetRect();
  for (const auto& [id, answer] : {std::pair{int(zmID_ROMS_DIALOG), int(wxID_APPLY)},
                                  std::pair{int(zmID_HARDWARE_DIALOG), int(wxID_OK)}}) {
    SCOPED_TRACE(id);
    vornUiTest::DialogAnswerer hook([answer](wxDialog*) { return answer; });
    Command(id);
    vornUiTest::Pump(50);
    EXPECT_EQ(frame->GetRect(), placed);
  }
}

// In full screen the frame's size is the screen's: applying the ROMs dialog
// there leaves it full screen.
TEST_F(MainFrame, ApplyingADialogInFullScreenStaysFullScreen) {
  Start(Ini());
  Command(zmID_FULL_SCREEN);
  Idle(3);
  vornUiTest::Pump(100);
  ASSERT_TRUE(frame->IsFullScreen());
  const wxRect full = frame->GetRect();
  vornUiTest::DialogAnswerer hook([](wxDialog*) { return int(wxID_APPLY); });
  Command(zmID_ROMS_DIALOG);
  Idle(3);
  vornUiTest::Pump(100);
  EXPECT_TRUE(frame->IsFullScreen());
  EXPECT_EQ(frame->GetRect(), full);
}

// A configuration dialog over the full-screen picture stops the emulation;
// when the toolkit has the display window painted again behind it, the
// picture comes back in the monitor's colours, not the toolkit's background.
TEST_F(MainFrame, ConfigurationDialogsInFullScreenKeepThePicture) {
  Start(Ini());
  frame->Bind(wxEVT_ACTIVATE, [](wxActivateEvent&) {});  // the virtual display's focus moves
  Command(zmID_FULL_SCREEN);
  Idle(6);
  vornUiTest::Pump(200);
  Idle(4);
  vornUiTest::Pump(100);
  ASSERT_TRUE(frame->IsFullScreen());
  const wxRect area = Display()->GetScreenRect();
  const std::vector<uint32_t> before = vornUiTest::ScreenPixels(area.x, area.y, area.width, area.height);
  ASSERT_FALSE(before.empty());
  const std::set<uint32_t> colours(before.begin(), before.end());
  EXPECT_GE(colours.size(), 4u) << "the stand-in ROM's picture is not on the screen";
  // The amber monitor: no pure blue, green or magenta in the picture.
  for (uint32_t pure : {0x0000FFu, 0x00FF00u, 0xFF00FFu}) EXPECT_EQ(colours.count(pure), 0u) << std::hex << pure;
  for (int id : {int(zmID_ROMS_DIALOG), int(zmID_SOUND_DIALOG), int(zmID_KEYMAPS_DIALOG), int(zmID_HARDWARE_DIALOG)}) {
    SCOPED_TRACE(id);
    std::vector<uint32_t> during;
    {
      vornUiTest::DialogAnswerer hook([&](wxDialog*) {
        Display()->Refresh();
        Display()->Update();
        vornUiTest::Pump(100);
        during = vornUiTest::ScreenPixels(area.x, area.y, area.width, area.height);
        return wxID_CANCEL;
      });
      Command(id);
    }
    EXPECT_TRUE(during == before);
  }
}

// Quickstart: the hook picks a game in the dialog and presses OK.
class QuickstartCommand : public MainFrame {
 protected:
  void StartWithGames() {
    fs::create_directory(dir / "games");
    vornTest::WriteText(dir / "games/Space_a.ssd", std::string(40 * 10 * 256, 'a'));
    vornTest::WriteText(dir / "games/Space_b.ssd", std::string(40 * 10 * 256, 'b'));
    vornTest::WriteText(dir / "games/Broken.ssd", std::string(100, 'x'));
    Start(Ini("[Quickstart/Dirs]\n0=" + (dir / "games").string() + "/\n"));
    Idle(2);
    ASSERT_EQ(bbcRam[0x70], 1);
  }
  void Choose(const wxString& game) {
    vornUiTest::DialogAnswerer hook([&](wxDialog* dialog) {
      auto* quickstart = dynamic_cast<zmQuickstartDialog*>(dialog);
      if (!quickstart) return int(wxID_CANCEL);
      wxListCtrl* list = quickstart->GetList();
      const long item = list->FindItem(-1, game);
      EXPECT_GE(item, 0) << game;
      list->SetItemState(item, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
      wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
      ok.SetEventObject(quickstart);
      quickstart->ProcessWindowEvent(ok);
      return int(wxID_OK);
    });
    Command(zmID_QUICKSTART);
    Idle(2);
  }
};

TEST_F(QuickstartCommand, LoadsBothSidesAndBoots) {
  StartWithGames();
  Choose("Space_a (DS)");
  EXPECT_EQ(Title(0), (dir / "games/Space_a.ssd").string());
  EXPECT_EQ(Title(2), (dir / "games/Space_b.ssd").string());
  EXPECT_EQ(bbcRam[0x70], 2);  // hard reset
  // The autoboot SHIFT is held until the disc is read, which this ROM never does.
  EXPECT_TRUE(bbcKeyboard::autoboot);
}

TEST_F(QuickstartCommand, ADiscThatFailsToLoadBootsNothing) {
  StartWithGames();
  Choose("Broken");
  EXPECT_EQ(bbcDisc::GetStatus(0), 0);
  EXPECT_EQ(bbcRam[0x70], 1);
  EXPECT_FALSE(bbcKeyboard::autoboot);
  EXPECT_EQ(log->Texts(wxLOG_Error).size(), 1u);
}

TEST_F(MainFrame, ClosingWithAChangedDiscAsksAndMayBeRefused) {
  Start(Ini());
  const wxString ssd = MakeDisc("game.ssd", 40 * 10 * 256);
  dialogs->discs = {ssd};
  Command(2024);
  ASSERT_TRUE(bbcDisc::WriteByte(0, 0, 0, 0, 0, bbcDensityAny, 1));
  dialogs->answers = {false};
  Command(zmID_EXIT);
  ASSERT_EQ(dialogs->asked.size(), 1u);
  EXPECT_EQ(dialogs->asked[0].caption, "Unload drive 0");
  EXPECT_FALSE(wxTheApp->IsScheduledForDestruction(frame));
  EXPECT_EQ(bbcDisc::GetStatus(0), 2);  // still running, the disc still in
  EXPECT_EQ(vornTest::ReadText(dir / "vorn.ini").find("Volume="), std::string::npos);  // nothing saved

  dialogs->answers = {true};
  EXPECT_TRUE(frame->Close(false));
  EXPECT_TRUE(wxTheApp->IsScheduledForDestruction(frame));
  frame = nullptr;
  Idle(1);
  EXPECT_EQ(bbcDisc::GetStatus(0), 0);
  EXPECT_NE(vornTest::ReadText(dir / "vorn.ini").find("Volume=100"), std::string::npos);
}

// An OS ROM shorter than its bank cannot start the machine: the user is told
// which file and why, and the program carries on.
TEST_F(MainFrame, AShortOsRomIsNamedWithItsSize) {
  const fs::path shortRom = dir / "short.rom";
  vornTest::WriteText(shortRom, std::string(1024, '\xEA'));
  std::string ini = Ini();
  ini.replace(ini.find(rom.string()), rom.string().size(), shortRom.string());
  Start(ini);
  EXPECT_EQ(log->Texts(wxLOG_Warning),
            std::vector<wxString>{"OS ROM \"" + shortRom.string() +
                                  "\" is only 1024 bytes: an OS ROM is 16384 bytes, so the machine will not "
                                  "start.\nUse the ROMs dialog to choose another."});
}

// A missing override file is named; the settings of the INI file stay.
TEST_F(MainFrame, AMissingOverrideFileIsNamed) {
  const fs::path none = dir / "none.ini";
  Start(Ini(), {"-inioverride", none.string()});
  EXPECT_EQ(log->Texts(wxLOG_Warning),
            std::vector<wxString>{"The override file \"" + none.string() + "\" does not exist; it is ignored"});
  EXPECT_TRUE(Checked(zmID_SCREEN_AMBER));
}

TEST_F(MainFrame, CommandLineMountsAndAutoboot) {
  const wxString ssd = MakeDisc("boot.ssd", 40 * 10 * 256);
  const wxString missing = (dir / "missing.ssd").string();
  Start(Ini(), {"-mount1", ssd, "-mount2", missing, "-autoboot"});
  EXPECT_EQ(bbcDisc::GetStatus(1), 1);
  EXPECT_EQ(bbcDisc::GetStatus(2), 0);
  EXPECT_EQ(Title(1), ssd);
  EXPECT_TRUE(bbcKeyboard::autoboot);
  EXPECT_EQ(log->Texts(wxLOG_Error),
            std::vector<wxString>{"Failed to load \"" + missing + "\"\n(No such file or directory)\n"});
}

// The real OS with the disc filing system: a game disc named on the command
// line boots with -autoboot, and the status bar shows the machine at work.
TEST_F(MainFrame, AGameDiscBootsFromTheCommandLine) {
  const fs::path roms = fs::absolute(vornTest::RomsDir());
  const fs::path game = vornTest::DiscsDir() / "bs-wobble-colours.ssd";
  for (const fs::path& file : {roms / "os12.rom", roms / "basic2.rom", roms / "dfs226.rom", game})
    if (!fs::exists(file)) GTEST_SKIP() << file << " not found (set VORN_ROMS)";
  fs::copy_file(game, dir / "game.ssd");
  const std::string ini = "[Roms]\nOs=" + (roms / "os12.rom").string() + "\n14=" + (roms / "dfs226.rom").string() +
                          "\n15=" + (roms / "basic2.rom").string() +
                          "\n[Video]\nFrameSkip=1\nFullScreenScanlinesMode=single\nWindowedScanlinesMode=single\n"
                          "[Misc]\nLimitSpeed=1\nDiscInterface=acorn1770\n";
  // At real speed the start-up's event pumping cannot reach the filing
  // system's first disc read, so the held SHIFT is still seen here.
  Start(ini, {"-mount0", (dir / "game.ssd").string(), "-autoboot"});
  EXPECT_EQ(bbcDisc::GetStatus(0), 1);
  ASSERT_TRUE(bbcKeyboard::autoboot);
  // The held SHIFT goes once the filing system reads the disc.
  for (int i = 0; i < 200 && bbcKeyboard::autoboot; ++i) Idle(1);
  EXPECT_FALSE(bbcKeyboard::autoboot) << "the disc was never read";
  // The status bar is written every quarter of a second.
  zmStatusBar* bar = frame->GetStatusBarWindow();
  vornUiTest::PumpUntil([&] {
    Idle(1);
    return bar->GetStatusText(0).EndsWith("MHz");
  });
  EXPECT_TRUE(bar->GetStatusText(0).EndsWith("MHz")) << bar->GetStatusText(0);
  const wxSize display = Display()->GetClientSize();
  EXPECT_EQ(bar->GetStatusText(1), wxString::Format("%dx%d", display.x, display.y));
  EXPECT_TRUE(bar->GetStatusText(3).StartsWith("0: ")) << bar->GetStatusText(3);
  EXPECT_EQ(bar->GetStatusText(6), "3: idle");
}

}  // namespace

namespace {

// The frame's own menus deactivate it (a popup menu grabs the keyboard): full
// screen survives them, and ends only when the frame stays inactive with
// none of them up.
TEST_F(MainFrame, FullScreenSurvivesItsOwnMenusButNotLeavingTheProgram) {
  Start(Ini());
  Command(zmID_FULL_SCREEN);
  Idle(3);
  vornUiTest::Pump(100);
  ASSERT_TRUE(frame->IsFullScreen());
  auto send = [this](wxEvent&& event) { frame->ProcessWindowEvent(event); };

  send(wxMenuEvent(wxEVT_MENU_OPEN, 0, frame->GetPopupMenu()));
  send(wxActivateEvent(wxEVT_ACTIVATE, false));
  Idle(2);
  vornUiTest::Pump(100);
  EXPECT_TRUE(frame->GetConfig().video.fullScreen);
  EXPECT_TRUE(frame->IsFullScreen());
  send(wxMenuEvent(wxEVT_MENU_CLOSE, 0, frame->GetPopupMenu()));

  // With the menu gone, another window taking the focus is leaving the program.
  auto* other = new wxFrame(nullptr, wxID_ANY, "other");
  other->Show();
  other->Raise();
  other->SetFocus();
  for (int i = 0; i < 20 && frame->IsActive(); ++i) vornUiTest::Pump(50);
  send(wxActivateEvent(wxEVT_ACTIVATE, false));
  Idle(2);
  const bool wasActive = frame->IsActive();
  other->Destroy();
  if (wasActive) GTEST_SKIP() << "the X server left the focus on the frame";
  EXPECT_FALSE(frame->GetConfig().video.fullScreen);
}

// No audio device: the menu does not claim sound, the status bar says so,
// the log says it once, and the machine still runs at real speed on the timer.
TEST_F(MainFrame, SoundWithoutADeviceIsReportedOnceAndRunsAtRealSpeed) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  std::string ini = Ini("[Sound]\nEnabled=1\n");
  ini.replace(ini.find("LimitSpeed=0"), 12, "LimitSpeed=1");
  Start(ini);
  EXPECT_FALSE(Checked(zmID_SOUND_ENABLED));
  Command(zmID_SOUND_ENABLED);  // tries again, fails again, silently
  EXPECT_FALSE(Checked(zmID_SOUND_ENABLED));
  EXPECT_TRUE(frame->GetConfig().sound.enabled);  // kept for a run with a device
  // The Sound dialog shows the same as the menu; OK with Enabled as shown
  // keeps the setting, ticking it tries the device again.
  for (bool tick : {false, true}) {
    bool shownEnabled = true;
    vornUiTest::DialogAnswerer hook([&](wxDialog* dialog) {
      auto* sound = dynamic_cast<zmSoundDialog*>(dialog);
      if (!sound) return int(wxID_CANCEL);
      shownEnabled = sound->EnabledBox()->GetValue();
      if (tick) sound->EnabledBox()->SetValue(true);
      sound->TransferDataFromWindow();
      return int(wxID_OK);
    });
    Command(zmID_SOUND_DIALOG);
    EXPECT_FALSE(shownEnabled) << tick;
    EXPECT_FALSE(Checked(zmID_SOUND_ENABLED)) << tick;
    EXPECT_TRUE(frame->GetConfig().sound.enabled) << tick;
  }
  const auto start = std::chrono::steady_clock::now();
  const int32_t cycles = bbcCycles;
  Idle(25);  // 25 slices of 80000 cycles: a second of emulated time
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_GE(seconds, 0.8) << "ran faster than real speed";
  EXPECT_GT(int32_t(bbcCycles - cycles), 1900000);
  vornUiTest::Pump(300);
  Idle(1);
  EXPECT_EQ(frame->GetStatusBarWindow()->GetStatusText(1), "No sound");
  int reports = 0;
  for (const wxString& text : log->Texts(wxLOG_Status)) reports += text.Contains("no audio output device") ? 1 : 0;
  EXPECT_EQ(reports, 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
}

// Options > Model builds the machine again for the model chosen, ticks it
// and keeps it in the INI file (/Misc/Model).
TEST_F(MainFrame, TheModelMenuBuildsTheMachineForTheModelChosen) {
  Start(Ini());
  Idle(2);
  EXPECT_TRUE(Checked(zmID_MODEL_B));
  EXPECT_FALSE(Checked(zmID_MODEL_BPLUS));
  ASSERT_EQ(bbcMachine::Model(), bbcModel::B);
  const uint8_t resets = bbcRam[0x70];
  Command(zmID_MODEL_BPLUS);
  EXPECT_EQ(frame->GetConfig().misc.model, "b+");
  EXPECT_EQ(bbcMachine::Model(), bbcModel::BPlus);
  EXPECT_TRUE(Checked(zmID_MODEL_BPLUS));
  EXPECT_FALSE(Checked(zmID_MODEL_B));
  EXPECT_TRUE(log->Texts(wxLOG_Error).empty());
  Idle(2);
  EXPECT_EQ(bbcRam[0x70], resets + 1) << "the rebuilt machine started again from its reset";
  frame->Close(true);
  frame = nullptr;
  Idle(1);
  EXPECT_NE(vornTest::ReadText(dir / "vorn.ini").find("Model=b+\n"), std::string::npos);
  Start(vornTest::ReadText(dir / "vorn.ini"));
  EXPECT_EQ(bbcMachine::Model(), bbcModel::BPlus);
  Command(zmID_MODEL_B);
  EXPECT_EQ(bbcMachine::Model(), bbcModel::B);
  EXPECT_EQ(frame->GetConfig().misc.model, "b");
}

// The B+ does not start with the model B's OS 1.20: the menu says what it
// needs instead, and the machine stays a model B.
TEST_F(MainFrame, ModelBPlusWithTheModelBsOsSaysWhatItNeeds) {
  const fs::path os = vornTest::RomsDir() / "os12.rom";
  if (!fs::exists(os)) GTEST_SKIP() << "ROM image os12.rom not found in " << vornTest::RomsDir() << " (set VORN_ROMS)";
  std::string ini = Ini();
  ini.replace(ini.find(rom.string()), rom.string().size(), fs::absolute(os).string());
  Start(ini);
  Command(zmID_MODEL_BPLUS);
  EXPECT_EQ(frame->GetConfig().misc.model, "b");
  EXPECT_EQ(bbcMachine::Model(), bbcModel::B);
  EXPECT_TRUE(Checked(zmID_MODEL_B));
  EXPECT_FALSE(Checked(zmID_MODEL_BPLUS));
  const std::vector<wxString> errors = log->Texts(wxLOG_Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_TRUE(errors[0].Contains("is OS 1.20, the model B's")) << errors[0];
  EXPECT_TRUE(errors[0].Contains("needs its own OS ROM")) << errors[0];
}

// ---- Snapshots ----

// What a snapshot restores, as the tests compare it.
struct MachineMoment {
  int32_t cycles;
  std::vector<uint8_t> ram;
  bool operator==(const MachineMoment&) const = default;
};
MachineMoment Moment() { return {bbcCycles, std::vector<uint8_t>(bbcRam, bbcRam + 0x8000)}; }

TEST_F(MainFrame, SaveStateAndLoadStateBringTheMachineBack) {
  Start(Ini());
  Idle(10);
  const wxString path = (dir / "game.vsnap").string();
  dialogs->states = {path};
  Command(zmID_SAVE_STATE);
  ASSERT_TRUE(fs::exists(path.utf8_string()));
  EXPECT_EQ(frame->GetStatusBarWindow()->GetStatusText(1), "State saved");
  const MachineMoment saved = Moment();

  Idle(10);
  ASSERT_NE(Moment(), saved);
  dialogs->states = {path};
  Command(zmID_LOAD_STATE);
  EXPECT_EQ(Moment(), saved);
  EXPECT_EQ(frame->GetStatusBarWindow()->GetStatusText(1), "State loaded");
  EXPECT_TRUE(log->Texts(wxLOG_Error).empty());

  // Cancelled dialogs do nothing.
  Idle(2);
  const MachineMoment now = Moment();
  dialogs->states = {"", ""};
  Command(zmID_SAVE_STATE);
  Command(zmID_LOAD_STATE);
  EXPECT_EQ(Moment(), now);
}

TEST_F(MainFrame, QuickSaveAndQuickLoadUseOneSlotBesideTheIniFile) {
  Start(Ini());
  Idle(5);
  Command(zmID_QUICK_LOAD_STATE);  // nothing saved yet
  EXPECT_EQ(frame->GetStatusBarWindow()->GetStatusText(1), "No quick save");
  Command(zmID_QUICK_SAVE_STATE);
  EXPECT_TRUE(fs::exists(dir / "vorn-quick.vsnap"));
  const MachineMoment saved = Moment();
  Idle(10);
  Command(zmID_QUICK_LOAD_STATE);
  EXPECT_EQ(Moment(), saved);

  // The quick keys are not keys the BBC keyboard uses.
  const Keymap& keymap = GetDefaultKeymap();
  for (int id : {zmID_QUICK_SAVE_STATE, zmID_QUICK_LOAD_STATE}) {
    const auto items = Items(id);
    ASSERT_NE(items[0], nullptr) << id;
    std::unique_ptr<wxAcceleratorEntry> accel(items[0]->GetAccel());
    ASSERT_NE(accel, nullptr) << id;
    EXPECT_EQ(accel->GetFlags(), wxACCEL_NORMAL) << id;
    const int host = accel->GetKeyCode() == WXK_HOME ? GetHostKeyCode("pc_home") : GetHostKeyCode("pc_end");
    EXPECT_TRUE(accel->GetKeyCode() == WXK_HOME || accel->GetKeyCode() == WXK_END) << id;
    for (const std::vector<int>& hostKeys : keymap.keys)
      EXPECT_EQ(std::count(hostKeys.begin(), hostKeys.end(), host), 0) << "the default keymap uses the key of " << id;
  }
}

TEST_F(MainFrame, AFileThatIsNoSnapshotIsRefusedAndTheMachineRunsOn) {
  Start(Ini());
  Idle(5);
  const fs::path junk = dir / "junk.vsnap";
  vornTest::WriteText(junk, "this is not a snapshot");
  const MachineMoment before = Moment();
  dialogs->states = {junk.string()};
  Command(zmID_LOAD_STATE);
  EXPECT_EQ(Moment(), before);
  EXPECT_EQ(frame->GetStatusBarWindow()->GetStatusText(1), "State not loaded");
  const auto errors = log->Texts(wxLOG_Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_TRUE(errors[0].Contains("not a Vorn snapshot")) << errors[0];
  Idle(2);
  EXPECT_NE(Moment().cycles, before.cycles);

  // A quick load of a file too large to be a snapshot says so, in the
  // runner's words (one check for both).
  vornTest::WriteText(dir / "vorn-quick.vsnap", "");
  fs::resize_file(dir / "vorn-quick.vsnap", 65u * 1024 * 1024);
  const MachineMoment beforeBig = Moment();
  Command(zmID_QUICK_LOAD_STATE);
  EXPECT_EQ(Moment(), beforeBig);
  EXPECT_EQ(frame->GetStatusBarWindow()->GetStatusText(1), "State not loaded");
  ASSERT_EQ(log->Texts(wxLOG_Error).size(), 2u);
  EXPECT_TRUE(log->Texts(wxLOG_Error)[1].EndsWith(
      "vorn-quick.vsnap\":\nthe file is too large to be a snapshot (64 MB or larger)"))
      << log->Texts(wxLOG_Error)[1];

  // A save that cannot be written leaves no file and says so.
  dialogs->states = {(dir / "no-such-folder" / "s.vsnap").string()};
  Command(zmID_SAVE_STATE);
  EXPECT_FALSE(fs::exists(dir / "no-such-folder"));
  EXPECT_EQ(frame->GetStatusBarWindow()->GetStatusText(1), "State not saved");
}

TEST_F(MainFrame, ARestoredDiscIsSavedBackToItsOwnFileAndRestoringWritesNone) {
  Start(Ini());
  const wxString first = MakeDisc("first.dsd", 2 * 40 * 10 * 256);
  const wxString second = MakeDisc("second.ssd", 40 * 10 * 256);
  dialogs->discs = {first};
  Command(2024);  // drive 0: Load...
  ASSERT_TRUE(bbcDisc::WriteByte(0, 1, 2, 3, 4, bbcDensityAny, 0x11));  // changed, not saved
  const wxString path = (dir / "discs.vsnap").string();
  dialogs->states = {path};
  Command(zmID_SAVE_STATE);

  // Another disc goes in; the snapshot brings the changed first one back.
  dialogs->answers = {true};  // lose the change
  dialogs->discs = {second};
  Command(2024);
  ASSERT_EQ(Title(0), second);
  dialogs->states = {path};
  Command(zmID_LOAD_STATE);
  EXPECT_EQ(bbcDisc::GetStatus(0), 2);
  EXPECT_EQ(bbcDisc::GetStatus(2), 3);
  EXPECT_EQ(Title(0), first);
  EXPECT_EQ(vornTest::ReadText(first.ToStdString()), std::string(2 * 40 * 10 * 256, '\x5A'));
  EXPECT_EQ(vornTest::ReadText(second.ToStdString()), std::string(40 * 10 * 256, '\x5A'));

  Command(2025);  // drive 0: Save goes to the first disc's file, both sides
  const std::string saved = vornTest::ReadText(first.ToStdString());
  ASSERT_EQ(saved.size(), 2u * 80 * 10 * 256);
  EXPECT_EQ(saved[(2 * 2 + 1) * 10 * 256 + 3 * 256 + 4], '\x11');
  EXPECT_EQ(vornTest::ReadText(second.ToStdString()), std::string(40 * 10 * 256, '\x5A'));
}

}  // namespace

namespace {

// Pause holds the machine still: no slice runs, the cycle count stays, the
// status bar says "Paused"; a second Pause lets it run on.
TEST_F(MainFrame, PauseHoldsTheCycleCountUntilPausedAgain) {
  Start(Ini());
  Idle(3);
  Command(zmID_PAUSE);
  EXPECT_TRUE(frame->IsPaused());
  EXPECT_TRUE(Checked(zmID_PAUSE));
  EXPECT_EQ(frame->GetStatusBarWindow()->GetStatusText(0), "Paused");
  const int32_t cycles = bbcCycles;
  Idle(10);
  EXPECT_EQ(bbcCycles, cycles);
  Command(zmID_PAUSE);
  EXPECT_FALSE(Checked(zmID_PAUSE));
  Idle(3);
  EXPECT_GT(int32_t(bbcCycles - cycles), 200000);
}

// Break is the BREAK key: the stand-in OS counts its resets, and its memory
// survives (a hard reset would clear it).
TEST_F(MainFrame, BreakResetsTheCpuAndKeepsMemory) {
  Start(Ini());
  Idle(3);
  ASSERT_EQ(bbcRam[0x70], 1);
  bbcRam[0x1000] = 0xA5;
  Command(zmID_BREAK);
  Idle(3);
  EXPECT_EQ(bbcRam[0x70], 2);
  EXPECT_EQ(bbcRam[0x1000], 0xA5);
}

TEST_F(MainFrame, FastForwardIsAToggleThatTheStatusBarShows) {
  std::string ini = Ini();
  ini.replace(ini.find("LimitSpeed=0"), 12, "LimitSpeed=1");
  Start(ini);
  Command(zmID_FAST_FORWARD);
  EXPECT_TRUE(Checked(zmID_FAST_FORWARD));
  const auto start = std::chrono::steady_clock::now();
  Idle(50);  // two seconds of emulated time
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 1.5)
      << "fast forward kept real speed";
  vornUiTest::Pump(300);
  Idle(1);
  EXPECT_TRUE(frame->GetStatusBarWindow()->GetStatusText(0).EndsWith(" >>"))
      << frame->GetStatusBarWindow()->GetStatusText(0);
  Command(zmID_FAST_FORWARD);
  EXPECT_FALSE(Checked(zmID_FAST_FORWARD));
}

// The default window is 640 pixels wide: running flat out with a changed
// disc and a sound recording, every text of its status bar is whole.
TEST_F(MainFrame, TheDefaultWindowsStatusBarShowsEveryTextWhole) {
  Start(Ini());
  const wxString ssd = MakeDisc("game.ssd", 40 * 10 * 256);
  dialogs->discs = {ssd};
  Command(2024);
  ASSERT_TRUE(bbcDisc::WriteByte(0, 0, 0, 0, 0, bbcDensityAny, 1));
  Command(zmID_FAST_FORWARD);
  Command(zmID_START_RECORDING);
  Idle(10);
  vornUiTest::Pump(300);
  Idle(2);
  zmStatusBar* bar = frame->GetStatusBarWindow();
  ASSERT_EQ(bar->GetSize().GetWidth(), 640);
  EXPECT_TRUE(bar->GetStatusText(0).EndsWith("MHz >>")) << bar->GetStatusText(0);
  EXPECT_EQ(bar->GetStatusText(1), "Sound rec");
  EXPECT_TRUE(bar->GetStatusText(3).EndsWith(" *")) << bar->GetStatusText(3);
  for (int i = 0; i < zmStatusFieldCount; ++i) {
    if (i == zmStatusSliderField) continue;
    wxRect rect;
    ASSERT_TRUE(bar->GetFieldRect(i, rect));
    EXPECT_LE(rect.GetRight(), 640);
    EXPECT_LE(bar->GetTextExtent(bar->GetStatusText(i)).GetWidth() + 4, rect.width) << bar->GetStatusText(i);
  }
  Command(zmID_FAST_FORWARD);
  dialogs->vgms = {wxString()};
  Command(zmID_STOP_RECORDING);
}

// Edit > Paste, from the clipboard, on the real OS and BASIC: a line of
// mixed case and symbols comes out on the mode 7 screen exactly as written.
TEST_F(MainFrame, PastingALineOfMixedCaseAndSymbolsPutsThatLineOnTheScreen) {
  const fs::path roms = fs::absolute(vornTest::RomsDir());
  if (!fs::exists(roms / "os12.rom") || !fs::exists(roms / "basic2.rom"))
    GTEST_SKIP() << "os12.rom and basic2.rom not found in " << roms << " (set VORN_ROMS)";
  Start("[Roms]\nOs=" + (roms / "os12.rom").string() + "\n15=" + (roms / "basic2.rom").string() +
        "\n[Video]\nFrameSkip=1\nFullScreenScanlinesMode=single\nWindowedScanlinesMode=single\n"
        "[Misc]\nLimitSpeed=0\n[Keyboard]\nSelectedKeymap=default\n");
  Idle(40);
  const std::string line = "PRINT \"Hello, World! +*@ \\\"quoted\\\" [x]=y; 100%\"";
  ASSERT_TRUE(wxTheClipboard->Open());
  wxTheClipboard->SetData(new wxTextDataObject(wxString::FromUTF8(line)));
  wxTheClipboard->Close();
  Command(zmID_PASTE);
  EXPECT_TRUE(frame->IsPasting());
  for (int i = 0; i < 400 && frame->IsPasting(); ++i) Idle(1);
  Idle(10);
  EXPECT_FALSE(frame->IsPasting());
  // Mode 7: 25 rows of 40 characters from &7C00.
  std::string screen;
  for (int row = 0; row < 25; ++row) {
    std::string text(reinterpret_cast<const char*>(&bbcRam[0x7C00 + 40 * row]), 40);
    screen += text + "\n";
  }
  std::string flat;
  for (char c : screen)
    if (c != '\n') flat += c;
  EXPECT_NE(flat.find(line), std::string::npos) << screen;
}

TEST_F(MainFrame, TextTheKeyboardCannotTypeIsRefusedWithTheReason) {
  Start(Ini());
  ASSERT_TRUE(wxTheClipboard->Open());
  wxTheClipboard->SetData(new wxTextDataObject(wxString::FromUTF8("caf\xc3\xa9")));
  wxTheClipboard->Close();
  log->Clear();
  Command(zmID_PASTE);
  EXPECT_FALSE(frame->IsPasting());
  ASSERT_EQ(log->Texts(wxLOG_Error).size(), 1u);
  EXPECT_TRUE(log->Texts(wxLOG_Error)[0].StartsWith("Paste: ")) << log->Texts(wxLOG_Error)[0];
}

}  // namespace

namespace {

// The keyboard by character, with key events as the toolkit delivers them:
// a key press, its character, the release. At the BASIC prompt the four
// characters a PC keyboard has in other places come out as typed.
TEST_F(MainFrame, KeysByCharacterTypeWhatTheHostKeysShow) {
  const fs::path roms = fs::absolute(vornTest::RomsDir());
  if (!fs::exists(roms / "os12.rom") || !fs::exists(roms / "basic2.rom"))
    GTEST_SKIP() << "os12.rom and basic2.rom not found in " << roms << " (set VORN_ROMS)";
  Start("[Roms]\nOs=" + (roms / "os12.rom").string() + "\n15=" + (roms / "basic2.rom").string() +
        "\n[Video]\nFrameSkip=1\nFullScreenScanlinesMode=single\nWindowedScanlinesMode=single\n"
        "[Misc]\nLimitSpeed=0\n[Keyboard]\nSelectedKeymap=default\n");
  EXPECT_TRUE(frame->GetConfig().keyboard.byCharacter) << "the default for a new INI file";
  EXPECT_TRUE(Checked(zmID_KEYS_BY_CHARACTER));
  Idle(40);
  // X key codes of the US layout's ' 2 = 8 keys (the characters come with SHIFT there).
  const std::pair<int, wxChar> typed[] = {{48, '"'}, {21, '+'}, {17, '*'}, {11, '@'}};
  for (const auto& [keycode, c] : typed) {
    auto send = [&](wxEventType type) {
      wxKeyEvent key(type);
      key.SetEventObject(Display());
      key.m_rawFlags = wxUint32(keycode);
      key.m_uniChar = c;
      Display()->GetEventHandler()->ProcessEvent(key);
    };
    send(wxEVT_KEY_DOWN);
    send(wxEVT_CHAR);
    Idle(1);
    send(wxEVT_KEY_UP);
    Idle(1);
  }
  Idle(5);
  std::string screen(reinterpret_cast<const char*>(&bbcRam[0x7C00]), 1000);
  EXPECT_NE(screen.find(">\"+*@"), std::string::npos) << screen;

  // Switched off, the INI file keeps the choice.
  Command(zmID_KEYS_BY_CHARACTER);
  EXPECT_FALSE(Checked(zmID_KEYS_BY_CHARACTER));
  frame->Close(true);
  frame = nullptr;
  Idle(1);
  EXPECT_NE(vornTest::ReadText(dir / "vorn.ini").find("ByCharacter=0"), std::string::npos);
}

}  // namespace

namespace {

// A loaded disc heads File > Recent discs, the INI file keeps the list, and
// at the next start the item loads it into drive 0 again.
TEST_F(MainFrame, ARecentDiscReloadsFromTheFileMenu) {
  const wxString first = MakeDisc("first.ssd", 40 * 10 * 256);
  const wxString second = MakeDisc("second.ssd", 40 * 10 * 256);
  Start(Ini());
  EXPECT_FALSE(Enabled(zmID_RECENT_MENU));
  dialogs->discs = {first};
  Command(2024);  // drive 0: Load...
  dialogs->discs = {second};
  Command(2029);  // drive 1: Load...
  ASSERT_NE(Items(zmID_RECENT_FIRST + 1)[0], nullptr);
  EXPECT_TRUE(Items(zmID_RECENT_FIRST)[0]->GetItemLabel().EndsWith("second.ssd"));
  EXPECT_TRUE(Items(zmID_RECENT_FIRST + 1)[0]->GetItemLabel().EndsWith("first.ssd"));
  EXPECT_TRUE(Items(zmID_RECENT_FIRST)[1] != nullptr) << "the popup has the list too";
  frame->Close(true);
  frame = nullptr;
  Idle(1);
  const std::string ini = vornTest::ReadText(dir / "vorn.ini");
  EXPECT_NE(ini.find("Recent0=" + second.ToStdString()), std::string::npos) << ini;
  EXPECT_NE(ini.find("Folder1=" + dir.string()), std::string::npos) << ini;

  for (int d = 0; d < 4; ++d) bbcDisc::Unload(d);
  Start(ini);
  Command(zmID_RECENT_FIRST + 1);
  EXPECT_EQ(bbcDisc::GetStatus(0), 1);
  EXPECT_EQ(Title(0), first);
  EXPECT_TRUE(Items(zmID_RECENT_FIRST)[0]->GetItemLabel().EndsWith("first.ssd")) << "moved to the front";
}

TEST_F(MainFrame, ARecentDiscWhoseFileHasGoneLeavesTheList) {
  const wxString gone = (dir / "gone.ssd").string();
  Start(Ini("[Discs]\nRecent0=" + gone.ToStdString() + "\n"));
  ASSERT_TRUE(Enabled(zmID_RECENT_MENU));
  Command(zmID_RECENT_FIRST);
  EXPECT_EQ(bbcDisc::GetStatus(0), 0);
  EXPECT_FALSE(Enabled(zmID_RECENT_MENU));
  EXPECT_FALSE(log->Texts(wxLOG_Error).empty());
}

TEST_F(MainFrame, ADiscDroppedOnThePictureGoesIntoDriveZero) {
  Start(Ini());
  const wxString ssd = MakeDisc("dropped.ssd", 40 * 10 * 256);
  wxDropTarget* target = Display()->GetDropTarget();
  ASSERT_NE(target, nullptr);
  auto* files = dynamic_cast<wxFileDropTarget*>(target);
  ASSERT_NE(files, nullptr);
  wxArrayString two;
  two.Add(ssd);
  two.Add(ssd);
  EXPECT_FALSE(files->OnDropFiles(10, 10, two));
  EXPECT_EQ(bbcDisc::GetStatus(0), 0);
  wxArrayString one;
  one.Add(ssd);
  EXPECT_TRUE(files->OnDropFiles(10, 10, one));
  EXPECT_EQ(bbcDisc::GetStatus(0), 1);
  EXPECT_EQ(Title(0), ssd);
}

// A FIFO named as a disc is refused at once on every way in (the command
// line, a recent disc, a drop on the picture or on a drive field): the open
// never waits for a writer, and the window goes on.
TEST_F(MainFrame, AFifoNamedAsADiscIsRefusedAtOnceOnEveryWayIn) {
  const fs::path fifo = dir / "fifo.ssd";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const wxString path = fifo.string();
  const std::vector<wxString> refused{"Failed to load \"" + path + "\"\n(not a regular file)\n"};
  Start(Ini("[Discs]\nRecent0=" + fifo.string() + "\n"), {"-mount1", path});
  EXPECT_EQ(log->Texts(wxLOG_Error), refused) << "-mount1";
  log->Clear();
  Command(zmID_RECENT_FIRST);
  EXPECT_EQ(log->Texts(wxLOG_Error), refused) << "recent disc";
  log->Clear();
  auto* picture = dynamic_cast<wxFileDropTarget*>(Display()->GetDropTarget());
  ASSERT_NE(picture, nullptr);
  picture->OnDropFiles(10, 10, wxArrayString(1, path));
  vornUiTest::Pump(20);
  EXPECT_EQ(log->Texts(wxLOG_Error), refused) << "dropped on the picture";
  log->Clear();
  zmStatusBar* bar = frame->GetStatusBarWindow();
  vornUiTest::PumpUntil([&] { return bar->DriveRect(1).width > 0; });
  const wxRect field = bar->DriveRect(1);
  static_cast<zmDiscDropTarget*>(bar->GetDropTarget())->OnDropFiles(field.x + 5, field.y + 5, wxArrayString(1, path));
  vornUiTest::Pump(20);
  EXPECT_EQ(log->Texts(wxLOG_Error), refused) << "dropped on drive 1";
  for (int d = 0; d < 4; ++d) EXPECT_EQ(bbcDisc::GetStatus(d), 0) << d;
}

// The drive field marks a changed disc; at the close the question offers
// Save, which writes the file before the program ends.
TEST_F(MainFrame, AChangedDiscIsMarkedAndSavedAtTheCloseWhenAsked) {
  Start(Ini());
  const wxString ssd = MakeDisc("game.ssd", 40 * 10 * 256);
  dialogs->discs = {ssd};
  Command(2024);
  ASSERT_TRUE(bbcDisc::WriteByte(0, 0, 0, 0, 0, bbcDensityAny, 0x11));
  vornUiTest::Pump(300);
  Idle(2);
  EXPECT_EQ(frame->GetStatusBarWindow()->GetStatusText(3), "0: idle *");

  dialogs->saveAnswers = {zmUserDialogs::SaveAnswer::Cancel};
  EXPECT_FALSE(frame->Close(false));
  EXPECT_EQ(bbcDisc::GetStatus(0), 2);
  dialogs->saveAnswers = {zmUserDialogs::SaveAnswer::Save};
  EXPECT_TRUE(frame->Close(false));
  frame = nullptr;
  Idle(1);
  EXPECT_EQ(vornTest::ReadText(ssd.ToStdString())[0], '\x11');
}

}  // namespace

namespace {

// A mouse stick: the pointer at the picture's bottom left with the left
// button down is joystick 0 full left and down with its fire button
// pressed, as ADVAL in BASIC reads it.
TEST_F(MainFrame, AMouseJoystickReachesAdvalInBasic) {
  const fs::path roms = fs::absolute(vornTest::RomsDir());
  if (!fs::exists(roms / "os12.rom") || !fs::exists(roms / "basic2.rom"))
    GTEST_SKIP() << "os12.rom and basic2.rom not found in " << roms << " (set VORN_ROMS)";
  Start("[Roms]\nOs=" + (roms / "os12.rom").string() + "\n15=" + (roms / "basic2.rom").string() +
        "\n[Video]\nFrameSkip=1\nFullScreenScanlinesMode=single\nWindowedScanlinesMode=single\n"
        "[Misc]\nLimitSpeed=0\n[Keyboard]\nSelectedKeymap=default\n[Joystick]\nStick0=mouse\nStick1=none\n");
  EXPECT_EQ(frame->GetConfig().joystick.sources[0], zmStickSource::Mouse);
  Idle(40);
  const wxSize size = Display()->GetClientSize();
  wxMouseEvent down(wxEVT_LEFT_DOWN);
  down.SetEventObject(Display());
  down.SetPosition(wxPoint(0, size.y - 1));
  down.SetLeftDown(true);
  Display()->GetEventHandler()->ProcessEvent(down);
  Idle(5);
  ASSERT_TRUE(wxTheClipboard->Open());
  wxTheClipboard->SetData(new wxTextDataObject("?&70=ADVAL(1) DIV 256:?&71=ADVAL(2) DIV 256:?&72=ADVAL(0) AND 3\n"));
  wxTheClipboard->Close();
  Command(zmID_PASTE);
  for (int i = 0; i < 400 && frame->IsPasting(); ++i) Idle(1);
  Idle(10);
  EXPECT_EQ(bbcRam[0x70], 0xFF);
  EXPECT_EQ(bbcRam[0x71], 0x00);
  EXPECT_EQ(bbcRam[0x72], 1);
}

}  // namespace
