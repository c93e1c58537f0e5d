// "Select keys". The keyboard is read as a whole (the host input layer's
// snapshot), not through the dialog's key events, so keys that the toolkit
// would use for itself, such as Tab and Space, are bound like any other. To
// keep them from also working the dialog, its key events are swallowed; Enter
// and Escape close it, unless they are to be bound too.
#include "dialogs/zmSelectKeysDialog.h"

#include <cstring>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "dialogs/zmKeyListEdit.h"
#include "dialogs/zmKeymap.h"
#include "host/hostInp.h"

namespace {

// Host key codes (PC set 1) of Enter, the keypad's Enter and Escape.
constexpr int kEnterKey = 0x1C, kKeypadEnterKey = 0x9C, kEscapeKey = 0x01;

}  // namespace

zmSelectKeysDialog::zmSelectKeysDialog(wxWindow* parent, const std::vector<int>& hostKeys)
    : wxDialog(parent, wxID_ANY, "Select keys", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      hostKeys_(hostKeys),
      pollTimer_(this) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(new wxStaticText(this, wxID_ANY,
                            "Press each key of this computer that is to press the BBC key; press a key\n"
                            "again to take it out. Enter is OK and Escape is Cancel, unless they are\n"
                            "to be bound too: then tick the box and click OK or Cancel."),
           0, wxALL, 8);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  list_ = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxSize(200, 160), 0, nullptr, wxLB_SORT | wxLB_SINGLE);
  row->Add(list_, 1, wxEXPAND | wxALL, 6);
  auto* buttons = new wxBoxSizer(wxVERTICAL);
  auto* ok = new wxButton(this, wxID_OK, "OK");
  auto* cancel = new wxButton(this, wxID_CANCEL, "Cancel");
  buttons->Add(ok, 0, wxALL, 4);
  buttons->Add(cancel, 0, wxALL, 4);
  row->Add(buttons, 0, wxALL, 2);
  top->Add(row, 1, wxEXPAND);
  bindEnterAndEscape_ = new wxCheckBox(this, wxID_ANY, "Bind &Enter and Escape too");
  top->Add(bindEnterAndEscape_, 0, wxALL, 8);
  SetSizerAndFit(top);
  CentreOnParent();

  // Without an input state the dialog still opens and returns its list.
  input_ = HostInp_Start(this);
  FillList();

  Bind(wxEVT_CHAR_HOOK, &zmSelectKeysDialog::OnCharHook, this);
  // Keys reach the focused control after the hook; none of them may act.
  for (wxWindow* control : {static_cast<wxWindow*>(list_), static_cast<wxWindow*>(ok), static_cast<wxWindow*>(cancel),
                            static_cast<wxWindow*>(bindEnterAndEscape_)}) {
    control->Bind(wxEVT_KEY_DOWN, [](wxKeyEvent&) {});
    control->Bind(wxEVT_CHAR, [](wxKeyEvent&) {});
  }
  Bind(wxEVT_IDLE, [this](wxIdleEvent&) { PollKeys(); });
  Bind(wxEVT_TIMER, [this](wxTimerEvent&) { PollKeys(); });
  pollTimer_.Start(10);
}

zmSelectKeysDialog::~zmSelectKeysDialog() {
  pollTimer_.Stop();
  HostInp_Stop(input_);
}

bool zmSelectKeysDialog::ReadNewKeyPresses(uint8_t (&presses)[256]) {
  if (!input_) return false;
  HostInp_Poll(input_);
  HostInp_GetNewKeyPresses(input_, presses);
  // Keys already down when the keyboard first becomes the dialog's (such as
  // the key that opened it) were not pressed here.
  if (!keyboardTaken_ && IsActive()) {
    keyboardTaken_ = true;
    std::memset(presses, 0, sizeof presses);
  }
  return true;
}

void zmSelectKeysDialog::PollKeys() {
  uint8_t presses[256];
  if (!ReadNewKeyPresses(presses)) return;
  // A key without a name could not be stored in the INI file: it is not bound.
  for (int code = 0; code < 256; ++code)
    if (presses[code] && GetHostKeyName(code).empty()) presses[code] = 0;
  // Enter and Escape work the dialog instead (OnCharHook).
  if (!bindEnterAndEscape_->GetValue())
    for (int code : {kEnterKey, kKeypadEnterKey, kEscapeKey}) presses[code] = 0;
  if (zmToggleNewKeyPresses(hostKeys_, presses)) FillList();
}

void zmSelectKeysDialog::FillList() {
  list_->Clear();
  for (int code : hostKeys_) list_->Append(GetHostKeyName(code));
}

void zmSelectKeysDialog::OnCharHook(wxKeyEvent& event) {
  const int key = event.GetKeyCode();
  if (!bindEnterAndEscape_->GetValue() && IsModal()) {
    if (key == WXK_RETURN || key == WXK_NUMPAD_ENTER) return EndModal(wxID_OK);
    if (key == WXK_ESCAPE) return EndModal(wxID_CANCEL);
  }
  // Not skipped, so the dialog's own Escape and Enter handling never runs;
  // the key events still follow, for an input state that reads them.
  event.DoAllowNextEvent();
}
