// PNG output through libpng; the colour of a pixel is bit 0 red, bit 1
// green, bit 2 blue, each fully on or off.
#include "tools/framePng.h"

#include <png.h>

#include <csetjmp>
#include <vector>

#include "media/zmFileReplace.h"

namespace {

void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* bytes = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  bytes->insert(bytes->end(), data, data + length);
}

// The frame as PNG bytes; libpng reports its errors by longjmp, so nothing
// here lives across the setjmp but what libpng owns.
bool EncodePng(const uint8_t* frame, int width, int height, std::vector<uint8_t>& bytes) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_write_struct(png ? &png : nullptr, nullptr);
    return false;
  }
  std::vector<uint8_t> row(size_t(width) * 3);
  if (setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &bytes, AppendBytes, nullptr);
  png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    const uint8_t* src = frame + size_t(y) * width;
    for (int x = 0; x < width; ++x) {
      const uint8_t c = src[x] & 7;
      row[3 * x + 0] = (c & 1) ? 255 : 0;
      row[3 * x + 1] = (c & 2) ? 255 : 0;
      row[3 * x + 2] = (c & 4) ? 255 : 0;
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool vornSaveFramePng(const std::string& path, const uint8_t* frame, int width, int height,
                      std::string* error) {
  if (width <= 0 || height <= 0) {
    if (error) *error = "the frame buffer is empty";
    return false;
  }
  // The picture is made in memory and then replaces the file whole.
  std::vector<uint8_t> bytes;
  if (!EncodePng(frame, width, height, bytes)) {
    if (error) *error = "failed making PNG " + path;
    return false;
  }
  std::string why;
  if (!zmWriteOutput(path, bytes, why)) {
    if (error) *error = "cannot write " + path + ": " + why;
    return false;
  }
  return true;
}
