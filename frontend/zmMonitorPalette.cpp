// Monitor palettes.
#include "frontend/zmMonitorPalette.h"

void zmMonitorPalette(int monitorType, float palette[8][3]) {
  static constexpr float kTints[4][3] = {
      {1.0f, 1.0f, 1.0f},  // colour (unused: pure colours)
      {1.0f, 1.0f, 1.0f},  // black and white
      {1.0f, 0.8f, 0.1f},  // amber
      {0.2f, 0.9f, 0.1f},  // green
  };
  for (int c = 0; c < 8; ++c) {
    const float red = float(c & 1), green = float((c >> 1) & 1), blue = float((c >> 2) & 1);
    if (monitorType < 1 || monitorType > 3) {
      palette[c][0] = red;
      palette[c][1] = green;
      palette[c][2] = blue;
      continue;
    }
    const float luminance = 0.3f * red + 0.59f * green + 0.11f * blue;
    for (int channel = 0; channel < 3; ++channel) palette[c][channel] = luminance * kTints[monitorType][channel];
  }
}
