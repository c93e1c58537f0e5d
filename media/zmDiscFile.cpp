// Whole-file reads with a size limit, each failure with its reason.
#include "media/zmDiscFile.h"

#include "media/zmFileReplace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

bool Fail(std::string& why, int error) {
  why = std::strerror(error);
  return false;
}

}  // namespace

bool zmReadDiscFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& why) {
  zmRemoveReplaceLeftover(path);
  return zmReadWholeFile(path, zmMaxDiscFileSize, "the file is 16 MB or larger", bytes, why);
}

bool zmReadWholeFile(const std::string& path, uint64_t limit, const std::string& tooLarge, std::vector<uint8_t>& bytes,
                     std::string& why) {
  // Opened without waiting: a plain open of a FIFO waits for a writer (for
  // ever), and so may a device; whatever was opened is checked by its
  // descriptor, so nothing can swap the file between the check and the read.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return Fail(why, errno);
  struct FdCloser {
    int fd;
    ~FdCloser() { ::close(fd); }
  } closer{fd};
  struct stat st;
  if (::fstat(fd, &st) != 0) return Fail(why, errno);
  if (!S_ISREG(st.st_mode)) {
    why = S_ISDIR(st.st_mode) ? "it is a folder" : "not a regular file";
    return false;
  }
  // A regular file's reads never wait; they are made blocking again all the same.
  if (const int flags = ::fcntl(fd, F_GETFL); flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
    return Fail(why, errno);
  if (uint64_t(st.st_size) >= limit) {
    why = tooLarge;
    return false;
  }
  std::vector<uint8_t> data(size_t(st.st_size));
  size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::read(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Fail(why, errno);
    if (n == 0) {
      why = "the file became shorter while it was read";
      return false;
    }
    done += size_t(n);
  }
  bytes = std::move(data);
  return true;
}
