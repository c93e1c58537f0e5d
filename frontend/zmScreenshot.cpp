// Frame buffer to image file.
#include "frontend/zmScreenshot.h"

#include <algorithm>
#include <string>
#include <vector>

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include "frontend/zmFileHelpers.h"

wxImage zmFrameBufferImage(const uint8_t* frame, int width, int height) {
  wxImage image(width, height, false);
  unsigned char* rgb = image.GetData();
  const size_t pixels = size_t(width) * size_t(height);
  for (size_t i = 0; i < pixels; ++i) {
    const uint8_t b = frame[i];
    rgb[3 * i + 0] = (b & 1) ? 255 : 0;
    rgb[3 * i + 1] = (b & 2) ? 255 : 0;
    rgb[3 * i + 2] = (b & 4) ? 255 : 0;
  }
  return image;
}

wxImage zmScreenshotImage(const uint8_t* frame, int width, int height, const float (*palette)[3]) {
  uint8_t colours[8][3];
  for (int c = 0; c < 8; ++c)
    for (int k = 0; k < 3; ++k)
      colours[c][k] = palette ? uint8_t(palette[c][k] * 255.0f + 0.5f) : ((c >> k) & 1) * 255;
  wxImage image(width, 2 * height, false);
  unsigned char* rgb = image.GetData();
  const size_t rowBytes = size_t(width) * 3;
  for (int y = 0; y < height; ++y) {
    unsigned char* row = rgb + size_t(2 * y) * rowBytes;
    for (int x = 0; x < width; ++x) {
      const uint8_t* colour = colours[frame[size_t(y) * size_t(width) + size_t(x)] & 7];
      for (int k = 0; k < 3; ++k) row[3 * x + k] = colour[k];
    }
    std::copy(row, row + rowBytes, row + rowBytes);
  }
  return image;
}

namespace {

// Encodes the image with the handler for the path's extension; false, with
// the reason, when there is no such handler or it cannot write.
bool Encode(const wxImage& image, const wxString& path, std::vector<uint8_t>& bytes, wxString& why) {
  const wxString extension = wxFileName(path).GetExt();
  if (extension.empty()) {
    why = "the name has no extension to choose the image format by (.png, .bmp, ...)";
    return false;
  }
  wxImageHandler* handler = wxImage::FindHandler(extension.Lower(), wxBITMAP_TYPE_ANY);
  if (!handler) {
    why = wxString::Format("no image format is known by the extension \".%s\"", extension);
    return false;
  }
  wxMemoryOutputStream out;
  // The handler's own complaints would only repeat ours.
  wxLogNull quiet;
  if (!image.SaveFile(out, handler->GetType())) {
    why = wxString::Format("images cannot be written as \".%s\"", extension);
    return false;
  }
  bytes.resize(out.GetLength());
  out.CopyTo(bytes.data(), bytes.size());
  return true;
}

}  // namespace

bool zmSaveScreenshot(const wxString& path, const uint8_t* frame, int width, int height,
                      const float (*palette)[3]) {
  std::vector<uint8_t> bytes;
  wxString why = "there is no picture to save";
  if (width > 0 && height > 0 && Encode(zmScreenshotImage(frame, width, height, palette), path, bytes, why)) {
    std::string saveWhy;
    if (zmSaveFile(path, bytes, saveWhy)) return true;
    why = wxString::FromUTF8(saveWhy);
  }
  wxLogError("Failed to save image\n\"%s\"\n(%s)", path, why);
  return false;
}
