// Host display: shows the frames of the video emulation in the display window
// (scaled to it, or to the largest part of it with the picture's own shape)
// or full screen (the centred 800 x 600 picture, scaled to the
// screen with its aspect kept), both in the monitor palette, and restarts
// itself whenever the frame size or a setting changes.
#pragma once

#include <cstdint>

#include "host/hostPixelTables.h"

class wxDC;
class wxWindow;
struct HostGfxState;

// frameWindow is the top-level window (it goes full screen); displayWindow the
// child the picture is drawn in. Null on failure. The display does not run
// until the first present, which restarts it at the frame's size and is not shown.
HostGfxState* HostGfx_Start(wxWindow* frameWindow, wxWindow* displayWindow);

// Releases everything and frees the state; null is allowed.
void HostGfx_Stop(HostGfxState* state);

// Shows one frame: width x height bytes, stride bytes from line to line, each
// the BBC colour (low three bits) OR the pixel base (128 while full screen).
void HostGfx_Present(HostGfxState* state, const uint8_t* pixels, int width, int height, int stride);

// Whether a frame presented now would be seen: false within one refresh of
// the display after the last present (a little less, for frames that come at
// the display's own rate with some jitter).
bool HostGfx_WantsFrame(const HostGfxState* state);

// Draws the last finished frame into the display window again (for the paint
// handler). The DC form draws on a DC of the display window, such as a wxPaintDC.
void HostGfx_Redraw(HostGfxState* state);
void HostGfx_RedrawDC(HostGfxState* state, wxDC& dc);

// The eight colours of the picture (the monitor palette), windowed and full
// screen; shown from the next present.
void HostGfx_SetPalette(HostGfxState* state, const HostColours colours);

// 0 single, 1 interlace (full screen only), 2 double. A change restarts at the next present.
void HostGfx_SetScanlinesMode(HostGfxState* state, int mode);

// A change of on, or of the refresh rate while full screen, restarts at the next present.
void HostGfx_SetFullScreen(HostGfxState* state, bool on, int refreshRate);

// Windowed: on, the picture keeps its shape (the frame's width to twice its
// height, as at its natural size) at the largest size the display window
// holds, centred, with black bars beside or above and below it; off (the
// default), it is stretched to the window. Shown from the next present.
void HostGfx_SetKeepAspect(HostGfxState* state, bool on);

// True while the display runs full screen.
bool HostGfx_IsFullScreen(const HostGfxState* state);

// Read-only views, for the front end and the tests.
bool HostGfx_IsRunning(const HostGfxState* state);
int HostGfx_GetBackBufferCount(const HostGfxState* state);
HostPixelFormat HostGfx_GetPixelFormat(const HostGfxState* state);
