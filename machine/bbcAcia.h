// The MC6850 asynchronous communications interface adapter at &FE08-&FE0F:
// control and status at even addresses, transmit and receive data at odd
// ones, with its IRQ output on bit 2 of the interrupt word.
//
// Behaviour follows the MC6850 data sheet: counter divide 1, 16 or 64 and
// master reset (control code 3); the eight word formats; RTS and the
// transmit interrupt from bits 5-6, break; the receive interrupt (RDRF,
// overrun, DCD) from bit 7. The DCD status bit rises with the DCD input,
// interrupts, and stays up until the status and then the data register have
// been read; while DCD is high the receiver is held reset and RDRF reads 0.
// A high CTS input holds TDRE at 0. Overrun shows once the character before
// it has been read, and is cleared by the next data read. The receiver checks
// the first stop bit only.
//
// Time is counted in ticks of the serial ULA's 1.2288 MHz clock, which the
// ULA (machine/bbcSerialUla.h) supplies together with the data, DCD and CTS
// inputs. The receiver samples each bit in its middle, timed from the
// falling edge of the start bit; a transmitted character begins on a bit
// clock edge. Where this differs from the chip: the receive and transmit
// clocks are ideal (no jitter, no synchronisation delay of the start bit);
// with divide 1 the receiver still times bits from the start edge.
#pragma once

#include <cstdint>

class bbcStateReader;
class bbcStateWriter;

class bbcAcia {
 public:
  // As PowerOn leaves the chip; the second with its clocks set as by SetClocks.
  bbcAcia() = default;
  constexpr bbcAcia(uint32_t rxClockTicks, uint32_t txClockTicks) : rxClock_(rxClockTicks), txClock_(txClockTicks) {}

  // Register access; A0 selects control/status (0) or data (1).
  uint8_t Read(uint16_t address, uint64_t now);
  void Write(uint16_t address, uint8_t value, uint64_t now);

  // The state at power-on: held in master reset, all status clear.
  void PowerOn();

  // The serial clocks, as bit periods in ULA ticks before the counter divide.
  void SetClocks(uint32_t rxClockTicks, uint32_t txClockTicks) {
    rxClock_ = rxClockTicks;
    txClock_ = txClockTicks;
  }
  // Input lines; each call may be a change at time `now`.
  void SetRxd(bool level, uint64_t now);
  void SetDcd(bool high, uint64_t now);
  void SetCts(bool high) { ctsHigh_ = high; }

  // The next time the chip has something to do, or UINT64_MAX.
  uint64_t NextEvent() const;
  // Runs every event due up to and including `now`.
  void RunUntil(uint64_t now);

  // Snapshot section (within the serial ULA's).
  void SaveState(bbcStateWriter& w) const;
  bool LoadState(bbcStateReader& r);

  bool Txd() const { return txd_; }
  bool IrqActive() const { return irq_; }
  // Whether a character has been written since the last call (recording
  // begins with the first one the cassette sees).
  bool TakeTransmitStarted() {
    const bool started = transmitStarted_;
    transmitStarted_ = false;
    return started;
  }

  bool operator==(const bbcAcia&) const = default;

 private:
  struct Format {
    int dataBits;
    int parity;  // 0 none, 1 even, 2 odd
    int stopBits;
  };
  Format WordFormat() const;
  uint32_t Divide() const;
  uint32_t RxBitTicks() const { return rxClock_ * Divide(); }
  uint32_t TxBitTicks() const { return txClock_ * Divide(); }
  void MasterReset();
  void ReceiveSample();
  void TransmitBitEdge();
  void StartCharacterIfReady();
  void StartReceiving(uint64_t now);
  void UpdateIrq();

  uint8_t control_ = 3;
  bool inReset_ = true;

  // Status.
  bool rdrf_ = false, tdre_ = false, frameError_ = false, parityError_ = false;
  bool overrun_ = false, overrunPending_ = false;
  bool dcdLatched_ = false, dcdStatusRead_ = false;
  bool dcdHigh_ = false, ctsHigh_ = false;
  bool irq_ = false;

  uint8_t rdr_ = 0, tdr_ = 0;
  uint32_t rxClock_ = 64, txClock_ = 64;

  // Receiver.
  bool rxd_ = true;
  bool receiving_ = false;
  uint64_t rxNextSample_ = 0;
  int rxBit_ = 0;        // 0 is the start bit
  uint16_t rxShift_ = 0;

  // Transmitter.
  bool txd_ = true;
  bool transmitting_ = false;
  uint64_t txNextEdge_ = 0;
  uint32_t txFrame_ = 0;  // bits still to send, the current one in bit 0
  int txBitsLeft_ = 0;
  bool transmitStarted_ = false;
};
