// Host key codes: the PC scan code (set 1) of each physical key, with 0x80
// added for the extended keys. The keyboard is read by hardware key code, so
// the code names a key by its place, whatever the layout: the key beside left
// SHIFT is 0x56 on every layout.
#pragma once

// The scan code of a Linux input (evdev) key code, or -1 for a key with none.
int HostInp_ScanCodeFromEvdev(unsigned evdevCode);

// The scan code of an X11 hardware key code (the evdev code plus 8), or -1.
int HostInp_ScanCodeFromX11Keycode(unsigned keycode);
