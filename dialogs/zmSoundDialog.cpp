// "Configure Sound".
#include "dialogs/zmSoundDialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/valgen.h>

#include "dialogs/zmDialogPlacement.h"
#include "dialogs/zmNearestEntry.h"

const std::vector<int32_t>& zmSoundDialog::OfferedSampleSizes() {
  static const std::vector<int32_t> sizes{8, 16};
  return sizes;
}

const std::vector<int32_t>& zmSoundDialog::OfferedSampleRates() {
  static const std::vector<int32_t> rates{8000, 11025, 22050, 44100, 48000};
  return rates;
}

zmSoundDialog::zmSoundDialog(wxWindow* parent, const zmSoundConfig& sound)
    : wxDialog(parent, wxID_ANY, "Configure Sound", wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE),
      sound_(sound) {
  auto* top = new wxBoxSizer(wxVERTICAL);

  auto* soundBox = new wxStaticBoxSizer(wxVERTICAL, this, "Sound");
  wxWindow* soundPanel = soundBox->GetStaticBox();
  enabled_ = new wxCheckBox(soundPanel, wxID_ANY, "&Enabled", wxDefaultPosition, wxDefaultSize, 0,
                            wxGenericValidator(&sound_.enabled));
  stereo_ = new wxCheckBox(soundPanel, wxID_ANY, "&Stereo", wxDefaultPosition, wxDefaultSize, 0,
                           wxGenericValidator(&sound_.stereo));
  soundBox->Add(enabled_, 0, wxALL, 4);
  soundBox->Add(stereo_, 0, wxALL, 4);
  auto addListRow = [&](const char* label, wxChoice*& list, const std::vector<int32_t>& values, int32_t current) {
    auto* text = new wxStaticText(soundPanel, wxID_ANY, label);
    list = MakeList(soundPanel, values, current);
    list->SetMinSize(wxSize(2 * text->GetBestSize().x, -1));
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(text, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    row->Add(list, 0, wxALIGN_CENTER_VERTICAL);
    soundBox->Add(row, 0, wxALL, 4);
    soundControls_.push_back(text);
    soundControls_.push_back(list);
  };
  addListRow("&Bits", bits_, OfferedSampleSizes(), sound_.bits);
  addListRow("&Frequency", rate_, OfferedSampleRates(), sound_.hz);
  soundControls_.push_back(stereo_);
  top->Add(soundBox, 0, wxEXPAND | wxALL, 6);

  auto* stereoBox = new wxStaticBoxSizer(wxVERTICAL, this, "Stereo");
  wxWindow* stereoPanel = stereoBox->GetStaticBox();
  stereoControls_.push_back(stereoPanel);
  auto* grid = new wxFlexGridSizer(3, 4, 12);
  for (int channel = 0; channel < zmSoundChannelCount; ++channel) {
    wxString name = channel < 3 ? wxString::Format("Tone %u", unsigned(channel)) : wxString("Noise");
    auto* label = new wxStaticText(stereoPanel, wxID_ANY, name);
    auto* left = new wxCheckBox(stereoPanel, wxID_ANY, "Left", wxDefaultPosition, wxDefaultSize, 0,
                                wxGenericValidator(&sound_.left[size_t(channel)]));
    auto* right = new wxCheckBox(stereoPanel, wxID_ANY, "Right", wxDefaultPosition, wxDefaultSize, 0,
                                 wxGenericValidator(&sound_.right[size_t(channel)]));
    grid->Add(label, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(left, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(right, 0, wxALIGN_CENTER_VERTICAL);
    stereoControls_.insert(stereoControls_.end(), {label, left, right});
  }
  stereoBox->Add(grid, 0, wxALL, 4);
  top->Add(stereoBox, 0, wxEXPAND | wxLEFT | wxRIGHT, 6);

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  auto* ok = new wxButton(this, wxID_OK, "OK");
  ok->SetDefault();
  buttons->Add(ok, 0, wxALL, 4);
  buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxALL, 4);
  top->Add(buttons, 0, wxALIGN_CENTER | wxALL, 6);

  SetSizerAndFit(top);
  TransferDataToWindow();
  UpdateEnabledState();
  zmPlaceDialog(*this, sound_.dialogRect, zmPlacement::PositionOnly);

  enabled_->Bind(wxEVT_CHECKBOX, &zmSoundDialog::OnCheckBox, this);
  stereo_->Bind(wxEVT_CHECKBOX, &zmSoundDialog::OnCheckBox, this);
  Bind(wxEVT_BUTTON, &zmSoundDialog::OnOk, this, wxID_OK);
}

wxChoice* zmSoundDialog::MakeList(wxWindow* parent, const std::vector<int32_t>& values, int32_t current) {
  auto* list = new wxChoice(parent, wxID_ANY);
  for (int32_t value : values)
    list->Append(wxString::Format("%d", value), reinterpret_cast<void*>(static_cast<intptr_t>(value)));
  if (!values.empty()) list->SetSelection(zmNearestEntry(values, current));
  return list;
}

void zmSoundDialog::UpdateEnabledState() {
  for (wxWindow* control : soundControls_) control->Enable(sound_.enabled);
  for (wxWindow* control : stereoControls_) control->Enable(sound_.enabled);
}

void zmSoundDialog::OnCheckBox(wxCommandEvent&) {
  TransferDataFromWindow();
  UpdateEnabledState();
}

void zmSoundDialog::OnOk(wxCommandEvent&) {
  sound_.dialogRect = zmGetDialogRect(*this);
  TransferDataFromWindow();
  auto selected = [](const wxChoice* list, int32_t& field) {
    const int index = list->GetSelection();
    if (index != wxNOT_FOUND) field = static_cast<int32_t>(reinterpret_cast<intptr_t>(list->GetClientData(index)));
  };
  selected(bits_, sound_.bits);
  selected(rate_, sound_.hz);
  SetReturnCode(wxID_OK);
  EndDialog(wxID_OK);
}
