// Host display on wxWidgets. Windowed, each frame is converted through the
// pixel tables of the native bitmap format into one of three rotating back
// buffers (bitmaps), and the last finished one is drawn scaled to the display
// window. Full screen, the frame's palette bytes are composed into the
// centred 800 x 600 picture, converted with the pure colours and drawn scaled
// to the toolkit's full-screen frame with the aspect kept.
//
// Differences from a palettised full-screen video mode: the screen keeps its
// own mode (the toolkit has no mode switch), so the requested refresh rate is
// only recorded; the 800 x 600 picture is scaled instead.
#include "host/hostGfx.h"

#include <wx/bitmap.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/rawbmp.h>
#include <wx/toplevel.h>
#include <wx/window.h>

#include <cstring>
#include <vector>

#include "host/hostFullScreen.h"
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
  HostPixelTables tables;      // the monitor palette, for windowed frames
  HostPixelTables pureTables;  // the pure colours, for the full-screen picture
  wxBitmap backBuffers[kMaxBackBuffers];  // full screen: slot 0 holds the converted picture
  int backBufferCount = 0;
  int bufferWidth = 0, bufferHeight = 0;
  std::vector<uint8_t> fullScreenImage;  // 800 x 600 palette bytes
  bool frameIsFullScreen = false;        // the frame was put in full screen by us
  int nextBuffer = 0;
  int lastBuffer = 0;
  bool running = false;
  int scanlinesMode = 0;
  bool fullScreen = false;
  int refreshRate = 0;
};

// Flips at every full-screen present: which interlace field comes next.
static bool interlaceField = false;

// The bitmaps' pixel format: the byte order of the toolkit's native raw bitmap data.
static HostPixelFormat NativePixelFormat() {
  HostPixelFormat f;
  f.depth = wxNativePixelFormat::BitsPerPixel;
  f.redMask = 0xFFu << (8 * wxNativePixelFormat::RED);
  f.greenMask = 0xFFu << (8 * wxNativePixelFormat::GREEN);
  f.blueMask = 0xFFu << (8 * wxNativePixelFormat::BLUE);
  return f;
}

static void ComputePixelValues(HostGfxState* state) {
  HostGfx_ComputePixelTables(state->colours, state->format, &state->tables);
  HostColours pure;
  HostGfx_SetPureColours(pure);
  HostGfx_ComputePixelTables(pure, state->format, &state->pureTables);
}

// Zero every byte of a bitmap: pixel value 0 is black in every table.
static bool ClearBitmap(wxBitmap& bitmap) {
  wxNativePixelData data(bitmap);
  if (!data) return false;
  auto* row = reinterpret_cast<uint8_t*>(data.GetPixels().m_ptr);
  const int bytes = data.GetWidth() * wxNativePixelFormat::SizePixel;
  for (int y = 0; y < data.GetHeight(); ++y) std::memset(row + static_cast<long>(y) * data.GetRowStride(), 0, bytes);
  return true;
}

