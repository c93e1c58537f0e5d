// One program per user and display for the files the desktop opens: a start
// whose whole command line is one file hands the file to the Vorn already
// running on the same X display, whose window opens it, and ends. The link
// is a Unix socket in $XDG_RUNTIME_DIR (or /tmp/vorn-UID, made private),
// named after the display; the running program listens on it. A start with
// flags, or with no program listening, runs a window of its own as before.
// POSIX sockets only, no toolkit, so that the hand-over needs no display.
#pragma once

#include <string>
#include <vector>

// The socket of the program on this user's display, or empty (with the
// reason) when no private folder for it can be had.
std::string zmInstanceSocketPath(std::string& why);

// Sends the file's absolute path to the program listening on the socket;
// true once it has taken it. False at once when none listens.
bool zmHandToRunningInstance(const std::string& socketPath, const std::string& file);

// The listening end, owned by the running program's frame.
class zmInstanceServer {
 public:
  zmInstanceServer() = default;
  ~zmInstanceServer();
  zmInstanceServer(const zmInstanceServer&) = delete;
  zmInstanceServer& operator=(const zmInstanceServer&) = delete;

  // Listens on the socket; false (with the reason) when another program
  // already does or the socket cannot be made. A socket left by a program
  // that ended without removing it is replaced.
  bool Listen(const std::string& socketPath, std::string& why);
  // The files handed over since the last call, without waiting.
  std::vector<std::string> TakeFiles();

 private:
  int fd_ = -1;
  std::string path_;
};
