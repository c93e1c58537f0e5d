// Screenshots: the frame buffer as an image in the BBC's eight pure colours,
// whatever monitor type is shown, saved in the format that the file's
// extension names.
#pragma once

#include <cstdint>

#include <wx/image.h>
#include <wx/string.h>

// One RGB pixel per frame-buffer byte (pitch = width): bit 0 red, bit 1
// green, bit 2 blue, each 0 or 255. The other bits (the full-screen pixel
// base) are ignored.
wxImage zmFrameBufferImage(const uint8_t* frame, int width, int height);

// Writes the frame buffer to `path` through the image handler for its
// extension (all handlers must be registered). The file is written whole
// and renamed into place. On failure logs "Failed to save image" with the
// path and returns false.
bool zmSaveScreenshot(const wxString& path, const uint8_t* frame, int width, int height);

