// The sound recording commands: start recording the sound chip's writes,
// and stop and save them as a VGM file; and the close's question about a
// recording still running.
#pragma once

#include <functional>

#include <wx/string.h>

class zmUserDialogs;

// Recording on; whatever an earlier recording held is dropped.
void zmStartSoundRecording();

// Stops a running recording and writes it to the file that chooseFile
// names (the caller adds the extension); an empty name (the user cancelled) drops the recording. False when
// no recording ran. A file that cannot be written is reported in the log.
bool zmStopSoundRecording(const std::function<wxString()>& chooseFile);

// Whether a recording runs (the menus offer Stop only then, Start only
// otherwise, and the status bar says so).
bool zmSoundRecordingRunning();

// Before the program ends: with a recording running, asks Save, Discard or
// Cancel, as for a changed disc; Save asks for the file and writes it, and
// the recording ends. False to stay: the question or the file dialog was
// cancelled, or the file could not be written (said in the log); the
// recording then goes on. The file dialog starts in `folder`, which becomes
// the folder chosen; a name without an extension gets ".vgm".
bool zmSaveOrDiscardSoundRecording(zmUserDialogs& dialogs, wxString& folder);
