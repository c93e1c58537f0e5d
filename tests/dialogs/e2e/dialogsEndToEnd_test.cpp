// The dialogs in the desktop program, end to end with the real ROMs: the
// Hardware dialog's interface and filing system ROM boot that filing system,
// and a game chosen in Quickstart boots from its disc. The main frame runs in
// this process; each dialog is driven from inside its modal loop.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/evtloop.h>
#include <wx/listctrl.h>
#include <wx/log.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "dialogs/zmHardwareDialog.h"
#include "dialogs/zmQuickstartDialog.h"
#include "dialogs/zmRomFolderDialog.h"
#include "dialogs/zmRomsDialog.h"
#include "frontend/zmCommandIds.h"
#include "frontend/zmMainFrame.h"
#include "machine/bbcDisc.h"
#include "machine/bbcMemory.h"
#include "testSupport.h"
#include "tools/dfsDisc.h"
#include "dialogs/gui/dialogTestSupport.h"

namespace {

namespace fs = std::filesystem;
using vornDialogTest::Click;
using vornTest::ScratchDir;

// The teletext screen as text, one line per row, blanks trimmed.
std::string ScreenText() {
  std::string text;
  for (int row = 0; row < 25; ++row) {
    std::string line;
    for (int col = 0; col < 40; ++col) line += char(bbcMainRam[0x7C00 + row * 40 + col] & 0x7F);
    text += line.substr(0, line.find_last_not_of(' ') + 1) + "\n";
  }
  return text;
}

// Lets the frame's idle handler run the machine until `done` or the timeout.
bool RunUntil(const std::function<bool()>& done, int milliseconds) {
  wxEventLoop loop;
  wxTimer timer;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  bool reached = false;
  timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    reached = done();
    if (reached || std::chrono::steady_clock::now() > end) loop.Exit();
  });
  timer.Start(20);
  loop.Run();
  return reached;
}

// Finds the open modal dialog of type T, for a script running in its loop.
template <typename T>
T* OpenDialog() {
  for (wxWindow* window : wxTopLevelWindows) {
    auto* dialog = dynamic_cast<T*>(window);
    if (dialog && dialog->IsModal()) return dialog;
  }
  return nullptr;
}

class DialogsEndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VORN_REQUIRE_DISPLAY();
    // Messages go to standard error, not into message boxes no one closes.
    delete wxLog::SetActiveTarget(new wxLogStderr);
    for (const char* rom : {"os12.rom", "basic2.rom", "dfs226.rom", "chal103.rom"})
      if (!fs::exists(Rom(rom))) GTEST_SKIP() << "ROM image " << rom << " not found in " << vornTest::RomsDir();
  }

  // A test that skipped before the toolkit started has nothing to close
  // and no application to pump events through.
  void TearDown() override {
    if (!frame_) return;
    frame_->Close(true);
    vornHostTest::Pump(100);
  }

  static std::string Rom(const char* name) { return fs::absolute(vornTest::RomsDir() / name).lexically_normal().string(); }

  // Starts the program on an INI file: BASIC in slot 15, slot 14 for the
  // filing system, and the interface given.
  void Start(const std::string& discInterface, const std::string& gameDir = "", bool fsSlot = true) {
    const fs::path ini = dir_.Path() / "vorn.ini";
    std::ofstream(ini) << "[Roms]\nOs=" << Rom("os12.rom") << "\n15=" << Rom("basic2.rom") << "\n14="
                       << (discInterface == "acorn1770" ? Rom("dfs226.rom") : "") << (fsSlot ? "\nFsSlot=14" : "")
                       << "\nfs_rom_acorn1770="
                       << Rom("dfs226.rom") << "\nfs_rom_chal256=" << Rom("chal103.rom")
                       << "\n[Misc]\nLimitSpeed=0\nDiscInterface=" << discInterface << "\n[Sound]\nEnabled=0\n"
                       << "[Video]\nFrameSkip=1\nFullScreenScanlinesMode=single\nWindowedScanlinesMode=single\n"
                       << (gameDir.empty() ? "" : "[Quickstart/Dirs]\n0=" + gameDir + "/\n");
    wxArrayString arguments;
    arguments.Add("-inifile");
    arguments.Add(wxString(ini.string()));
    frame_ = new zmMainFrame(arguments);
    ASSERT_TRUE(frame_->IsOk());
  }

  // Starts the program as for the first time: no INI file, so the "ROM
  // images needed" dialog comes up before the main window, and `script`
  // drives it.
  void StartFirstTime(const std::function<void()>& script) {
    wxTheApp->CallAfter(script);
    wxArrayString arguments;
    arguments.Add("-inifile");
    arguments.Add(wxString((dir_.Path() / "vorn.ini").string()));
    frame_ = new zmMainFrame(arguments);
    ASSERT_TRUE(frame_->IsOk());
    frame_->Show();
  }

  // Runs a menu command whose modal dialog `script` drives.
  void Command(int id, const std::function<void()>& script) {
    wxTheApp->CallAfter(script);
    wxCommandEvent command(wxEVT_MENU, id);
    frame_->GetEventHandler()->ProcessEvent(command);
  }

  static bool ShowsPrompt() { return ScreenText().find("\n>") != std::string::npos; }
  void BootTheChallengerFromTheHardwareDialog(bool fsSlot);

  ScratchDir dir_;
  zmMainFrame* frame_ = nullptr;
};

