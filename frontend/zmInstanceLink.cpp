// The hand-over of files between two starts of the program (see
// zmInstanceLink.h). The client writes the path and closes its side; the
// server answers "ok" once it has read the whole path.
#include "frontend/zmInstanceLink.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// A path longer than this is refused: no file name is, and a slow or
// broken client cannot make the window wait or allocate without end.
constexpr size_t kMaxPathBytes = 8192;
// How long either side waits for the other once connected.
constexpr int kTimeoutMs = 2000;

bool SocketAddress(const std::string& path, sockaddr_un& address) {
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.data(), path.size());
  return true;
}

// A folder only this user may enter: made if missing, refused if it is a
// link, another user's or open to others.
bool PrivateFolder(const std::string& folder) {
  mkdir(folder.c_str(), 0700);
  struct stat info;
  return lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == getuid() &&
         (info.st_mode & 077) == 0;
}

bool WaitFor(int fd, short events) {
  pollfd entry{fd, events, 0};
  return poll(&entry, 1, kTimeoutMs) == 1;
}

bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    if (!WaitFor(fd, POLLOUT)) return false;
    const ssize_t n = send(fd, data, size, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= size_t(n);
  }
  return true;
}

// Everything the other side sends until it closes, at most `limit` bytes.
bool ReadAll(int fd, std::string& text, size_t limit) {
  char buffer[1024];
  for (;;) {
    if (!WaitFor(fd, POLLIN)) return false;
    const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    if (text.size() + size_t(n) > limit) return false;
    text.append(buffer, size_t(n));
  }
}

int ConnectTo(const std::string& socketPath) {
  sockaddr_un address;
  if (!SocketAddress(socketPath, address)) return -1;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

std::string zmInstanceSocketPath(std::string& why) {
  std::string folder;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && runtime[0] == '/') {
    folder = runtime;
  } else {
    folder = "/tmp/vorn-" + std::to_string(getuid());
    if (!PrivateFolder(folder)) {
      why = "the folder " + folder + " is not this user's alone";
      return {};
    }
  }
  // One program per display: the X display's name, or Wayland's.
  const char* display = std::getenv("DISPLAY");
  if (!display || !display[0]) display = std::getenv("WAYLAND_DISPLAY");
  std::string name = display && display[0] ? display : "no-display";
  for (char& c : name)
    if (c == '/') c = '_';
  const std::string path = folder + "/vorn-" + name + ".socket";
  sockaddr_un address;
  if (!SocketAddress(path, address)) {
    why = "the socket's path " + path + " is too long";
    return {};
  }
  return path;
}

bool zmHandToRunningInstance(const std::string& socketPath, const std::string& file) {
  const int fd = ConnectTo(socketPath);
  if (fd < 0) return false;
  std::string answer;
  const bool sent = WriteAll(fd, file.data(), file.size()) && shutdown(fd, SHUT_WR) == 0;
  const bool taken = sent && ReadAll(fd, answer, 16) && answer == "ok\n";
  close(fd);
  return taken;
}

zmInstanceServer::~zmInstanceServer() {
  if (fd_ < 0) return;
  close(fd_);
  unlink(path_.c_str());
}

bool zmInstanceServer::Listen(const std::string& socketPath, std::string& why) {
  sockaddr_un address;
  if (!SocketAddress(socketPath, address)) {
    why = "the socket's path is too long";
    return false;
  }
  // A program that answers is running; a socket nobody answers on was left behind.
  if (const int other = ConnectTo(socketPath); other >= 0) {
    close(other);
    why = "another Vorn already takes the files opened on this display";
    return false;
  }
  unlink(socketPath.c_str());
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0 || bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || listen(fd, 8) != 0) {
    why = std::string("cannot listen on ") + socketPath + ": " + std::strerror(errno);
    if (fd >= 0) close(fd);
    return false;
  }
  fd_ = fd;
  path_ = socketPath;
  return true;
}

std::vector<std::string> zmInstanceServer::TakeFiles() {
  std::vector<std::string> files;
  if (fd_ < 0) return files;
  for (;;) {
    const int client = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) break;
    // The accepted socket blocks; every wait on it is bounded by poll.
    fcntl(client, F_SETFL, fcntl(client, F_GETFL) & ~O_NONBLOCK);
    std::string file;
    if (ReadAll(client, file, kMaxPathBytes) && !file.empty() && WriteAll(client, "ok\n", 3)) files.push_back(file);
    close(client);
  }
  return files;
}