static void StopInternal(HostGfxState* state) {
  if (state->frameIsFullScreen) {
    if (auto* tlw = dynamic_cast<wxTopLevelWindow*>(state->frameWindow)) tlw->ShowFullScreen(false);
    state->frameIsFullScreen = false;
  }
  for (int i = 0; i < kMaxBackBuffers; ++i) {
    if (state->backBuffers[i].IsOk())
      HostTrace("HostGfx_StopInternal: Release: back_buffers[%u]=%p", static_cast<unsigned>(i),
                static_cast<void*>(&state->backBuffers[i]));
    state->backBuffers[i] = wxBitmap();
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
    wxBitmap bitmap;
    if (width >= 1 && lines >= 1 && width <= kMaxSurfaceSide && lines <= kMaxSurfaceSide)
      bitmap.Create(width, lines, wxNativePixelFormat::BitsPerPixel);
    if (!bitmap.IsOk() || !ClearBitmap(bitmap)) {
      HostTrace("HostGfx_StartWindowedInternal:\tthis one failed");
      break;
    }
    state->backBuffers[i] = bitmap;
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
  wxBitmap picture(kFullScreenWidth, kFullScreenHeight, wxNativePixelFormat::BitsPerPixel);
  if (!picture.IsOk() || !ClearBitmap(picture)) {
    HostTrace("HostGfx_StartFullScreenInternal: picture bitmap failed.");
    tlw->ShowFullScreen(false);
    state->frameIsFullScreen = false;
    return false;
  }
  state->backBuffers[0] = picture;
  state->backBufferCount = 1;
  state->fullScreenImage.assign(static_cast<size_t>(kFullScreenWidth) * kFullScreenHeight, 0);
  return true;
}

static bool StartInternal(HostGfxState* state, int width, int height) {
  HostTrace("HostGfx_StartInternal: starting display.");
  // The display object's equivalent: a realised display window and a pixel
  // format with a conversion table.
  if (!state->displayWindow || !state->displayWindow->GetHandle() ||
      HostGfx_BytesPerPixel(state->format.depth) == 0) {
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
    state->bufferWidth = state->backBuffers[0].GetWidth();
    state->bufferHeight = state->backBuffers[0].GetHeight();
    state->running = true;
    state->nextBuffer = 0;
    state->lastBuffer = state->backBufferCount - 1;
  }
  ComputePixelValues(state);
  return true;
}

// Draws bitmap scaled into rect of the DC, nearest pixel, as one stretching copy.
static void DrawScaled(wxDC& dc, const wxBitmap& bitmap, const HostRect& rect) {
  if (wxGraphicsContext* gc = dc.GetGraphicsContext()) {
    const auto quality = gc->GetInterpolationQuality();
    gc->SetInterpolationQuality(wxINTERPOLATION_NONE);
    gc->DrawBitmap(bitmap, rect.x, rect.y, rect.width, rect.height);
    gc->SetInterpolationQuality(quality);
    return;
  }
  wxMemoryDC source(const_cast<wxBitmap&>(bitmap));
  dc.StretchBlit(rect.x, rect.y, rect.width, rect.height, &source, 0, 0, bitmap.GetWidth(), bitmap.GetHeight());
}

static void DrawFullScreen(HostGfxState* state, wxDC& dc, int clientWidth, int clientHeight) {
  HostRect r = HostGfx_FitRect(kFullScreenWidth, kFullScreenHeight, clientWidth, clientHeight);
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(*wxBLACK_BRUSH);
  // Black bars beside or above and below the picture.
  if (r.x > 0) {
    dc.DrawRectangle(0, 0, r.x, clientHeight);
    dc.DrawRectangle(r.x + r.width, 0, clientWidth - r.x - r.width, clientHeight);
  }
  if (r.y > 0) {
    dc.DrawRectangle(0, 0, clientWidth, r.y);
    dc.DrawRectangle(0, r.y + r.height, clientWidth, clientHeight - r.y - r.height);
  }
  dc.SetBrush(wxNullBrush);
  DrawScaled(dc, state->backBuffers[0], r);
}

void HostGfx_RedrawDC(HostGfxState* state, wxDC& dc) {
  if (!state || !state->running || state->backBufferCount == 0) return;
  const wxSize client = state->displayWindow->GetClientSize();
  if (client.GetWidth() < 1 || client.GetHeight() < 1) return;
  if (state->fullScreen) {
    DrawFullScreen(state, dc, client.GetWidth(), client.GetHeight());
    return;
  }
  const wxBitmap& last = state->backBuffers[state->lastBuffer];
  if (!last.IsOk()) return;
  DrawScaled(dc, last, HostRect{0, 0, client.GetWidth(), client.GetHeight()});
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
  state->format = NativePixelFormat();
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
    {
      wxNativePixelData data(state->backBuffers[0]);
      if (!data) {
        state->running = false;
        return;
      }
      HostGfx_ConvertFrame(state->pureTables, state->format.depth, state->fullScreenImage.data(), kFullScreenWidth,
                           kFullScreenHeight, kFullScreenWidth, 0, reinterpret_cast<uint8_t*>(data.GetPixels().m_ptr),
                           data.GetRowStride());
    }
    HostGfx_Redraw(state);
    return;
  }

  {
    wxNativePixelData data(state->backBuffers[state->nextBuffer]);
    if (!data) {
      state->running = false;
      return;
    }
    HostGfx_ConvertFrame(state->tables, state->format.depth, pixels, width, height, stride, state->scanlinesMode,
                         reinterpret_cast<uint8_t*>(data.GetPixels().m_ptr), data.GetRowStride());
  }
  state->lastBuffer = (state->lastBuffer + 1) % state->backBufferCount;
  state->nextBuffer = (state->nextBuffer + 1) % state->backBufferCount;
  HostGfx_Redraw(state);
}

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

bool HostGfx_IsFullScreen(const HostGfxState* state) { return state && state->running && state->fullScreen; }
bool HostGfx_IsRunning(const HostGfxState* state) { return state && state->running; }
int HostGfx_GetBackBufferCount(const HostGfxState* state) { return state ? state->backBufferCount : 0; }
HostPixelFormat HostGfx_GetPixelFormat(const HostGfxState* state) { return state ? state->format : HostPixelFormat{}; }
