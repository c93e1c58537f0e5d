// Host display on wxWidgets with cairo, the toolkit's renderer on GTK.
// Windowed, each frame is converted through the pixel tables of the window's
// pixel format into one of three rotating back buffers (cairo image surfaces
// in that format), and the last finished one is drawn scaled to the display
// window with one nearest-pixel stretching copy. Full screen, the frame's
// palette bytes are composed into the centred 800 x 600 picture, converted
// through the same monitor palette and drawn scaled to the toolkit's full-screen frame
// with the aspect kept.
//
// Differences from a palettised full-screen video mode: the screen keeps its
// own mode (the toolkit has no mode switch), so the requested refresh rate is
// only recorded, and the 800 x 600 picture is scaled to the screen instead.
#include "host/hostGfx.h"

#include <cairo.h>
#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/graphics.h>
#include <wx/toplevel.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <X11/Xlib.h>

#include <cstring>
#include <vector>

#include "host/hostFramePacer.h"
#include "host/hostFullScreen.h"
#include "host/hostTimer.h"
#include "host/hostTrace.h"

namespace {

constexpr int kMaxBackBuffers = 3;
constexpr int kMaxSurfaceSide = 4096;

}  // namespace

struct HostGfxState {
  wxWindow* frameWindow = nullptr;
  wxWindow* displayWindow = nullptr;
  HostColours colours;
  HostPixelFormat format;
  cairo_format_t surfaceFormat = CAIRO_FORMAT_RGB24;
  HostPixelTables tables;  // the monitor palette, windowed and full screen alike
  cairo_surface_t* backBuffers[kMaxBackBuffers] = {};  // full screen: slot 0 holds the converted picture
  int backBufferCount = 0;
  int bufferWidth = 0, bufferHeight = 0;
  std::vector<uint8_t> fullScreenImage;  // 800 x 600 palette bytes
  bool frameIsFullScreen = false;        // the frame was put in full screen by us
  int nextBuffer = 0;
  int lastBuffer = 0;
  bool running = false;
  int scanlinesMode = 0;
  bool fullScreen = false;
  bool keepAspect = false;  // windowed: the picture's shape kept, with black bars
  int refreshRate = 0;
  HostFramePacer pacer;  // at most one present per refresh of the window's display
};

// Flips at every full-screen present: which interlace field comes next.
static bool interlaceField = false;

// The window's pixel format: a 16-bit 5-6-5 X visual gets 16-bit buffers,
// everything else 32-bit pixels with 8-bit channels (a 24-bit X visual is
// exactly that).
static void ChoosePixelFormat(HostGfxState* state) {
  state->format = {32, 0xFF0000, 0x00FF00, 0x0000FF};
  state->surfaceFormat = CAIRO_FORMAT_RGB24;
  wxDisplayInfo info = wxGetDisplayInfo();
  if (info.type != wxDisplayX11 || !info.dpy) return;
  auto* dpy = static_cast<Display*>(info.dpy);
  Visual* visual = DefaultVisual(dpy, DefaultScreen(dpy));
  if (DefaultDepth(dpy, DefaultScreen(dpy)) == 16 && visual->red_mask == 0xF800 && visual->green_mask == 0x07E0 &&
      visual->blue_mask == 0x001F) {
    state->format = {16, 0xF800, 0x07E0, 0x001F};
    state->surfaceFormat = CAIRO_FORMAT_RGB16_565;
  }
}

static void ComputePixelValues(HostGfxState* state) {
  HostGfx_ComputePixelTables(state->colours, state->format, &state->tables);
}

// A surface of the window's format, cleared to pixel value 0 (black), or null.
static cairo_surface_t* CreateSurface(const HostGfxState* state, int width, int height) {
  if (width < 1 || height < 1 || width > kMaxSurfaceSide || height > kMaxSurfaceSide) return nullptr;
  cairo_surface_t* surface = cairo_image_surface_create(state->surfaceFormat, width, height);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  cairo_surface_flush(surface);
  std::memset(cairo_image_surface_get_data(surface), 0,
              static_cast<size_t>(cairo_image_surface_get_stride(surface)) * height);
  cairo_surface_mark_dirty(surface);
  return surface;
}

