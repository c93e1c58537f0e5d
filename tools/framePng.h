// Saves the emulated frame buffer (one byte per pixel, BBC physical colour
// in bits 0-2) as a PNG file in the eight pure colours.
#pragma once

#include <cstdint>
#include <string>

bool vornSaveFramePng(const std::string& path, const uint8_t* frame, int width, int height,
                      std::string* error);
