// "Configure Sound" on a display: the shown entries, the enabled-state rule,
// what OK and Cancel hand back, and the placement.
#include "dialogs/zmSoundDialog.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/stattext.h>

#include "dialogTestSupport.h"

namespace {

using vornDialogTest::Click;
using vornDialogTest::RunModal;
using vornDialogTest::Toggle;

class SoundDialogTest : public ::testing::Test {
 protected:
  void SetUp() override { VORN_REQUIRE_DISPLAY(); }

  static zmSoundConfig Sound() {
    zmSoundConfig sound;
    sound.enabled = true;
    sound.stereo = false;
    sound.bits = 16;
    sound.hz = 44100;
    sound.lenFrames = 7;
    sound.volume = 42;
    sound.dialogRect = {120, 90, 300, 200};
    return sound;
  }

  // Every control but the buttons, below the dialog.
  static std::vector<wxWindow*> Controls(wxWindow* parent) {
    std::vector<wxWindow*> found;
    for (wxWindow* child : parent->GetChildren()) {
      if (!wxDynamicCast(child, wxButton)) found.push_back(child);
      for (wxWindow* inner : Controls(child)) found.push_back(inner);
    }
    return found;
  }
};

TEST_F(SoundDialogTest, ListsShowTheNearestOfferedValueAndOkStoresIt) {
  struct Case {
    int32_t bits, hz;
    wxString shownBits, shownHz;
  };
  const Case cases[] = {{12, 30000, "8", "22050"}, {16, 44000, "16", "44100"}, {0, 1000000, "8", "48000"}};
  for (const Case& c : cases) {
    zmSoundConfig sound = Sound();
    sound.bits = c.bits;
    sound.hz = c.hz;
    zmSoundDialog dialog(nullptr, sound);
    EXPECT_EQ(dialog.BitsList()->GetStringSelection(), c.shownBits);
    EXPECT_EQ(dialog.RateList()->GetStringSelection(), c.shownHz);
    Click(dialog.FindWindow(wxID_OK));
    EXPECT_EQ(dialog.GetReturnCode(), wxID_OK);
    long bits = 0, hz = 0;
    c.shownBits.ToLong(&bits);
    c.shownHz.ToLong(&hz);
    EXPECT_EQ(dialog.GetSoundConfig().bits, bits);
    EXPECT_EQ(dialog.GetSoundConfig().hz, hz);
  }
}

TEST_F(SoundDialogTest, OkTakesTheBoxesAndTheChosenEntriesAndKeepsTheRest) {
  zmSoundDialog dialog(nullptr, Sound());
  Toggle(dialog.StereoBox());
  auto* noiseLeft = static_cast<wxCheckBox*>(nullptr);
  for (wxWindow* control : Controls(&dialog)) {
    auto* box = wxDynamicCast(control, wxCheckBox);
    if (box && box->GetLabel() == "Left") noiseLeft = box;  // the last Left box is the noise channel's
  }
  ASSERT_NE(noiseLeft, nullptr);
  noiseLeft->SetValue(false);
  dialog.RateList()->SetSelection(0);
  dialog.BitsList()->SetSelection(0);
  Click(dialog.FindWindow(wxID_OK));

  const zmSoundConfig& result = dialog.GetSoundConfig();
  EXPECT_TRUE(result.enabled);
  EXPECT_TRUE(result.stereo);
  EXPECT_EQ(result.hz, 8000);
  EXPECT_EQ(result.bits, 8);
  EXPECT_EQ(result.left, (std::array<bool, 4>{true, true, true, false}));
  EXPECT_EQ(result.right, (std::array<bool, 4>{true, true, true, true}));
  EXPECT_EQ(result.lenFrames, 7);
  EXPECT_EQ(result.volume, 42);
  EXPECT_EQ(result.dialogRect, (zmRect{dialog.GetPosition().x, dialog.GetPosition().y, dialog.GetSize().x,
                                       dialog.GetSize().y}));
}

TEST_F(SoundDialogTest, UntickingEnabledGreysEverythingButTheButtons) {
  zmSoundConfig sound = Sound();
  sound.enabled = false;
  zmSoundDialog dialog(nullptr, sound);
  const std::vector<wxWindow*> controls = Controls(&dialog);
  // The "Sound" frame holds the Enabled box, so it stays usable with it.
  wxWindow* soundFrame = dialog.EnabledBox()->GetParent();
  for (wxWindow* control : controls) {
    if (control != dialog.EnabledBox() && control != soundFrame) {
      EXPECT_FALSE(control->IsEnabled()) << control->GetLabel();
    }
  }
  EXPECT_TRUE(dialog.EnabledBox()->IsEnabled());
  EXPECT_TRUE(dialog.FindWindow(wxID_OK)->IsEnabled());
  EXPECT_TRUE(dialog.FindWindow(wxID_CANCEL)->IsEnabled());

  Toggle(dialog.EnabledBox());  // stereo stays off: Left and Right come back all the same
  for (wxWindow* control : controls) EXPECT_TRUE(control->IsEnabled()) << control->GetLabel();
  EXPECT_FALSE(dialog.StereoBox()->GetValue());

  Toggle(dialog.StereoBox());  // stereo itself enables nothing
  for (wxWindow* control : controls) EXPECT_TRUE(control->IsEnabled()) << control->GetLabel();
}

TEST_F(SoundDialogTest, CancelEndsTheModalRunAndKeepsTheStoredPosition) {
  zmSoundConfig sound = Sound();
  zmSoundDialog dialog(nullptr, sound);
  const int result = RunModal(dialog, [&] {
    Toggle(dialog.EnabledBox());
    dialog.Move(300, 250);
    Click(dialog.FindWindow(wxID_CANCEL));
  });
  EXPECT_EQ(result, wxID_CANCEL);
  EXPECT_EQ(dialog.GetSoundConfig().dialogRect, sound.dialogRect);
}

TEST_F(SoundDialogTest, OkEndsTheModalRunWithOk) {
  zmSoundDialog dialog(nullptr, Sound());
  EXPECT_EQ(RunModal(dialog, [&] { Click(dialog.FindWindow(wxID_OK)); }), wxID_OK);
  EXPECT_EQ(dialog.GetSoundConfig().hz, 44100);
}

TEST_F(SoundDialogTest, IsPlacedAtTheStoredCornerAndCentredWithoutOne) {
  zmSoundDialog placed(nullptr, Sound());
  EXPECT_EQ(placed.GetPosition(), wxPoint(120, 90));
  EXPECT_NE(placed.GetSize(), wxSize(300, 200));  // the layout decides the size

  zmSoundConfig unset = Sound();
  unset.dialogRect = zmRect{};
  zmSoundDialog centred(nullptr, unset);
  EXPECT_NE(centred.GetPosition(), wxPoint(-1, -1));
  EXPECT_GT(centred.GetPosition().x, 0);

  zmSoundConfig offScreen = Sound();
  offScreen.dialogRect = {20000, 20000, 300, 200};  // a display that is gone
  zmSoundDialog rescued(nullptr, offScreen);
  EXPECT_LT(rescued.GetPosition().x, 20000);
}

}  // namespace
