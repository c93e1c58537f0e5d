// The 6845 CRTC and the video ULA with the scanline renderer.
// (Placeholder interface: the renderer lands with the video work.)
#pragma once

#include <cstdint>

struct bbcVideo {
  static void Init();
  static void Reset();
  static uint8_t ReadCrtc();
  static void WriteCrtc(uint16_t address, uint8_t value);
  static void WriteUlaControl(uint8_t value);
  static void WriteUlaPalette(uint8_t value);
  static void Update(int32_t cycle);
  // Amount subtracted from screen addresses that reach &8000 (system VIA latch).
  static void SetScreenWrapSize(uint16_t size);
};