static void StopInternal(HostGfxState* state) {
  if (state->frameIsFullScreen) {
    if (auto* tlw = dynamic_cast<wxTopLevelWindow*>(state->frameWindow)) tlw->ShowFullScreen(false);
    state->frameIsFullScreen = false;
  }
  for (int i = 0; i < kMaxBackBuffers; ++i) {
    if (!state->backBuffers[i]) continue;
    HostTrace("HostGfx_StopInternal: Release: back_buffers[%u]=%p", static_cast<unsigned>(i),
              static_cast<void*>(state->backBuffers[i]));
    cairo_surface_destroy(state->backBuffers[i]);
    state->backBuffers[i] = nullptr;
  }
  state->backBufferCount = 0;
  state->bufferWidth = state->bufferHeight = 0;
  state->running = false;
}

static bool StartWindowedInternal(HostGfxState* state, int width, int height) {
  if (width < 0 || height < 0) {
    HostTrace("HostGfx_StartWindowedInternal: invalid dimensions, not creating back buffers.");
    return true;
  }
  const int lines = state->scanlinesMode == 2 ? height * 2 : height;
  for (int i = 0; i < kMaxBackBuffers; ++i) {
    HostTrace("HostGfx_StartWindowedInternal: Create %ux%u back buffer %u/%u.", static_cast<unsigned>(width),
              static_cast<unsigned>(lines), static_cast<unsigned>(i + 1), static_cast<unsigned>(kMaxBackBuffers));
    cairo_surface_t* surface = CreateSurface(state, width, lines);
    if (!surface) {
      HostTrace("HostGfx_StartWindowedInternal:\tthis one failed");
      break;
    }
    state->backBuffers[i] = surface;
    state->backBufferCount = i + 1;
  }
  if (state->backBufferCount == 0)
    HostTrace("HostGfx_StartWindowedInternal:\tno back buffers created, failed overall.");
  HostTrace("HostGfx_StartWindowedInternal: created %d back buffers", state->backBufferCount);
  return true;
}

static bool StartFullScreenInternal(HostGfxState* state) {
  HostTrace("HostGfx_StartFullScreenInternal: ShowFullScreen, %dHz requested.", state->refreshRate);
  auto* tlw = dynamic_cast<wxTopLevelWindow*>(state->frameWindow);
  if (!tlw) {
    HostTrace("HostGfx_StartFullScreenInternal: the frame window is not a top-level window.");
    return false;
  }
  if (!tlw->IsFullScreen() && !tlw->ShowFullScreen(true, wxFULLSCREEN_ALL)) {
    HostTrace("HostGfx_StartFullScreenInternal: ShowFullScreen failed.");
    return false;
  }
  state->frameIsFullScreen = true;
  cairo_surface_t* picture = CreateSurface(state, kFullScreenWidth, kFullScreenHeight);
  if (!picture) {
    HostTrace("HostGfx_StartFullScreenInternal: picture surface failed.");
    tlw->ShowFullScreen(false);
    state->frameIsFullScreen = false;
    return false;
  }
  state->backBuffers[0] = picture;
  state->backBufferCount = 1;
  state->fullScreenImage.assign(static_cast<size_t>(kFullScreenWidth) * kFullScreenHeight, 0);
  return true;
}

// The refresh rate of the display the window is on (60 Hz where it is not known).
static void SetPresentRate(HostGfxState* state) {
  int hz = 0;
  const int index = wxDisplay::GetFromWindow(state->displayWindow);
  if (index != wxNOT_FOUND) hz = wxDisplay(static_cast<unsigned>(index)).GetCurrentMode().refresh;
  if (hz < 1 || hz > 1000) hz = 60;
  int64_t frequency = 0;
  state->pacer.SetInterval(HostTimer_GetFrequency(&frequency) ? frequency / hz : 0);
}

static bool StartInternal(HostGfxState* state, int width, int height) {
  HostTrace("HostGfx_StartInternal: starting display.");
  // The display object's equivalent: a realised display window.
  if (!state->displayWindow || !state->displayWindow->GetHandle()) {
    HostTrace("HostGfx_StartInternal: no display window.");
    StopInternal(state);
    return false;
  }
  if (state->fullScreen && !StartFullScreenInternal(state)) {
    HostTrace("HostGfx_StartInternal: full screen failed, falling back to windowed.");
    state->fullScreen = false;
  }
  if (!state->fullScreen && !StartWindowedInternal(state, width, height)) {
    StopInternal(state);
    return false;
  }
  if (state->backBufferCount > 0) {
    state->bufferWidth = cairo_image_surface_get_width(state->backBuffers[0]);
    state->bufferHeight = cairo_image_surface_get_height(state->backBuffers[0]);
    state->running = true;
    state->nextBuffer = 0;
    state->lastBuffer = state->backBufferCount - 1;
  }
  ComputePixelValues(state);
  SetPresentRate(state);
  return true;
}

