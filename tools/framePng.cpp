// PNG output through libpng; the colour of a pixel is bit 0 red, bit 1
// green, bit 2 blue, each fully on or off.
#include "tools/framePng.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

bool vornSaveFramePng(const std::string& path, const uint8_t* frame, int width, int height,
                      std::string* error) {
  if (width <= 0 || height <= 0) {
    if (error) *error = "the frame buffer is empty";
    return false;
  }
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    if (error) *error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  std::vector<uint8_t> row(size_t(width) * 3);
  bool ok = png && info;
  if (ok && setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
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
  } else {
    ok = false;
  }
  png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
  if (std::fclose(file) != 0) ok = false;
  if (!ok && error) *error = "failed writing PNG " + path;
  return ok;
}
