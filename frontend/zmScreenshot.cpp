// Frame buffer to image file.
#include "frontend/zmScreenshot.h"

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

namespace {

// Encodes the image with the handler for the path's extension; false when
// there is no such handler or it cannot write.
bool Encode(const wxImage& image, const wxString& path, std::vector<uint8_t>& bytes) {
  const wxString extension = wxFileName(path).GetExt();
  if (extension.empty()) return false;
  wxImageHandler* handler = wxImage::FindHandler(extension.Lower(), wxBITMAP_TYPE_ANY);
  if (!handler) return false;
  wxMemoryOutputStream out;
  // The handler's own complaints would only repeat ours.
  wxLogNull quiet;
  if (!image.SaveFile(out, handler->GetType())) return false;
  bytes.resize(out.GetLength());
  out.CopyTo(bytes.data(), bytes.size());
  return true;
}

}  // namespace

bool zmSaveScreenshot(const wxString& path, const uint8_t* frame, int width, int height) {
  std::vector<uint8_t> bytes;
  if (width > 0 && height > 0 && Encode(zmFrameBufferImage(frame, width, height), path, bytes) &&
      zmSaveFile(path, bytes))
    return true;
  wxLogError("Failed to save image\n\"%s\"\n", path);
  return false;
}