// Converts a frame into a surface; false when its memory cannot be had.
static bool ConvertInto(cairo_surface_t* surface, const HostPixelTables& tables, int depth, const uint8_t* pixels,
                        int width, int height, int stride, int scanlinesMode) {
  cairo_surface_flush(surface);
  uint8_t* data = cairo_image_surface_get_data(surface);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS || !data) return false;
  HostGfx_ConvertFrame(tables, depth, pixels, width, height, stride, scanlinesMode, data,
                       cairo_image_surface_get_stride(surface));
  cairo_surface_mark_dirty(surface);
  return true;
}

// The cairo context of a DC of the display window, or null on another renderer.
static cairo_t* CairoOf(wxDC& dc) {
  wxGraphicsContext* gc = dc.GetGraphicsContext();
  if (!gc || gc->GetRenderer() != wxGraphicsRenderer::GetCairoRenderer()) return nullptr;
  return static_cast<cairo_t*>(gc->GetNativeContext());
}

// One stretching copy of the whole surface onto rect, nearest pixel.
static void DrawScaled(cairo_t* cr, cairo_surface_t* surface, const HostRect& rect) {
  const int width = cairo_image_surface_get_width(surface);
  const int height = cairo_image_surface_get_height(surface);
  cairo_save(cr);
  cairo_rectangle(cr, rect.x, rect.y, rect.width, rect.height);
  cairo_clip(cr);
  cairo_translate(cr, rect.x, rect.y);
  cairo_scale(cr, static_cast<double>(rect.width) / width, static_cast<double>(rect.height) / height);
  cairo_set_source_surface(cr, surface, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_restore(cr);
}

// The surface scaled to the largest rectangle of the given shape that the
// client area holds, with black bars beside or above and below it.
static void DrawFitted(cairo_t* cr, cairo_surface_t* surface, int shapeWidth, int shapeHeight, int clientWidth,
                       int clientHeight) {
  HostRect r = HostGfx_FitRect(shapeWidth, shapeHeight, clientWidth, clientHeight);
  cairo_save(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_rectangle(cr, 0, 0, clientWidth, clientHeight);
  cairo_rectangle(cr, r.x, r.y, r.width, r.height);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_fill(cr);
  cairo_restore(cr);
  DrawScaled(cr, surface, r);
}

static void DrawFullScreen(HostGfxState* state, cairo_t* cr, int clientWidth, int clientHeight) {
  DrawFitted(cr, state->backBuffers[0], kFullScreenWidth, kFullScreenHeight, clientWidth, clientHeight);
}

// Windowed, a frame's natural shape is its width by twice its height: every
// line is shown twice, on single scanlines by the scaling.
static void DrawWindowed(HostGfxState* state, cairo_t* cr, cairo_surface_t* surface, int clientWidth,
                         int clientHeight) {
  if (!state->keepAspect) {
    DrawScaled(cr, surface, HostRect{0, 0, clientWidth, clientHeight});
    return;
  }
  const int shapeHeight = state->scanlinesMode == 2 ? state->bufferHeight : 2 * state->bufferHeight;
  DrawFitted(cr, surface, state->bufferWidth, shapeHeight, clientWidth, clientHeight);
}

void HostGfx_RedrawDC(HostGfxState* state, wxDC& dc) {
  if (!state || !state->running || state->backBufferCount == 0) return;
  const wxSize client = state->displayWindow->GetClientSize();
  if (client.GetWidth() < 1 || client.GetHeight() < 1) return;
  cairo_t* cr = CairoOf(dc);
  if (!cr) {
    HostTrace("HostGfx_Redraw: the DC has no cairo context.");
    return;
  }
  if (state->fullScreen) {
    DrawFullScreen(state, cr, client.GetWidth(), client.GetHeight());
  } else if (cairo_surface_t* last = state->backBuffers[state->lastBuffer]) {
    DrawWindowed(state, cr, last, client.GetWidth(), client.GetHeight());
  }
  cairo_surface_flush(cairo_get_target(cr));
}

void HostGfx_Redraw(HostGfxState* state) {
  if (!state || !state->running || state->backBufferCount == 0) return;
  const wxSize client = state->displayWindow->GetClientSize();
  if (client.GetWidth() < 1 || client.GetHeight() < 1) return;
  wxClientDC dc(state->displayWindow);
  HostGfx_RedrawDC(state, dc);
}

HostGfxState* HostGfx_Start(wxWindow* frameWindow, wxWindow* displayWindow) {
  if (!frameWindow || !displayWindow) {
    HostTrace("HostGfx_Start: no window.");
    return nullptr;
  }
  auto* state = new HostGfxState;
  state->frameWindow = frameWindow;
  state->displayWindow = displayWindow;
  ChoosePixelFormat(state);
  HostGfx_SetPureColours(state->colours);
  if (!StartInternal(state, -1, -1)) {
    HostTrace("HostGfx_Start: failed.");
    delete state;
    return nullptr;
  }
  HostTrace("HostGfx_Start: ok");
  return state;
}

void HostGfx_Stop(HostGfxState* state) {
  if (!state) return;
  StopInternal(state);
  delete state;
}

void HostGfx_Present(HostGfxState* state, const uint8_t* pixels, int width, int height, int stride) {
  if (!state) return;
  state->pacer.Shown(HostTimer_GetCounter());
  if (!pixels || width < 1 || height < 1 || stride < width) {
    HostTrace("HostGfx_Present: bad frame %dx%d stride %d, dropped.", width, height, stride);
    return;
  }
  const int lines = state->scanlinesMode == 2 ? height * 2 : height;
  const bool fits =
      state->running && (state->fullScreen || (width == state->bufferWidth && lines == state->bufferHeight));
  if (!fits) {
    HostTrace("HostGfx_Present: settings change, restarting display.");
    StopInternal(state);
    StartInternal(state, width, height);
    return;
  }

  if (state->fullScreen) {
    interlaceField = !interlaceField;
    HostGfx_ComposeFullScreen(state->fullScreenImage.data(), pixels, width, height, stride, state->scanlinesMode,
                              interlaceField);
    if (!ConvertInto(state->backBuffers[0], state->tables, state->format.depth, state->fullScreenImage.data(),
                     kFullScreenWidth, kFullScreenHeight, kFullScreenWidth, 0)) {
      state->running = false;
      return;
    }
    HostGfx_Redraw(state);
    return;
  }

  if (!ConvertInto(state->backBuffers[state->nextBuffer], state->tables, state->format.depth, pixels, width, height,
                   stride, state->scanlinesMode)) {
    state->running = false;
    return;
  }
  state->lastBuffer = (state->lastBuffer + 1) % state->backBufferCount;
  state->nextBuffer = (state->nextBuffer + 1) % state->backBufferCount;
  HostGfx_Redraw(state);
}
bool HostGfx_WantsFrame(const HostGfxState* state) { return state && state->pacer.Ready(HostTimer_GetCounter()); }

void HostGfx_SetPalette(HostGfxState* state, const HostColours colours) {
  if (!state) return;
  std::memcpy(state->colours, colours, sizeof(HostColours));
  ComputePixelValues(state);
}

void HostGfx_SetScanlinesMode(HostGfxState* state, int mode) {
  if (!state) return;
  if (mode < 0 || mode > 2) mode = 0;
  if (mode != state->scanlinesMode) state->running = false;
  state->scanlinesMode = mode;
}

void HostGfx_SetFullScreen(HostGfxState* state, bool on, int refreshRate) {
  if (!state) return;
  if (on != state->fullScreen || (state->fullScreen && refreshRate != state->refreshRate)) StopInternal(state);
  state->fullScreen = on;
  if (on) state->refreshRate = refreshRate;
}

void HostGfx_SetKeepAspect(HostGfxState* state, bool on) {
  if (state) state->keepAspect = on;
}

bool HostGfx_IsFullScreen(const HostGfxState* state) { return state && state->running && state->fullScreen; }
bool HostGfx_IsRunning(const HostGfxState* state) { return state && state->running; }
int HostGfx_GetBackBufferCount(const HostGfxState* state) { return state ? state->backBufferCount : 0; }
HostPixelFormat HostGfx_GetPixelFormat(const HostGfxState* state) { return state ? state->format : HostPixelFormat{}; }
