// "Select keys": the host keys that press one BBC key. Each host key pressed
// while the dialog is open is added to the list, or taken out if it is there
// already. The dialog reads the keyboard through an input state of its own.
//
// Use: ShowModal(); on wxID_OK read GetHostKeys(). Enter is OK and Escape
// Cancel, as in any dialog; with "Bind Enter and Escape too" ticked they are
// keys to bind like every other (Tab and Space always are), and OK and Cancel
// are clicked. A line at the top says so.
#pragma once

#include <cstdint>
#include <vector>

#include <wx/dialog.h>
#include <wx/timer.h>

struct HostInpState;
class wxCheckBox;
class wxListBox;

class zmSelectKeysDialog : public wxDialog {
 public:
  zmSelectKeysDialog(wxWindow* parent, const std::vector<int>& hostKeys);
  ~zmSelectKeysDialog() override;

  const std::vector<int>& GetHostKeys() const { return hostKeys_; }
  wxListBox* GetList() const { return list_; }
  wxCheckBox* BindEnterAndEscapeBox() const { return bindEnterAndEscape_; }
  // Reads the keyboard once and toggles the keys newly pressed since the
  // last reading; runs at every idle moment and from a 10 ms timer.
  void PollKeys();

 protected:
  // The keys pressed since the last call (1 each); false when the keyboard
  // cannot be read. Virtual so that tests can press keys.
  virtual bool ReadNewKeyPresses(uint8_t (&presses)[256]);

 private:
  void FillList();
  void OnCharHook(wxKeyEvent& event);

  std::vector<int> hostKeys_;
  HostInpState* input_ = nullptr;
  bool keyboardTaken_ = false;  // the first reading while active has been made
  wxListBox* list_ = nullptr;
  wxCheckBox* bindEnterAndEscape_ = nullptr;
  wxTimer pollTimer_;
};
