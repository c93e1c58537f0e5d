// Helpers for the tests that build the configuration dialogs on an X display:
// the toolkit started once (from the host tests' support), control events as
// a click makes them, file dialogs answered by the test, a modal run driven
// from inside its loop, and scratch folders.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/radiobut.h>
#include <wx/window.h>

#include "fileTestSupport.h"
#include "host/desktop/hostDesktopSupport.h"

namespace vornDialogTest {

// What a mouse click on a button sends.
inline void Click(wxWindow* control) {
  wxCommandEvent event(wxEVT_BUTTON, control->GetId());
  event.SetEventObject(control);
  control->GetEventHandler()->ProcessEvent(event);
}

inline void Toggle(wxCheckBox* box) {
  box->SetValue(!box->GetValue());
  wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
  event.SetEventObject(box);
  event.SetInt(box->GetValue());
  box->GetEventHandler()->ProcessEvent(event);
}

// A click on a radio button: the toolkit turns it on, then tells the owner.
inline void Choose(wxRadioButton* radio) {
  radio->SetValue(true);
  wxCommandEvent event(wxEVT_RADIOBUTTON, radio->GetId());
  event.SetEventObject(radio);
  event.SetInt(1);
  radio->GetEventHandler()->ProcessEvent(event);
}

// A dialog whose browse buttons' file dialog the test answers, noting what
// it was asked.
template <typename Dialog>
class FileAnswering : public Dialog {
 public:
  using Dialog::Dialog;
  wxString answer;  // empty: the user cancels
  wxString askedCaption, askedCurrent;

 protected:
  bool ChooseFile(const wxString& caption, const wxString& current, wxString& chosen) override {
    askedCaption = caption;
    askedCurrent = current;
    if (answer.empty()) return false;
    chosen = answer;
    return true;
  }
};

// Shows the dialog modally and runs `script` inside its modal loop. A script
// that leaves the dialog open (a failed step) ends it with wxID_ABORT, so no
// test can hang. Returns what ShowModal returned.
inline int RunModal(wxDialog& dialog, const std::function<void()>& script) {
  dialog.CallAfter([&dialog, script] {
    script();
    if (dialog.IsModal()) dialog.EndModal(wxID_ABORT);
  });
  return dialog.ShowModal();
}

inline void Touch(const std::filesystem::path& path) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << "";
}

}  // namespace vornDialogTest
