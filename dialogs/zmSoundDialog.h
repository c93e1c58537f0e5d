// "Configure Sound": whether sound is produced, stereo or mono, sample size
// and rate, and which side each of the sound chip's four channels is heard on.
//
// Use: build it on the configuration's sound section, ShowModal(); on wxID_OK
// copy GetSoundConfig() back and restart host sound (off, then on with the
// new enabled flag). Cancel changes nothing.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include <wx/dialog.h>

#include "frontend/zmConfig.h"

class wxCheckBox;
class wxChoice;
class wxWindow;

class zmSoundDialog : public wxDialog {
 public:
  zmSoundDialog(wxWindow* parent, const zmSoundConfig& sound);

  // The edited section; complete once the dialog has ended with wxID_OK.
  const zmSoundConfig& GetSoundConfig() const { return sound_; }

  // The values offered, in list order.
  static const std::vector<int32_t>& OfferedSampleSizes();
  static const std::vector<int32_t>& OfferedSampleRates();

  wxCheckBox* EnabledBox() const { return enabled_; }
  wxCheckBox* StereoBox() const { return stereo_; }
  wxChoice* BitsList() const { return bits_; }
  wxChoice* RateList() const { return rate_; }

 private:
  wxChoice* MakeList(wxWindow* parent, const std::vector<int32_t>& values, int32_t current);
  void UpdateEnabledState();
  void OnCheckBox(wxCommandEvent& event);
  void OnOk(wxCommandEvent& event);

  zmSoundConfig sound_;
  wxCheckBox* enabled_ = nullptr;
  wxCheckBox* stereo_ = nullptr;
  wxChoice* bits_ = nullptr;
  wxChoice* rate_ = nullptr;
  // Controls that are usable only while sound is enabled.
  std::vector<wxWindow*> soundControls_;
  std::vector<wxWindow*> stereoControls_;
};
