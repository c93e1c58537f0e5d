// Reads a PNG written by the tools back into BBC colour numbers 0-7.
#pragma once

#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

namespace vornTest {

struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> colours;  // one BBC colour (bit 0 red, 1 green, 2 blue) per pixel
  uint8_t at(int x, int y) const { return colours[size_t(y) * width + x]; }
};

inline bool ReadPng(const std::string& path, Picture* picture) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return false;
  picture->width = int(image.width);
  picture->height = int(image.height);
  picture->colours.resize(size_t(image.width) * image.height);
  for (size_t i = 0; i < picture->colours.size(); ++i)
    picture->colours[i] = uint8_t((rgb[3 * i] > 127 ? 1 : 0) | (rgb[3 * i + 1] > 127 ? 2 : 0) | (rgb[3 * i + 2] > 127 ? 4 : 0));
  return true;
}

}  // namespace vornTest
