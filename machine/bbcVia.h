// The 6522 VIA. (Placeholder interface: the lazy timer core lands with the
// device work.)
#pragma once

#include <cstdint>

class bbcVia {
 public:
  virtual ~bbcVia() = default;
  uint8_t Read(uint16_t address);
  void Write(uint16_t address, uint8_t value);
  void Update();
  void Reset();
  void SetCA1(int level);
  void SetCA2(int level);
};

class bbcSysVia final : public bbcVia {
 public:
  void PollKeyboard();
};

inline bbcSysVia bbcSysViaChip;
inline bbcVia bbcUsrViaChip;
