// Helpers for the tests that run the desktop program as a user would: start
// build/vorn in a directory of its own, find its windows on the X display,
// read their pixels, type through synthetic key events (xdotool) and close
// the main window the way a window manager's close button does.
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace vornGui {

using Clock = std::chrono::steady_clock;

// The main window's title.
inline const std::string kMainTitle = "Vorn";

inline std::filesystem::path VornBinary() { return std::filesystem::path(VORN_BINARY_DIR) / "vorn"; }

inline std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void WriteText(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

inline void Pause(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

// A fresh, empty directory under the system's temporary directory.
inline std::filesystem::path MakeTempDir(const std::string& prefix) {
  std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
  if (!mkdtemp(pattern.data())) return {};
  return pattern;
}

// The X display the tests drive, or why there is none.
class XSession {
 public:
  // Other programs' windows come and go while the tests walk the window
  // tree; a request about one that has just gone fails, and Xlib's default
  // handler would end the test program for it. Such windows are skipped.
  XSession() : display_(XOpenDisplay(nullptr)) { XSetErrorHandler([](Display*, XErrorEvent*) { return 0; }); }
  // Hands the keyboard back to whatever window is under the pointer, the X
  // server's own rule: the tests set the focus explicitly, and a focus left
  // on a window that has gone would keep keys from every later test.
  ~XSession() {
    if (!display_) return;
    XSetInputFocus(display_, PointerRoot, RevertToPointerRoot, CurrentTime);
    XCloseDisplay(display_);
  }
  XSession(const XSession&) = delete;
  XSession& operator=(const XSession&) = delete;

  Display* display() const { return display_; }
  std::string WhyNot() const {
    const char* name = std::getenv("DISPLAY");
    return std::string("no X display could be opened (DISPLAY=") + (name ? name : "unset") +
           "); scripts/test.sh runs these tests under xvfb-run";
  }

  // The viewable top-level windows that the process `pid` owns.
  std::vector<Window> TopLevels(pid_t pid) const {
    std::vector<Window> found;
    Window root = DefaultRootWindow(display_), parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display_, root, &root, &parent, &children, &count)) return found;
    const Atom pidAtom = XInternAtom(display_, "_NET_WM_PID", True);
    for (unsigned i = 0; i < count; ++i) {
      XWindowAttributes attributes;
      if (!XGetWindowAttributes(display_, children[i], &attributes) || attributes.map_state != IsViewable) continue;
      if (pidAtom == None || WindowPid(children[i], pidAtom) != pid) continue;
      found.push_back(children[i]);
    }
    if (children) XFree(children);
    return found;
  }

  // The titles of the process's windows, for failure messages.
  std::string DescribeWindows(pid_t pid) const {
    std::string text = "windows:";
    for (Window window : TopLevels(pid)) text += " \"" + Title(window) + "\"";
    return text;
  }

  std::string Title(Window window) const {
    char* name = nullptr;
    std::string title;
    if (XFetchName(display_, window, &name) && name) title = name;
    if (name) XFree(name);
    if (!title.empty()) return title;
    // Toolkits that set only the UTF-8 title.
    XTextProperty property;
    const Atom netName = XInternAtom(display_, "_NET_WM_NAME", False);
    if (XGetTextProperty(display_, window, &property, netName) && property.value) {
      title.assign(reinterpret_cast<const char*>(property.value), property.nitems);
      XFree(property.value);
    }
    return title;
  }

  // Waits for a viewable top-level window of `pid` with this title.
  std::optional<Window> WaitForWindow(pid_t pid, const std::string& title, int timeoutSeconds) const {
    const auto deadline = Clock::now() + std::chrono::seconds(timeoutSeconds);
    while (Clock::now() < deadline) {
      for (Window window : TopLevels(pid))
        if (Title(window) == title) return window;
      Pause(100);
    }
    return std::nullopt;
  }

  // Position on the screen and size of a window.
  struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
  };
  Geometry GetGeometry(Window window) const {
    Geometry g;
    Window root = 0, child = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    int x = 0, y = 0;
    XGetGeometry(display_, window, &root, &x, &y, &width, &height, &border, &depth);
    XTranslateCoordinates(display_, window, root, 0, 0, &g.x, &g.y, &child);
    g.width = int(width);
    g.height = int(height);
    return g;
  }

  // What a window manager's close button sends.
  void RequestClose(Window window) const {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display_, window, False, NoEventMask, &event);
    XFlush(display_);
  }

 private:
  pid_t WindowPid(Window window, Atom pidAtom) const {
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    pid_t pid = -1;
    if (XGetWindowProperty(display_, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                           &data) == Success &&
        data && items == 1 && format == 32)
      pid = pid_t(*reinterpret_cast<unsigned long*>(data));
    if (data) XFree(data);
    return pid;
  }

  Display* display_;
};

