// The parts of the menu commands that need no window: the settings that the
// check items and the screen type and scanline items change, and the texts
// of the About box and the hard reset question.
#pragma once

#include <wx/string.h>

struct zmConfig;

// Applies command `id` when it is one of the settings commands (Limit speed,
// Show status bar, Fast forward disc access, Full screen, a screen type or
// a scanline mode); false for any other id. The caller then brings the
// menus and the display up to date. Sound enabled is not among them: it
// starts or stops host sound.
bool zmApplySettingsCommand(int id, zmConfig& config);

// The program's version (the project's version in CMakeLists.txt).
wxString zmVersionString();
// The About box's text: the version, then the build date and time.
wxString zmAboutText();

inline const char* const zmHardResetQuestion = "This will totally reset the computer\n\nAre you sure?";
inline const char* const zmHardResetCaption = "Hard reset";