// With and without a filing system slot chosen in the ROMs dialog.
TEST_F(DialogsEndToEndTest, HardwareDialogInterfaceAndRomBootThatFilingSystem) {
  for (const bool fsSlot : {true, false}) {
    SCOPED_TRACE(fsSlot ? "FsSlot=14" : "no FsSlot");
    if (frame_) frame_->Close(true);
    vornHostTest::Pump(100);
    BootTheChallengerFromTheHardwareDialog(fsSlot);
  }
}

void DialogsEndToEndTest::BootTheChallengerFromTheHardwareDialog(bool fsSlot) {
  Start("none", "", fsSlot);
  ASSERT_TRUE(RunUntil(ShowsPrompt, 10000)) << ScreenText();
  EXPECT_EQ(ScreenText().find("DFS"), std::string::npos) << ScreenText();

  bool driven = false;
  wxString inUse, problem;
  Command(zmID_HARDWARE_DIALOG, [&] {
    auto* dialog = OpenDialog<zmHardwareDialog>();
    if (!dialog) return;
    for (const zmHardwareDialog::Row& row : dialog->GetRows()) {
      if (row.choice.identifier != "chal256") continue;
      vornDialogTest::Choose(row.radio);
      driven = true;
    }
    inUse = dialog->GetRomInUseText();
    problem = dialog->GetRomProblemText();
    Click(dialog->FindWindow(wxID_OK));
  });
  ASSERT_TRUE(driven) << "the Hardware dialog did not open";
  EXPECT_EQ(inUse, "Slot 14 will hold " + Rom("chal103.rom"));
  EXPECT_EQ(problem, "");
  EXPECT_EQ(frame_->GetConfig().roms.fsSlot, 14);
  std::memset(bbcMainRam + 0x7C00, ' ', 1000);
  EXPECT_TRUE(RunUntil([] { return ScreenText().find("OPUS CHALLENGER 256K") != std::string::npos && ShowsPrompt(); },
                       10000))
      << ScreenText();
}

// A DFS put into a slot in the ROMs dialog with no disc interface chosen
// gets its interface, so that it boots instead of staying silent.
TEST_F(DialogsEndToEndTest, ADfsSetInTheRomsDialogBootsWithItsInterface) {
  Start("none", "", false);
  ASSERT_TRUE(RunUntil(ShowsPrompt, 10000)) << ScreenText();
  bool driven = false;
  Command(zmID_ROMS_DIALOG, [&] {
    auto* dialog = OpenDialog<zmRomsDialog>();
    if (!dialog) return;
    dialog->GetRow(14).path->SetValue(Rom("dfs226.rom"));
    driven = true;
    Click(dialog->FindWindow(zmRomsDialog::ApplyAndReset));
  });
  ASSERT_TRUE(driven) << "the ROMs dialog did not open";
  EXPECT_EQ(frame_->GetConfig().misc.discInterface, "acorn1770");
  std::memset(bbcMainRam + 0x7C00, ' ', 1000);
  EXPECT_TRUE(RunUntil([] { return ScreenText().find("Acorn 1770 DFS") != std::string::npos && ShowsPrompt(); },
                       10000))
      << ScreenText();
}