// The pixels of a window as the X server holds them, as 0xRRGGBB.
struct Picture {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;

  uint32_t At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

inline Picture Grab(const XSession& session, Window window) {
  Picture picture;
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(session.display(), window, &attributes)) return picture;
  XImage* image = XGetImage(session.display(), window, 0, 0, unsigned(attributes.width),
                            unsigned(attributes.height), AllPlanes, ZPixmap);
  if (!image) return picture;
  picture.width = attributes.width;
  picture.height = attributes.height;
  picture.pixels.resize(size_t(picture.width) * size_t(picture.height));
  // Shift each channel's mask down to 8 bits, whatever the visual's layout.
  auto channel = [](unsigned long pixel, unsigned long mask) {
    if (!mask) return 0u;
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    const unsigned long maximum = mask >> shift;
    return unsigned(((pixel & mask) >> shift) * 255 / maximum);
  };
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      const unsigned long pixel = XGetPixel(image, x, y);
      picture.pixels[size_t(y) * size_t(picture.width) + size_t(x)] =
          channel(pixel, image->red_mask) << 16 | channel(pixel, image->green_mask) << 8 |
          channel(pixel, image->blue_mask);
    }
  XDestroyImage(image);
  return picture;
}

// Runs xdotool with the given arguments (already quoted for the shell).
inline bool Xdotool(const std::string& arguments) {
  return std::system(("xdotool " + arguments + " >/dev/null 2>&1").c_str()) == 0;
}

// Key presses held long enough for the emulated keyboard scan to see them,
// with a pause after each release. `keys` are X key names ("v", "comma",
// "Return").
// The focus is given back before every key: windows that other tests open
// meanwhile may have taken it.
inline bool TypeKeys(Window window, const std::vector<std::string>& keys, int holdMs = 90, int gapMs = 90) {
  const std::string focus = " windowfocus --sync " + std::to_string(window);
  const std::string hold = " sleep " + std::to_string(holdMs / 1000.0);
  const std::string gap = " sleep " + std::to_string(gapMs / 1000.0);
  std::string command;
  for (const std::string& key : keys) command += focus + " keydown " + key + hold + " keyup " + key + gap;
  return Xdotool(command);
}

// An INI file for the model B with the OS and BASIC of `roms`, at real speed,
// with a keymap holding the keys the tests type; `extra` is added at the end.
inline std::string BasicIni(const std::filesystem::path& roms, const std::string& extra = "") {
  std::string ini = "[Roms]\nOs=" + (roms / "os12.rom").string() + "\n15=" + (roms / "basic2.rom").string() +
                    "\n[Video]\nFrameSkip=1\nFullScreenScanlinesMode=single\nWindowedScanlinesMode=single\n"
                    "[Misc]\nLimitSpeed=1\n[Keyboard]\nSelectedKeymap=tests\n[Keyboard/tests]\n";
  for (char c = 'a'; c <= 'z'; ++c) ini += std::string("bbc_") + c + "=PC_" + char(std::toupper(c)) + "\n";
  for (char c = '0'; c <= '9'; ++c) ini += std::string("bbc_") + c + "=PC_" + c + "\n";
  ini += "bbc_comma=PC_COMMA\nbbc_minus=PC_MINUS\nbbc_space=PC_SPACE\nbbc_return=PC_ENTER\n";
  return ini + extra;
}

