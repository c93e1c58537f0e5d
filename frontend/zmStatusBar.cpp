// The status bar: field layout, the volume slider and the drive fields.
#include "frontend/zmStatusBar.h"

#include <numeric>

#include <wx/sizer.h>
#include <wx/slider.h>

#include "frontend/zmDiscDropTarget.h"

wxDEFINE_EVENT(zmEVT_VOLUME_CHANGED, wxCommandEvent);
wxDEFINE_EVENT(zmEVT_DISC_DROPPED, wxCommandEvent);

wxBEGIN_EVENT_TABLE(zmStatusBar, wxStatusBar)
  EVT_SIZE(zmStatusBar::OnSize)
  EVT_COMMAND_SCROLL_TOP(zmStatusBar::kId, zmStatusBar::OnScroll)
  EVT_COMMAND_SCROLL_BOTTOM(zmStatusBar::kId, zmStatusBar::OnScroll)
  EVT_COMMAND_SCROLL_LINEUP(zmStatusBar::kId, zmStatusBar::OnScroll)
  EVT_COMMAND_SCROLL_LINEDOWN(zmStatusBar::kId, zmStatusBar::OnScroll)
  EVT_COMMAND_SCROLL_PAGEUP(zmStatusBar::kId, zmStatusBar::OnScroll)
  EVT_COMMAND_SCROLL_PAGEDOWN(zmStatusBar::kId, zmStatusBar::OnScroll)
  EVT_COMMAND_SCROLL_THUMBTRACK(zmStatusBar::kId, zmStatusBar::OnScroll)
  EVT_COMMAND_SCROLL_THUMBRELEASE(zmStatusBar::kId, zmStatusBar::OnScroll)
  EVT_COMMAND_SCROLL_CHANGED(zmStatusBar::kId, zmStatusBar::OnScroll)
wxEND_EVENT_TABLE()

std::array<int, zmStatusFieldCount> zmStatusFieldWidths(int width, const std::array<int, zmStatusFieldCount>& needs,
                                                        unsigned droppable) {
  std::array<int, zmStatusFieldCount> widths = needs;
  int total = std::accumulate(widths.begin(), widths.end(), 0);
  for (int field = 0; field < zmStatusFieldCount && total > width; ++field) {
    if (!((droppable >> field) & 1)) continue;
    total -= widths[size_t(field)];
    widths[size_t(field)] = 0;
  }
  if (total <= width) {
    const int spare = width - total;
    for (int drive = 0; drive < zmStatusDriveCount; ++drive)
      widths[size_t(zmStatusFirstDriveField + drive)] += spare / zmStatusDriveCount;
    widths[size_t(zmStatusFirstDriveField + zmStatusDriveCount - 1)] += spare % zmStatusDriveCount;
    return widths;
  }
  // Too narrow for the texts: each field keeps its share, the last what is left.
  int given = 0;
  for (int field = 0; field < zmStatusFieldCount; ++field) {
    int& w = widths[size_t(field)];
    w = field == zmStatusFieldCount - 1 ? width - given : int(int64_t{w} * width / total);
    given += w;
  }
  return widths;
}

namespace {

const char* ActivityWord(int activity) {
  switch (activity) {
    case 0: return "idle";
    case 1: return "read";
    case 2: return "write";
    case 3: return "active";
    default: return "unknown";
  }
}

}  // namespace

wxString zmDriveFieldText(int field, int activity, int drive, int track, int sector) {
  if (activity != 0 && field == drive)
    return wxString::Format("%d: %s T%d S%d", field, ActivityWord(activity), track, sector);
  return wxString::Format("%d: idle", field);
}

wxString zmDriveFieldText(int field, int activity, int drive, int track, int sector, bool changed) {
  const wxString text = zmDriveFieldText(field, activity, drive, track, sector);
  return changed ? text + " *" : text;
}

wxString zmDriveFieldShortText(int field, int activity, int drive, int track, int sector, bool changed) {
  if (activity != 0 && field == drive) return zmDriveFieldText(field, activity, drive, track, sector, changed);
  return wxString::Format(changed ? "%d *" : "%d", field);
}

wxString zmSpeedFieldText(float megahertz, bool paused, bool fastForward) {
  if (paused) return "Paused";
  const wxString speed = wxString::Format("%.2fMHz", double(megahertz));
  return fastForward ? speed + " >>" : speed;
}

wxString zmSizeFieldText(const wxString& note, bool recording, bool noSound, int width, int height) {
  if (!note.empty()) return note;
  if (recording) return noSound ? "No sound, rec" : "Sound rec";
  if (noSound) return "No sound";
  return wxString::Format("%dx%d", width, height);
}

zmStatusBar::zmStatusBar(wxWindow* parent) : wxStatusBar(parent, kId, 0, wxEmptyString) {
  slider_ = new wxSlider(this, kId, 0, 0, 100, wxDefaultPosition, wxDefaultSize, wxSL_HORIZONTAL);
  slider_->Disable();
  // The bar is made tall enough for the slider to fit in its field.
  SetMinSize(wxSize(-1, slider_->GetBestSize().GetHeight() + 2 * GetBorderY()));
  // The fields exist from the start, so that the status update may write
  // them before the first size event arrives.
  FitFields(GetSize().GetWidth());
  // Nothing is on the screen yet: no drive field takes a drop before the
  // first resize.
  driveRects_.fill(wxRect());
  SetDropTarget(new zmDiscDropTarget(*this));
}