// The folder holds more than the model B needs (DNFS, the Challenger, the
// Master's set): the set chosen from it boots BASIC over the 1770 DFS, and
// the INI file written at the close names the files where they are.
TEST_F(DialogsEndToEndTest, AFirstStartWithTheRomFolderBootsBasicAndTheDfs) {
  bool offered = false;
  StartFirstTime([&] {
    auto* dialog = OpenDialog<zmRomFolderDialog>();
    if (!dialog) return;
    // The folder as it is given, which may hold "..".
    dialog->ScanFolder(wxString(vornTest::RomsDir().string()));
    offered = dialog->GetUseButton()->IsEnabled();
    Click(dialog->GetUseButton());
  });
  ASSERT_TRUE(offered) << "the ROM folder dialog did not open or offered nothing to use";
  EXPECT_TRUE(RunUntil([] { return ScreenText().find("Acorn 1770 DFS") != std::string::npos && ShowsPrompt(); },
                       10000))
      << ScreenText();
  EXPECT_NE(ScreenText().find("BBC Computer 32K"), std::string::npos) << ScreenText();
  EXPECT_EQ(frame_->GetConfig().misc.discInterface, "acorn1770");

  frame_->Close(true);
  frame_ = nullptr;
  vornHostTest::Pump(100);
  std::ifstream in(dir_.Path() / "vorn.ini");
  const std::string ini((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Each file by its absolute path, without "." or "..".
  EXPECT_NE(ini.find("\nOs=" + Rom("os12.rom") + "\n"), std::string::npos) << ini;
  EXPECT_NE(ini.find("\n14=" + Rom("dfs226.rom") + "\n"), std::string::npos) << ini;
  EXPECT_NE(ini.find("\nfs_rom_chal256=" + Rom("chal103.rom") + "\n"), std::string::npos) << ini;
}

TEST_F(DialogsEndToEndTest, QuickstartBootsTheChosenGameWithBothSides) {
  ScratchDir games;
  auto disc = [](const std::string& title, const std::string& boot) {
    vornTest::DfsFile file{"!BOOT", 0, 0, std::vector<uint8_t>(boot.begin(), boot.end())};
    return vornTest::BuildDfsDisc(title, {file}, 3);
  };
  const std::vector<uint8_t> sideA = disc("SIDEA", "PRINT \"QUICKSTART OK\"\r");
  const std::vector<uint8_t> sideB = disc("SIDEB", "PRINT \"WRONG SIDE\"\r");
  const std::vector<uint8_t> other = disc("OTHER", "PRINT \"WRONG GAME\"\r");
  auto write = [&](const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream(games.Path() / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                               std::streamsize(bytes.size()));
  };
  write("Game_a.ssd", sideA);
  write("Game_b.ssd", sideB);
  fs::create_directories(games.Path() / "more");
  write("more/Another.ssd", other);

  Start("acorn1770", games.Path().string());
  ASSERT_TRUE(RunUntil(ShowsPrompt, 10000)) << ScreenText();
  bool chosen = false;
  Command(zmID_QUICKSTART, [&] {
    auto* dialog = OpenDialog<zmQuickstartDialog>();
    if (!dialog) return;
    wxListCtrl* list = dialog->GetList();
    const long item = list->FindItem(-1, "Game_a (DS)");
    if (item >= 0) {
      list->SetItemState(item, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
      chosen = true;
    }
    Click(dialog->FindWindow(wxID_OK));
  });
  ASSERT_TRUE(chosen) << "the game was not listed";
  EXPECT_TRUE(RunUntil([] { return ScreenText().find("QUICKSTART OK") != std::string::npos; }, 10000))
      << ScreenText();
  EXPECT_EQ(ScreenText().find("WRONG"), std::string::npos) << ScreenText();
  // The second side is in drive 2, the first drive's other side.
  std::string title;
  for (int i = 0; i < 5; ++i) {
    uint8_t c = 0;
    EXPECT_TRUE(bbcDisc::ReadByte(0, 1, 0, 0, i, bbcDensityAny, c));
    title += char(c);
  }
  EXPECT_EQ(title, "SIDEB");
}

}  // namespace
