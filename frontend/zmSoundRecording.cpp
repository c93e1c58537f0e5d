// Starting and stopping VGM recordings.
#include "frontend/zmSoundRecording.h"

#include <vector>

#include <wx/log.h>

#include "frontend/zmFileHelpers.h"
#include "machine/bbcSound.h"

void zmStartSoundRecording() { bbcSound::StartRecording(); }

bool zmStopSoundRecording(const std::function<wxString()>& chooseFile) {
  if (!bbcSound::IsRecording()) return false;
  bbcSound::StopRecording();
  const wxString path = chooseFile();
  if (path.empty()) return true;
  std::vector<uint8_t> bytes;
  bbcSound::GetVgmFile(bytes);
  if (!zmSaveFile(path, bytes)) wxLogError("Failed to save sound file \"%s\".\n", path);
  return true;
}

