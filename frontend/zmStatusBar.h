// The status bar below the emulated screen: emulated speed, display size (or
// a note, "No sound" or the sound recording), a volume slider, one field per
// disc drive and the tape. Disc files dropped on a drive field are loaded
// into that drive (zmDiscDropTarget).
//
// Each field is as wide as its text needs in the bar's font, so that every
// text is whole at the default 640-pixel window; room to spare goes to the
// drive fields, which take drops. Where the bar is too narrow the least
// useful texts give way first: the display size is left out, then the idle
// drives show only their numbers.
//
// It is a child window in the main frame's sizer, not the frame's own status
// bar, so that it can be shown and hidden without the frame's help. It tells
// the frame about the slider and about drops through two command events
// carrying its identifier; command events travel on to the frame.
#pragma once

#include <array>

#include <wx/event.h>
#include <wx/gdicmn.h>
#include <wx/statusbr.h>

class wxSizer;
class wxSlider;
class wxScrollEvent;

// Integer: the slider's new position, 0 to 100.
wxDECLARE_EVENT(zmEVT_VOLUME_CHANGED, wxCommandEvent);
// String: the dropped file; integer: the drive it was dropped on.
wxDECLARE_EVENT(zmEVT_DISC_DROPPED, wxCommandEvent);

constexpr int zmStatusFieldCount = 8;
constexpr int zmStatusDriveCount = 4;
constexpr int zmStatusSizeField = 1;
constexpr int zmStatusSliderField = 2;
constexpr int zmStatusFirstDriveField = 3;
constexpr int zmStatusTapeField = 7;

// The field widths for a bar `width` pixels wide whose fields need `needs`
// pixels each. Room to spare is shared by the four drive fields (the last
// takes what does not divide). Without room the fields whose bit is set in
// `droppable` are left out (width 0), the lowest first, until the rest fit;
// if they still do not, every field gets its share of the width by its need.
std::array<int, zmStatusFieldCount> zmStatusFieldWidths(int width, const std::array<int, zmStatusFieldCount>& needs,
                                                        unsigned droppable);

// The text of drive field `field` (0 to 3): only the drive the disc
// controller works on shows its activity.
wxString zmDriveFieldText(int field, int activity, int drive, int track, int sector);

// The speed field's text: the emulated speed, "Paused" instead while the
// emulation is held, and a mark while it runs flat out.
wxString zmSpeedFieldText(float megahertz, bool paused, bool fastForward);

// A drive field's text with the mark of a disc changed since it was loaded
// or saved.
wxString zmDriveFieldText(int field, int activity, int drive, int track, int sector, bool changed);
// The same where the bar has no room for every text: an idle drive shows
// only its number ("2", "2 *").
wxString zmDriveFieldShortText(int field, int activity, int drive, int track, int sector, bool changed);

// The size field's text: a note while one is shown, else "Sound rec" while
// a sound recording runs ("No sound, rec" without host sound), else
// "No sound", else the display size.
wxString zmSizeFieldText(const wxString& note, bool recording, bool noSound, int width, int height);

class zmStatusBar : public wxStatusBar {
 public:
  static constexpr int kId = 1;
  // The slider's width in its field: enough to set the volume by.
  static constexpr int kSliderWidth = 60;

  explicit zmStatusBar(wxWindow* parent);
  ~zmStatusBar() override;

  void SetSpeed(float megahertz);
  // The speed field with the run state (see zmSpeedFieldText).
  void SetSpeed(float megahertz, bool paused, bool fastForward);
  void SetDisplaySize(int width, int height);
  // Host sound was asked for and could not start: the size field says so
  // instead (set once; false gives the size back at the next update).
  void SetNoSound(bool noSound) { noSound_ = noSound; }
  // A sound recording runs: the size field says so from the next update.
  void SetSoundRecording(bool recording) { recording_ = recording; }
  // A short note ("State saved") in the size field for the next few status
  // updates (about three seconds).
  void ShowNote(const wxString& note);
  // activity: 0 idle, 1 read, 2 write, 3 other; drive 0 to 3.
  void SetDriveStatus(int activity, int drive, int track, int sector);
  // changed: bit d set when drive d holds a changed disc.
  void SetDriveStatus(int activity, int drive, int track, int sector, unsigned changed);

  // The tape field (zmTapeFieldText).
  void SetTapeStatus(const wxString& text);

  // Hides the bar and takes it out of the sizer; when `show` is set puts it
  // back below the display window with the slider set from the sound
  // settings. The sizer is laid out again either way.
  void Place(wxSizer& sizer, bool show, bool soundEnabled, int volume);

  // The full text a field holds, also when it is shortened or left out for
  // want of room (GetStatusText gives what is shown).
  const wxString& FieldText(int field) const { return texts_[size_t(field)]; }

  // Drive d's field on the bar, recorded at every layout (empty before).
  const wxRect& DriveRect(int drive) const { return driveRects_[size_t(drive)]; }
  wxSlider* VolumeSlider() const { return slider_; }

 private:
  void OnSize(wxSizeEvent& event);
  void OnScroll(wxScrollEvent& event);
  void SetField(int field, const wxString& text, const wxString& shortText);
  void SetField(int field, const wxString& text) { SetField(field, text, text); }
  // Sizes the fields to their texts for a bar `width` wide and shows the texts.
  void FitFields(int width);

  std::array<wxString, zmStatusFieldCount> texts_{};
  std::array<wxString, zmStatusFieldCount> shortTexts_{};  // for a bar without room
  std::array<int, zmStatusFieldCount> widths_{};
  int width_ = 0;            // the bar's width at the last layout
  bool sizeOnly_ = true;     // the size field holds only the display size
  std::array<wxRect, zmStatusDriveCount> driveRects_{};
  wxSlider* slider_ = nullptr;
  bool noSound_ = false;
  bool recording_ = false;
  wxString note_;
  int noteUpdates_ = 0;  // status updates the note stays for

  wxDECLARE_EVENT_TABLE();
};
