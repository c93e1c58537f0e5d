// Placeholder video: registers nothing and renders nothing until the CRTC
// and ULA renderer land.
#include "machine/bbcVideo.h"

void bbcVideo::Init() {}
void bbcVideo::Reset() {}
uint8_t bbcVideo::ReadCrtc() { return 0; }
void bbcVideo::WriteCrtc(uint16_t, uint8_t) {}
void bbcVideo::WriteUlaControl(uint8_t) {}
void bbcVideo::WriteUlaPalette(uint8_t) {}
void bbcVideo::Update(int32_t) {}
void bbcVideo::SetScreenWrapSize(uint16_t) {}
