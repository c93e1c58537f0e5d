// Whole-file reads with a size limit, and writes by temporary file and rename.
#include "frontend/zmDiscFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

bool zmReadDiscFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& why) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) {
    why = "not a readable file";
    return false;
  }
  const uint64_t size = fs::file_size(path, ec);
  if (ec) {
    why = ec.message();
    return false;
  }
  if (size >= zmMaxDiscFileSize) {
    why = "the file is 16 MB or larger";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> data(size);
  if (!in || !in.read(reinterpret_cast<char*>(data.data()), std::streamsize(size)) ||
      in.peek() != std::ifstream::traits_type::eof()) {
    why = "the file could not be read whole";
    return false;
  }
  bytes = std::move(data);
  return true;
}

namespace {

bool WriteAll(int fd, std::span<const uint8_t> bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    done += size_t(n);
  }
  return true;
}

}  // namespace

bool zmWriteFileSafely(const std::string& path, std::span<const uint8_t> bytes, std::string& why) {
  std::error_code ec;
  // Replace the file a link points at, not the link.
  fs::path target = fs::is_symlink(path, ec) ? fs::canonical(path, ec) : fs::path(path);
  if (ec) {
    why = ec.message();
    return false;
  }
  mode_t mode = 0644;
  struct stat st;
  if (::stat(target.c_str(), &st) == 0) mode = st.st_mode & 07777;

  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  std::string temp = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    why = std::strerror(errno);
    return false;
  }
  bool ok = WriteAll(fd, bytes) && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
  if (!ok) why = std::strerror(errno);
  if (::close(fd) != 0 && ok) {
    ok = false;
    why = std::strerror(errno);
  }
  if (ok && std::rename(temp.c_str(), target.c_str()) != 0) {
    ok = false;
    why = std::strerror(errno);
  }
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  // Make the rename itself durable.
  if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY); dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}