zmStatusBar::~zmStatusBar() = default;

void zmStatusBar::SetSpeed(float megahertz) { SetField(0, wxString::Format("%.2fMHz", double(megahertz))); }

void zmStatusBar::SetSpeed(float megahertz, bool paused, bool fastForward) {
  SetField(0, zmSpeedFieldText(megahertz, paused, fastForward));
}

void zmStatusBar::ShowNote(const wxString& note) {
  note_ = note;
  noteUpdates_ = 12;
  sizeOnly_ = false;
  SetField(zmStatusSizeField, note_);
}

void zmStatusBar::SetDisplaySize(int width, int height) {
  if (noteUpdates_ > 0)
    --noteUpdates_;
  else
    note_.clear();
  sizeOnly_ = note_.empty() && !recording_ && !noSound_;
  SetField(zmStatusSizeField, zmSizeFieldText(note_, recording_, noSound_, width, height));
}

void zmStatusBar::SetDriveStatus(int activity, int drive, int track, int sector) {
  SetDriveStatus(activity, drive, track, sector, 0);
}

void zmStatusBar::SetDriveStatus(int activity, int drive, int track, int sector, unsigned changed) {
  for (int field = 0; field < zmStatusDriveCount; ++field) {
    const bool marked = (changed >> field) & 1;
    SetField(zmStatusFirstDriveField + field, zmDriveFieldText(field, activity, drive, track, sector, marked),
             zmDriveFieldShortText(field, activity, drive, track, sector, marked));
  }
}

void zmStatusBar::SetTapeStatus(const wxString& text) { SetField(zmStatusTapeField, text); }

void zmStatusBar::SetField(int field, const wxString& text, const wxString& shortText) {
  if (texts_[size_t(field)] == text && shortTexts_[size_t(field)] == shortText) return;
  texts_[size_t(field)] = text;
  shortTexts_[size_t(field)] = shortText;
  FitFields(width_);
}

void zmStatusBar::Place(wxSizer& sizer, bool show, bool soundEnabled, int volume) {
  Hide();
  sizer.Detach(this);
  if (show) {
    Show();
    slider_->Enable(soundEnabled);
    slider_->SetValue(volume);
    sizer.Add(this, 0, wxEXPAND, 0);
  }
  sizer.Layout();
}

// A text field needs its text's width, the toolkit's margin on either side
// of the text (2 pixels) and the field's borders, and a pixel to spare.
void zmStatusBar::FitFields(int width) {
  width_ = width;
  const unsigned droppable = sizeOnly_ ? 1u << zmStatusSizeField : 0u;
  auto needsOf = [this](const std::array<wxString, zmStatusFieldCount>& texts) {
    std::array<int, zmStatusFieldCount> needs{};
    for (int field = 0; field < zmStatusFieldCount; ++field)
      needs[size_t(field)] = field == zmStatusSliderField
                                 ? kSliderWidth
                                 : GetTextExtent(texts[size_t(field)]).GetWidth() + 2 * 2 + 2 * GetBorderX() + 2;
    return needs;
  };
  // The full texts while they fit, the display size left out if need be;
  // the short ones otherwise.
  std::array<int, zmStatusFieldCount> needs = needsOf(texts_);
  const int total = std::accumulate(needs.begin(), needs.end(), 0) - (droppable ? needs[zmStatusSizeField] : 0);
  const bool useShort = total > width;
  if (useShort) needs = needsOf(shortTexts_);
  const std::array<wxString, zmStatusFieldCount>& texts = useShort ? shortTexts_ : texts_;
  const std::array<int, zmStatusFieldCount> widths = zmStatusFieldWidths(width, needs, droppable);
  if (GetFieldsCount() != zmStatusFieldCount || widths != widths_) {
    widths_ = widths;
    if (GetFieldsCount() != zmStatusFieldCount)
      SetFieldsCount(zmStatusFieldCount, widths.data());
    else
      SetStatusWidths(zmStatusFieldCount, widths.data());
    wxRect rect;
    if (GetFieldRect(zmStatusSliderField, rect) && !rect.IsEmpty()) slider_->SetSize(rect);
    for (int drive = 0; drive < zmStatusDriveCount; ++drive)
      GetFieldRect(zmStatusFirstDriveField + drive, driveRects_[size_t(drive)]);
  }
  // A field left out shows nothing rather than a cut text.
  for (int field = 0; field < zmStatusFieldCount; ++field) {
    const wxString& shown = widths[size_t(field)] > 0 ? texts[size_t(field)] : wxString();
    if (GetStatusText(field) != shown) SetStatusText(shown, field);
  }
}

void zmStatusBar::OnSize(wxSizeEvent& event) {
  FitFields(event.GetSize().GetWidth());
  // The toolkit's own handling redraws the fields.
  event.Skip();
}

void zmStatusBar::OnScroll(wxScrollEvent&) {
  wxCommandEvent changed(zmEVT_VOLUME_CHANGED, GetId());
  changed.SetEventObject(this);
  changed.SetInt(slider_->GetValue());
  ProcessWindowEvent(changed);
}
