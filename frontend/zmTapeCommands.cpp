// The Tape submenu's commands, the tape field and Fast tape.
#include "frontend/zmTapeCommands.h"

#include <wx/filename.h>
#include <wx/log.h>

#include "frontend/zmCommandIds.h"
#include "frontend/zmConfig.h"
#include "frontend/zmOutOfMemory.h"
#include "frontend/zmUserDialogs.h"
#include "machine/bbcSerialUla.h"
#include "machine/bbcTape.h"
#include "media/zmTapeImage.h"

namespace {

const char* const kUnsavedQuestion = "The tape holds recordings that have not been saved.\n\nSave the tape?";
const char* const kUnsavedCaption = "Tape changed";

void RememberFolder(const wxString& path, zmMiscConfig& misc) {
  misc.tapeFolder = wxFileName(path).GetPath();
}

}  // namespace

bool zmLoadTape(const wxString& path, zmMiscConfig& misc) {
  zmTapeImage image;
  std::string error;
  const auto read = [&] { return zmReadTapeFile(path.utf8_string(), image, error); };
  if (!zmLoadWithinMemory(path, read)) {
    if (!error.empty()) wxLogError("%s", wxString::FromUTF8(error));
    return false;
  }
  for (const std::string& note : image.notes) wxLogVerbose("%s: %s", path, wxString::FromUTF8(note));
  bbcTape::Insert(std::move(image.cells));
  RememberFolder(path, misc);
  return true;
}

void zmChooseAndLoadTape(zmUserDialogs& dialogs, zmMiscConfig& misc) {
  if (!zmMayDiscardTape(dialogs, misc)) return;
  const wxString path = dialogs.ChooseTapePath(misc.tapeFolder, false);
  if (!path.empty()) zmLoadTape(path, misc);
}

void zmRewindTape() { bbcTape::Rewind(); }

bool zmEjectTape(zmUserDialogs& dialogs, zmMiscConfig& misc) {
  if (!zmMayDiscardTape(dialogs, misc)) return false;
  bbcTape::Eject();
  return true;
}

bool zmSaveTapeAs(zmUserDialogs& dialogs, zmMiscConfig& misc) {
  wxString path = dialogs.ChooseTapePath(misc.tapeFolder, true);
  if (path.empty()) return false;
  if (wxFileName(path).GetExt().empty()) path += ".uef";
  std::string error;
  if (!zmWriteTapeFile(path.utf8_string(), bbcTape::Cells(), error)) {
    wxLogError("%s", wxString::FromUTF8(error));
    return false;
  }
  bbcTape::MarkSaved();
  RememberFolder(path, misc);
  return true;
}

bool zmMayDiscardTape(zmUserDialogs& dialogs, zmMiscConfig& misc) {
  if (!bbcTape::Modified()) return true;
  switch (dialogs.AskSaveChanges(kUnsavedQuestion, kUnsavedCaption)) {
    case zmUserDialogs::SaveAnswer::Save: return zmSaveTapeAs(dialogs, misc);
    case zmUserDialogs::SaveAnswer::Discard: return true;
    case zmUserDialogs::SaveAnswer::Cancel: break;
  }
  return false;
}

bool zmTapeLoaded() { return bbcTape::Loaded(); }

wxString zmTapeFieldText() {
  if (!bbcTape::Loaded()) return "No tape";
  const size_t seconds = bbcTape::Position() / bbcTape::kCellsPerSecond;
  wxString text = wxString::Format("Tape %02zu:%02zu", seconds / 60, seconds % 60);
  if (bbcSerialUla::Recording()) {
    text += " rec";
  } else if (bbcSerialUla::MotorOn()) {
    text += " >";
  }
  if (bbcTape::Modified()) text += " *";
  return text;
}

void zmTapeCommand(int id, zmUserDialogs& dialogs, zmMiscConfig& misc) {
  switch (id) {
    case zmID_TAPE_LOAD: zmChooseAndLoadTape(dialogs, misc); break;
    case zmID_TAPE_REWIND: zmRewindTape(); break;
    case zmID_TAPE_EJECT: zmEjectTape(dialogs, misc); break;
    case zmID_TAPE_SAVE: zmSaveTapeAs(dialogs, misc); break;
    default: break;
  }
}

bool zmFastTapeNow(const zmMiscConfig& misc) { return misc.fastTape && bbcSerialUla::TapePlaying(); }
