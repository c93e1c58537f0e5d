// The eight colours of each monitor type: the colour monitor shows the BBC's
// pure colours; black and white, amber and green monitors show the colour's
// luminance in their tint.
#pragma once

// monitorType: 0 colour, 1 black and white, 2 amber, 3 green (others as 0).
// Entry c is the red, green and blue of BBC colour c (bit 0 red, bit 1 green,
// bit 2 blue), each 0.0 to 1.0.
void zmMonitorPalette(int monitorType, float palette[8][3]);
