// Starting and stopping VGM recordings.
#include "frontend/zmSoundRecording.h"

#include <string>
#include <vector>

#include <wx/log.h>

#include "frontend/zmFileHelpers.h"
#include "frontend/zmUserDialogs.h"
#include "machine/bbcSound.h"

namespace {

// The recording so far, written to `path`; false (with the reason in the
// log) when the file cannot be written.
bool WriteRecording(const wxString& path) {
  std::vector<uint8_t> bytes;
  bbcSound::GetVgmFile(bytes);
  std::string why;
  if (zmSaveFile(path, bytes, why)) return true;
  wxLogError("Failed to save sound file \"%s\"\n(%s)", path, wxString::FromUTF8(why));
  return false;
}

}  // namespace

void zmStartSoundRecording() { bbcSound::StartRecording(); }

bool zmStopSoundRecording(const std::function<wxString()>& chooseFile) {
  if (!bbcSound::IsRecording()) return false;
  bbcSound::StopRecording();
  const wxString path = chooseFile();
  if (!path.empty()) WriteRecording(path);
  return true;
}

bool zmSoundRecordingRunning() { return bbcSound::IsRecording(); }

bool zmSaveOrDiscardSoundRecording(zmUserDialogs& dialogs, wxString& folder) {
  if (!bbcSound::IsRecording()) return true;
  switch (dialogs.AskSaveChanges("A sound recording is running.\n\nSave it before closing?", "Sound recording")) {
    case zmUserDialogs::SaveAnswer::Discard: break;
    case zmUserDialogs::SaveAnswer::Cancel: return false;
    case zmUserDialogs::SaveAnswer::Save: {
      const wxString path = zmChosenSavePath(dialogs.ChooseVgmPath(folder), "vgm", folder);
      if (path.empty() || !WriteRecording(path)) return false;
      break;
    }
  }
  bbcSound::StopRecording();
  return true;
}
