// Screenshots: the picture as it is displayed, every frame-buffer line twice
// (640 x 544 for the standard 640 x 272 buffer), in the BBC's eight pure
// colours or in the monitor's colours, saved in the format that the file's
// extension names.
#pragma once

#include <cstdint>

#include <wx/image.h>
#include <wx/string.h>

// One RGB pixel per frame-buffer byte (pitch = width): bit 0 red, bit 1
// green, bit 2 blue, each 0 or 255. The other bits (the full-screen pixel
// base) are ignored.
wxImage zmFrameBufferImage(const uint8_t* frame, int width, int height);

// The displayed picture: width x 2*height, each line doubled; with a palette
// (zmMonitorPalette) each BBC colour in the monitor's tint, else pure.
wxImage zmScreenshotImage(const uint8_t* frame, int width, int height, const float (*palette)[3] = nullptr);

// Writes the displayed picture (zmScreenshotImage) to `path` through the
// image handler for its extension (all handlers must be registered). The
// file is written whole and renamed into place. On failure logs "Failed to
// save image" with the path and the reason
// (no image format for the extension, the write failed) and returns false.
bool zmSaveScreenshot(const wxString& path, const uint8_t* frame, int width, int height,
                      const float (*palette)[3] = nullptr);

