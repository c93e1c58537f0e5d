// Host keyboard input: a snapshot of all 256 host key states, indexed by
// host key code (PC set-1 scan code, 0x80 added for extended keys), taken at
// each poll. Keys are read by their hardware key code, so the layout does not
// matter, and before any menu or control can take them.
#pragma once

#include <cstdint>

class wxWindow;
struct HostInpState;

enum class HostInpSource {
  Automatic,    // the X server's keyboard where there is one, else the key events
  X11Keyboard,  // the X server's state of every physical key
  KeyEvents,    // the toolkit's key events of the window, seen before any handler
};

// window: the top-level window whose keyboard this is (its children included).
// The snapshot follows the keyboard only while that window is active. Null on failure.
HostInpState* HostInp_Start(wxWindow* window, HostInpSource source = HostInpSource::Automatic);

void HostInp_Stop(HostInpState* state);

// Copies the keys to the previous keys, then reads the keyboard into the keys
// (left as they were while the window is not active). The X server's keyboard
// is read at most every 5 ms of host time; polls in between keep the keys. A
// key the window saw pressed since the last read shows down at the next read
// even when it is up again by then.
void HostInp_Poll(HostInpState* state);

// Non-zero (0x80) for each key down at the last poll.
void HostInp_GetKeyStates(const HostInpState* state, uint8_t out[256]);

// Whether the keys are the keyboard as it is: false while the window is not
// active (the keys are kept from before), and after it becomes active again
// until the keyboard has been read.
bool HostInp_KeysAreCurrent(const HostInpState* state);

// 1 for each key down at the last poll and up at the poll before, else 0.
void HostInp_GetNewKeyPresses(const HostInpState* state, uint8_t out[256]);

// The source in use: X11Keyboard or KeyEvents.
HostInpSource HostInp_GetSource(const HostInpState* state);
