// The sound recording commands: start recording the sound chip's writes,
// and stop and save them as a VGM file.
#pragma once

#include <functional>

#include <wx/string.h>

// Recording on; whatever an earlier recording held is dropped.
void zmStartSoundRecording();

// Stops a running recording and writes it to the file that chooseFile
// names; an empty name (the user cancelled) drops the recording. False when
// no recording ran. A file that cannot be written is reported in the log.
bool zmStopSoundRecording(const std::function<wxString()>& chooseFile);

