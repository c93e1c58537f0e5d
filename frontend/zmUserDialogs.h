// The questions the main frame's commands put to the user: Yes/No message
// boxes and the file dialogs. The frame asks through this interface so that
// the tests can answer from a script what a user answers with the mouse.
#pragma once

#include <wx/string.h>

class wxWindow;

// What the "Select disc" dialog is opened with.
struct zmDiscRequest {
  wxString message;    // "Select disc"
  wxString directory;  // where the dialog starts
  wxString wildcard;   // zmDiscWildcard()
  int filterIndex = 0;
};

class zmUserDialogs {
 public:
  virtual ~zmUserDialogs() = default;
  // A question with Yes and No buttons; true for Yes. ownedByFrame is false
  // for a box that has no owner window.
  virtual bool AskYesNo(const wxString& text, const wxString& caption, bool ownedByFrame) = 0;
  // The "Select disc" open-file dialog: false when cancelled, else the
  // chosen path and the filter the dialog ended with.
  virtual bool ChooseDisc(const zmDiscRequest& request, wxString& path, int& filterIndex) = 0;
  // The screenshot's "Select file" save dialog, starting in `folder`; empty
  // when cancelled.
  virtual wxString ChooseScreenshotPath(const wxString& folder) = 0;
  // The "Save VGM file" question, starting in `folder`; empty when cancelled.
  virtual wxString ChooseVgmPath(const wxString& folder) = 0;
  // The question before a changed disc is lost at the close: Save, Discard
  // or Cancel. Without a box of three buttons, Yes discards and No cancels.
  enum class SaveAnswer { Save, Discard, Cancel };
  virtual SaveAnswer AskSaveChanges(const wxString& text, const wxString& caption) {
    return AskYesNo(text, caption, true) ? SaveAnswer::Discard : SaveAnswer::Cancel;
  }
  // The snapshot file dialog, to save or to load, starting in `folder`;
  // empty when cancelled.
  virtual wxString ChooseStatePath(bool save, const wxString& folder) {
    (void)save, (void)folder;
    return {};
  }
  // The tape image file dialog, to save (UEF) or to load (UEF, CSW),
  // starting in `folder`; empty when cancelled.
  virtual wxString ChooseTapePath(const wxString& folder, bool save) {
    (void)folder, (void)save;
    return {};
  }
};

// The real thing: message boxes and the toolkit's file dialogs, owned by
// `frame` where they have an owner.
class zmToolkitDialogs : public zmUserDialogs {
 public:
  explicit zmToolkitDialogs(wxWindow* frame) : frame_(frame) {}
  bool AskYesNo(const wxString& text, const wxString& caption, bool ownedByFrame) override;
  SaveAnswer AskSaveChanges(const wxString& text, const wxString& caption) override;
  bool ChooseDisc(const zmDiscRequest& request, wxString& path, int& filterIndex) override;
  wxString ChooseScreenshotPath(const wxString& folder) override;
  wxString ChooseVgmPath(const wxString& folder) override;
  wxString ChooseStatePath(bool save, const wxString& folder) override;
  wxString ChooseTapePath(const wxString& folder, bool save) override;

 private:
  wxWindow* frame_;
};

// The toolkit reads a filter list that ends with "|" as one with a filter
// missing (and complains); the lists are written that way, so the last
// "|" is dropped on the way to the dialog.
wxString zmToolkitWildcard(const wxString& wildcard);