// The X key names that type `text` on a US keyboard layout without SHIFT:
// letters, digits, space, comma, minus and RETURN for '\n'.
inline std::vector<std::string> KeyNames(const std::string& text) {
  std::vector<std::string> keys;
  for (char c : text) {
    if (c == '\n') keys.push_back("Return");
    else if (c == ',') keys.push_back("comma");
    else if (c == '-') keys.push_back("minus");
    else if (c == ' ') keys.push_back("space");
    else keys.push_back(std::string(1, char(std::tolower(static_cast<unsigned char>(c)))));
  }
  return keys;
}

// build/vorn running in a directory of its own, its output in a file there.
// Its XDG folders are in that directory too (.config, .local/share), so that
// a start without a vorn.ini keeps to the test's directory; `environment`
// may set them otherwise.
class VornProcess {
 public:
  VornProcess(const std::filesystem::path& directory, const std::vector<std::string>& arguments,
              const std::vector<std::pair<std::string, std::string>>& environment = {})
      : output_(directory / "output.txt") {
    pid_ = fork();
    if (pid_ == 0) {
      if (chdir(directory.c_str()) != 0) _exit(126);
      const int out = open(output_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (out >= 0) {
        dup2(out, 1);
        dup2(out, 2);
      }
      setenv("XDG_CONFIG_HOME", (directory / ".config").c_str(), 1);
      setenv("XDG_DATA_HOME", (directory / ".local" / "share").c_str(), 1);
      for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
      std::vector<std::string> argv{VornBinary().string()};
      argv.insert(argv.end(), arguments.begin(), arguments.end());
      std::vector<char*> pointers;
      for (std::string& argument : argv) pointers.push_back(argument.data());
      pointers.push_back(nullptr);
      execv(pointers[0], pointers.data());
      _exit(127);
    }
  }
  ~VornProcess() {
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  VornProcess(const VornProcess&) = delete;
  VornProcess& operator=(const VornProcess&) = delete;

  pid_t pid() const { return pid_; }
  std::string Output() const { return ReadText(output_); }

  bool Running() {
    if (exited_) return false;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) Record(status);
    return !exited_;
  }

  // The exit status once the program has ended by itself, -1 when it ended
  // on a signal, nullopt when it is still running after the timeout.
  std::optional<int> WaitForExit(int timeoutSeconds) {
    const auto deadline = Clock::now() + std::chrono::seconds(timeoutSeconds);
    while (Running() && Clock::now() < deadline) Pause(50);
    if (!exited_) return std::nullopt;
    return status_;
  }

 private:
  void Record(int status) {
    exited_ = true;
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::filesystem::path output_;
  pid_t pid_ = -1;
  bool exited_ = false;
  int status_ = -1;
};

// Presses RETURN in every window of the program other than `except` (the
// toolkit's message boxes, whose default button is OK). Returns how many
// there were.
inline int DismissMessageBoxes(const XSession& session, pid_t pid, Window except = 0) {
  int dismissed = 0;
  for (Window window : session.TopLevels(pid)) {
    if (window == except) continue;
    Xdotool("windowfocus --sync " + std::to_string(window) + " key Return");
    ++dismissed;
  }
  return dismissed;
}

// Waits until the program shows a window other than `except`.
inline bool WaitForMessageBox(const XSession& session, pid_t pid, Window except, int timeoutSeconds) {
  const auto deadline = Clock::now() + std::chrono::seconds(timeoutSeconds);
  while (Clock::now() < deadline) {
    for (Window window : session.TopLevels(pid))
      if (window != except) return true;
    Pause(100);
  }
  return false;
}

}  // namespace vornGui
