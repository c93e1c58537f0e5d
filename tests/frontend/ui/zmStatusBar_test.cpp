// The status bar: field widths, the speed, size and drive texts, the volume
// slider's event, showing and hiding in the frame's sizer, and the drop
// target on the drive fields.
#include "frontend/zmStatusBar.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/slider.h>

#include "frontend/zmDiscDropTarget.h"
#include "machine/bbcDisc.h"
#include "uiTestSupport.h"

namespace {

// Fields as wide as they need; room to spare goes to the drives, the field
// that may go goes first, and a bar too narrow for all shares by need.
TEST(StatusFieldWidths, FieldsTakeWhatTheyNeedAndTheDrivesTheRest) {
  const std::array<int, 8> needs = {60, 50, 60, 40, 40, 40, 40, 70};  // 400 in all
  const struct {
    int width;
    unsigned droppable;
    std::array<int, 8> widths;
  } cases[] = {
      {500, 0, {60, 50, 60, 65, 65, 65, 65, 70}},
      {403, 0, {60, 50, 60, 40, 40, 40, 43, 70}},
      {400, 2, {60, 50, 60, 40, 40, 40, 40, 70}},  // it fits: nothing goes
      {360, 2, {60, 0, 60, 42, 42, 42, 44, 70}},
      {361, 2, {60, 0, 60, 42, 42, 42, 45, 70}},
      {360, 0, {54, 45, 54, 36, 36, 36, 36, 63}},
      {300, 2, {51, 0, 51, 34, 34, 34, 34, 62}},  // still too narrow without it
      {0, 2, {0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) EXPECT_EQ(zmStatusFieldWidths(c.width, needs, c.droppable), c.widths) << c.width;
}

TEST(SizeFieldText, ANoteThenTheRecordingThenNoSoundThenTheSize) {
  EXPECT_EQ(zmSizeFieldText("State saved", true, true, 640, 544), "State saved");
  EXPECT_EQ(zmSizeFieldText("", true, false, 640, 544), "Sound rec");
  EXPECT_EQ(zmSizeFieldText("", true, true, 640, 544), "No sound, rec");
  EXPECT_EQ(zmSizeFieldText("", false, true, 640, 544), "No sound");
  EXPECT_EQ(zmSizeFieldText("", false, false, 640, 544), "640x544");
}

TEST(DriveFieldText, OnlyTheActiveDriveShowsItsActivity) {
  const struct {
    int activity, drive;
    const char* texts[4];
  } cases[] = {
      {1, 1, {"0: idle", "1: read T5 S3", "2: idle", "3: idle"}},
      {2, 3, {"0: idle", "1: idle", "2: idle", "3: write T5 S3"}},
      {3, 0, {"0: active T5 S3", "1: idle", "2: idle", "3: idle"}},
      {9, 2, {"0: idle", "1: idle", "2: unknown T5 S3", "3: idle"}},
      {0, 1, {"0: idle", "1: idle", "2: idle", "3: idle"}},
  };
  for (const auto& c : cases)
    for (int field = 0; field < 4; ++field)
      EXPECT_EQ(zmDriveFieldText(field, c.activity, c.drive, 5, 3), c.texts[field]) << c.activity << " " << field;
}

TEST(DriveFieldShortText, AnIdleDriveShowsItsNumberAndMarkTheActiveOneAll) {
  EXPECT_EQ(zmDriveFieldShortText(0, 1, 1, 5, 3, false), "0");
  EXPECT_EQ(zmDriveFieldShortText(2, 1, 1, 5, 3, true), "2 *");
  EXPECT_EQ(zmDriveFieldShortText(1, 1, 1, 5, 3, true), "1: read T5 S3 *");
  EXPECT_EQ(zmDriveFieldShortText(1, 0, 1, 5, 3, false), "1");
}

// A frame with the status bar below a filler window, as the main frame has
// it, catching the events the bar sends.
class StatusBarWindow : public ::testing::Test {
 protected:
  void SetUp() override { Build(900); }
  void Build(int width) {
    VORN_REQUIRE_DISPLAY();
    for (int d = 0; d < 4; ++d) bbcDisc::Unload(d);
    frame = new wxFrame(nullptr, wxID_ANY, "status bar test", wxDefaultPosition, wxSize(width, 300));
    filler = new wxWindow(frame, wxID_ANY);
    sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(filler, 1, wxEXPAND, 0);
    frame->SetSizer(sizer);
    bar = new zmStatusBar(frame);
    frame->Bind(zmEVT_VOLUME_CHANGED, [this](wxCommandEvent& e) { volumes.push_back({e.GetId(), e.GetInt()}); });
    frame->Bind(zmEVT_DISC_DROPPED, [this](wxCommandEvent& e) {
      drops.push_back({e.GetId(), e.GetInt(), e.GetString()});
    });
    bar->Place(*sizer, true, true, 40);
    frame->Show();
    frame->SetClientSize(width, 300);
    vornUiTest::PumpUntil([&] { return bar->GetSize().GetWidth() == width && bar->DriveRect(3).width > 0; });
  }
  void TearDown() override {
    if (frame) frame->Destroy();
    if (wxTheApp) vornUiTest::Pump(10);
    for (int d = 0; d < 4; ++d) bbcDisc::Unload(d);
  }
  zmDiscDropTarget& Target() { return *static_cast<zmDiscDropTarget*>(bar->GetDropTarget()); }
  static wxPoint Centre(const wxRect& rect) { return {rect.x + rect.width / 2, rect.y + rect.height / 2}; }
  wxRect Field(int i) {
    wxRect rect;
    EXPECT_TRUE(bar->GetFieldRect(i, rect));
    return rect;
  }

  struct Volume {
    int id, value;
  };
  struct Drop {
    int id, drive;
    wxString file;
  };
  wxFrame* frame = nullptr;
  wxWindow* filler = nullptr;
  wxBoxSizer* sizer = nullptr;
  zmStatusBar* bar = nullptr;
  std::vector<Volume> volumes;
  std::vector<Drop> drops;
};

// The fields fill the bar left to right, the four drives sharing what the
// texts leave; the slider sits in field 2.
TEST_F(StatusBarWindow, TheFieldsFillTheBarAndTheDrivesShareTheRoomLeft) {
  ASSERT_EQ(bar->GetSize().GetWidth(), 900);
  ASSERT_EQ(bar->GetFieldsCount(), 8);
  int total = 0;
  for (int i = 0; i < 8; ++i) total += bar->GetStatusWidth(i);
  EXPECT_EQ(total, 900);
  for (int d = 1; d < 3; ++d) EXPECT_EQ(bar->GetStatusWidth(3 + d), bar->GetStatusWidth(3)) << d;
  EXPECT_GT(bar->GetStatusWidth(3), bar->GetStatusWidth(0));
  EXPECT_EQ(bar->GetStatusWidth(2), zmStatusBar::kSliderWidth);
  EXPECT_EQ(bar->GetId(), 1);
  EXPECT_EQ(bar->GetWindowStyleFlag() & wxSTB_SIZEGRIP, 0);
  // The drive rectangles are the fields' own, left to right.
  for (int d = 0; d < 4; ++d) EXPECT_EQ(bar->DriveRect(d), Field(3 + d)) << d;
  EXPECT_LT(bar->DriveRect(0).GetRight(), bar->DriveRect(1).GetLeft());
  const wxRect slider = bar->VolumeSlider()->GetRect();
  EXPECT_TRUE(Field(2).Contains(Centre(slider)));
}

// At the default window's 640 pixels every text the bar shows is whole:
// its extent and the toolkit's 2-pixel margins on either side fit in its
// field. Only the display size may be left out, with nothing shown, and
// idle drives may show only their numbers.
class StatusBarAt640 : public StatusBarWindow {
 protected:
  void SetUp() override { Build(640); }
  void ExpectEveryTextFits(const char* what) {
    SCOPED_TRACE(what);
    ASSERT_EQ(bar->GetSize().GetWidth(), 640);
    for (int i = 0; i < 8; ++i) {
      const wxRect rect = Field(i);
      EXPECT_LE(rect.GetRight(), 640) << i;
      if (i == zmStatusSliderField) {
        EXPECT_TRUE(rect.Contains(Centre(bar->VolumeSlider()->GetRect())));
        continue;
      }
      const wxString shown = bar->GetStatusText(i);
      if (shown.empty()) {
        EXPECT_EQ(i, zmStatusSizeField) << "field " << i << " left out: " << bar->FieldText(i);
        EXPECT_EQ(bar->FieldText(i), "640x544");
        continue;
      }
      // An idle drive may show only its number, keeping its mark.
      if (i >= 3 && i <= 6 && shown != bar->FieldText(i)) {
        EXPECT_TRUE(bar->FieldText(i).StartsWith(shown.Left(1) + ": idle")) << bar->FieldText(i);
        EXPECT_EQ(shown.EndsWith(" *"), bar->FieldText(i).EndsWith(" *")) << shown;
      } else {
        EXPECT_EQ(shown, bar->FieldText(i));
      }
      EXPECT_LE(bar->GetTextExtent(shown).GetWidth() + 4, rect.width) << shown << " in field " << i;
    }
  }
};

TEST_F(StatusBarAt640, EveryTextFitsItsField) {
  bar->SetSpeed(2.0f, false, false);
  bar->SetDisplaySize(640, 544);
  bar->SetDriveStatus(0, 0, 0, 0, 0);
  bar->SetTapeStatus("No tape");
  ExpectEveryTextFits("a machine at rest");
  EXPECT_EQ(bar->GetStatusText(1), "640x544") << "room for the display size at rest";

  bar->SetSpeed(123.45f, false, true);
  bar->SetDriveStatus(2, 1, 79, 15, 0b1111);
  bar->SetTapeStatus("Tape 59:59 rec *");
  bar->SetDisplaySize(640, 544);
  ExpectEveryTextFits("the longest texts with the display size");

  bar->SetNoSound(true);
  bar->SetSoundRecording(true);
  bar->SetDisplaySize(640, 544);
  EXPECT_EQ(bar->FieldText(1), "No sound, rec");
  ExpectEveryTextFits("the longest texts, no sound and a recording");

  bar->ShowNote("State not loaded");
  bar->SetSpeed(0.0f, true, false);
  ExpectEveryTextFits("a note while paused");
}

TEST_F(StatusBarWindow, SettersWriteTheirFields) {
  bar->SetSpeed(2.0049f);
  bar->SetDisplaySize(640, 544);
  bar->SetDriveStatus(1, 1, 5, 3);
  bar->SetTapeStatus("Tape 00:12 >");
  const char* expected[8] = {"2.00MHz", "640x544", "", "0: idle", "1: read T5 S3", "2: idle", "3: idle", "Tape 00:12 >"};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(bar->GetStatusText(i), expected[i]) << i;
  bar->SetDriveStatus(0, 1, 5, 3);
  EXPECT_EQ(bar->GetStatusText(4), "1: idle");
}

TEST(SpeedFieldText, PausedReplacesTheSpeedAndFastForwardIsMarked) {
  EXPECT_EQ(zmSpeedFieldText(2.0f, false, false), "2.00MHz");
  EXPECT_EQ(zmSpeedFieldText(41.5f, false, true), "41.50MHz >>");
  EXPECT_EQ(zmSpeedFieldText(0.0f, true, false), "Paused");
  EXPECT_EQ(zmSpeedFieldText(0.0f, true, true), "Paused");
}

TEST_F(StatusBarWindow, NoSoundTakesTheSizeFieldAndChangedDiscsAreMarked) {
  bar->SetNoSound(true);
  bar->SetDisplaySize(640, 544);
  EXPECT_EQ(bar->GetStatusText(1), "No sound");
  bar->SetNoSound(false);
  bar->SetDisplaySize(640, 544);
  EXPECT_EQ(bar->GetStatusText(1), "640x544");
  bar->SetDriveStatus(1, 1, 5, 3, 0b1010);
  const char* expected[4] = {"0: idle", "1: read T5 S3 *", "2: idle", "3: idle *"};
  for (int d = 0; d < 4; ++d) EXPECT_EQ(bar->GetStatusText(3 + d), expected[d]) << d;
}

TEST_F(StatusBarWindow, EveryScrollEventOfTheSliderSendsTheVolume) {
  const wxEventType types[] = {wxEVT_SCROLL_TOP,      wxEVT_SCROLL_BOTTOM,     wxEVT_SCROLL_LINEUP,
                               wxEVT_SCROLL_LINEDOWN, wxEVT_SCROLL_PAGEUP,     wxEVT_SCROLL_PAGEDOWN,
                               wxEVT_SCROLL_THUMBTRACK, wxEVT_SCROLL_THUMBRELEASE, wxEVT_SCROLL_CHANGED};
  wxSlider* slider = bar->VolumeSlider();
  int value = 10;
  for (wxEventType type : types) {
    slider->SetValue(value);
    wxScrollEvent scroll(type, slider->GetId(), value, wxHORIZONTAL);
    scroll.SetEventObject(slider);
    slider->GetEventHandler()->ProcessEvent(scroll);
    ASSERT_FALSE(volumes.empty());
    EXPECT_EQ(volumes.back().id, 1);
    EXPECT_EQ(volumes.back().value, value);
    value += 7;
  }
  EXPECT_EQ(volumes.size(), std::size(types));
}

TEST_F(StatusBarWindow, PlaceShowsOrHidesTheBarBelowTheDisplay) {
  wxSlider* slider = bar->VolumeSlider();
  EXPECT_TRUE(bar->IsShown());
  EXPECT_TRUE(slider->IsEnabled());
  EXPECT_EQ(slider->GetValue(), 40);
  ASSERT_EQ(sizer->GetItemCount(), 2u);
  EXPECT_EQ(sizer->GetItem(size_t(1))->GetWindow(), bar);
  EXPECT_EQ(sizer->GetItem(size_t(1))->GetProportion(), 0);

  bar->Place(*sizer, false, true, 40);
  EXPECT_FALSE(bar->IsShown());
  EXPECT_EQ(sizer->GetItemCount(), 1u);
  vornUiTest::PumpUntil([this] { return filler->GetSize().GetHeight() == 300; });
  EXPECT_EQ(filler->GetSize().GetHeight(), 300);

  bar->Place(*sizer, true, false, 75);
  EXPECT_TRUE(bar->IsShown());
  EXPECT_FALSE(slider->IsEnabled());
  EXPECT_EQ(slider->GetValue(), 75);
  EXPECT_EQ(sizer->GetItemCount(), 2u);
}

TEST_F(StatusBarWindow, DrivesTakeDropsOnTheirOwnFieldsOnly) {
  for (int d = 0; d < 4; ++d) {
    const wxPoint p = Centre(bar->DriveRect(d));
    EXPECT_EQ(Target().DriveAt(p.x, p.y), d);
    EXPECT_EQ(Target().OnDragOver(p.x, p.y, wxDragMove), wxDragCopy) << d;
  }
  for (int field = 0; field < 3; ++field) {
    const wxPoint p = Centre(Field(field));
    EXPECT_EQ(Target().DriveAt(p.x, p.y), -1);
    EXPECT_EQ(Target().OnDragOver(p.x, p.y, wxDragCopy), wxDragNone) << field;
  }
  EXPECT_EQ(Target().OnDragOver(-5, -5, wxDragCopy), wxDragNone);
}

TEST_F(StatusBarWindow, ASecondSideTakesNoDrop) {
  const std::vector<uint8_t> image(2 * 40 * 10 * 256, 0);
  ASSERT_TRUE(bbcDisc::LoadDouble(1, 10, false, image));
  const wxPoint second = Centre(bar->DriveRect(3));
  const wxPoint first = Centre(bar->DriveRect(1));
  EXPECT_EQ(Target().OnDragOver(second.x, second.y, wxDragCopy), wxDragNone);
  EXPECT_EQ(Target().OnDragOver(first.x, first.y, wxDragCopy), wxDragCopy);
  EXPECT_FALSE(Target().OnDropFiles(second.x, second.y, wxArrayString(1, "/tmp/x.ssd")));
}

TEST_F(StatusBarWindow, OneFileDroppedOnADriveReachesTheFrame) {
  const wxPoint p = Centre(bar->DriveRect(1));
  EXPECT_TRUE(Target().OnDropFiles(p.x, p.y, wxArrayString(1, "/tmp/game.ssd")));
  ASSERT_TRUE(vornUiTest::PumpUntil([this] { return !drops.empty(); }));
  ASSERT_EQ(drops.size(), 1u);
  EXPECT_EQ(drops[0].id, 1);
  EXPECT_EQ(drops[0].drive, 1);
  EXPECT_EQ(drops[0].file, "/tmp/game.ssd");
}

TEST_F(StatusBarWindow, TwoFilesOrAFieldWithoutADriveAreRefused) {
  wxArrayString two;
  two.Add("/tmp/a.ssd");
  two.Add("/tmp/b.ssd");
  const wxPoint drive = Centre(bar->DriveRect(0));
  const wxPoint speed = Centre(Field(0));
  EXPECT_FALSE(Target().OnDropFiles(drive.x, drive.y, two));
  EXPECT_FALSE(Target().OnDropFiles(speed.x, speed.y, wxArrayString(1, "/tmp/a.ssd")));
  vornUiTest::Pump(50);
  EXPECT_TRUE(drops.empty());
}

}  // namespace
