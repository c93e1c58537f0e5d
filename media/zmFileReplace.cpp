// Whole-file replacement through an unnamed file linked into place, with a
// fixed-name scratch file and rename where unnamed files are unavailable.
#include "media/zmFileReplace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

zmReplaceFileFaults zmReplaceFileTestFaults;

namespace {

bool FaultAt(zmReplaceStep step) {
  if (zmReplaceFileTestFaults.failAt != step) return false;
  if (zmReplaceFileTestFaults.killThere) std::raise(SIGKILL);
  errno = step == zmReplaceStep::sync ? EIO : ENOSPC;
  return true;
}

bool Fail(std::string& why, int error) {
  why = std::strerror(error);
  return false;
}

enum class Outcome { done, failed, noUnnamedFiles };

Outcome Failed(std::string& why, int error) {
  Fail(why, error);
  return Outcome::failed;
}

std::string ParentDir(const std::string& file) {
  const size_t slash = file.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return file.substr(0, slash);
}

std::string BaseName(const std::string& file) {
  const size_t slash = file.rfind('/');
  return slash == std::string::npos ? file : file.substr(slash + 1);
}

bool WriteAll(int fd, std::span<const uint8_t> bytes) {
  if (FaultAt(zmReplaceStep::write)) return false;
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      return false;
    }
    done += size_t(n);
  }
  return true;
}

// Writes, sets the mode and flushes the open file; false with errno set.
bool Fill(int fd, std::span<const uint8_t> bytes, mode_t mode) {
  if (!WriteAll(fd, bytes) || ::fchmod(fd, mode) != 0) return false;
  return !FaultAt(zmReplaceStep::sync) && ::fsync(fd) == 0;
}

// Makes the new names in the folder durable; a failure here undoes nothing.
void SyncFolder(const std::string& folder) {
  if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

// The file a save really replaces, and whether it exists with its mode.
struct Target {
  std::string path;
  bool exists = false;
  mode_t mode = 0;
};

bool FindTarget(const std::string& given, Target& target, std::string& why) {
  target.path = given;
  struct stat st;
  if (::lstat(given.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(given.c_str(), nullptr), &std::free);
    if (!real) return Fail(why, errno);
    target.path = real.get();
  }
  if (::stat(target.path.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) {
      why = "not a regular file";
      return false;
    }
    // A rename would replace a file the user made read-only: honour it,
    // also where the user's rights would allow writing anyway (root).
    if (::access(target.path.c_str(), W_OK) != 0) return Fail(why, errno);
    if ((st.st_mode & 0222) == 0) return Fail(why, EACCES);
    target.exists = true;
    target.mode = st.st_mode & 07777;
    return true;
  }
  if (errno != ENOENT) return Fail(why, errno);
  const mode_t mask = ::umask(0);
  ::umask(mask);
  target.mode = 0666 & ~mask;
  return true;
}

// The unnamed route: nothing has a name until the file is complete.
Outcome ReplaceThroughUnnamedFile(const Target& target, const std::string& folder, const std::string& scratch,
                                  std::span<const uint8_t> bytes, std::string& why) {
  if (zmReplaceFileTestFaults.noUnnamedFiles) return Outcome::noUnnamedFiles;
  if (FaultAt(zmReplaceStep::create)) return Failed(why, errno);
  const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, target.mode);
  if (fd < 0) {
    // EISDIR: a kernel without O_TMPFILE; EOPNOTSUPP: a file system without it.
    if (errno == EOPNOTSUPP || errno == EISDIR) return Outcome::noUnnamedFiles;
    return Failed(why, errno);
  }
  if (!Fill(fd, bytes, target.mode)) {
    const int error = errno;
    ::close(fd);
    return Failed(why, error);
  }
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  auto link = [&](const std::string& name) {
    return !FaultAt(zmReplaceStep::link) && ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
  };
  // A new file takes its name directly; an existing one is replaced by a
  // rename, which needs a name to rename from.
  bool linked = !target.exists && link(target.path);
  bool needsRename = false;
  if (!linked && (target.exists || errno == EEXIST)) {
    linked = link(scratch);
    needsRename = true;
  }
  const int error = errno;
  ::close(fd);
  if (!linked) {
    // Without /proc the unnamed file cannot be named: write it again by name.
    if (error == ENOENT || error == EPERM) return Outcome::noUnnamedFiles;
    return Failed(why, error);
  }
  if (needsRename && (FaultAt(zmReplaceStep::rename) || ::rename(scratch.c_str(), target.path.c_str()) != 0)) {
    const int renameError = errno;
    ::unlink(scratch.c_str());
    return Failed(why, renameError);
  }
  return Outcome::done;
}

// The fallback: a named scratch file, renamed over the target when complete.
bool ReplaceThroughScratchFile(const Target& target, const std::string& scratch, std::span<const uint8_t> bytes,
                               std::string& why) {
  if (FaultAt(zmReplaceStep::create)) return Fail(why, errno);
  const int fd = ::open(scratch.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, target.mode);
  if (fd < 0) return Fail(why, errno);
  bool ok = Fill(fd, bytes, target.mode);
  int error = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok && (FaultAt(zmReplaceStep::rename) || ::rename(scratch.c_str(), target.path.c_str()) != 0)) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    ::unlink(scratch.c_str());
    return Fail(why, error);
  }
  return true;
}

}  // namespace

bool zmIsReadOnlyFile(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return false;
  return ::access(path.c_str(), W_OK) != 0 || (st.st_mode & 0222) == 0;
}

std::string zmReplaceFileScratchName(const std::string& target) {
  return ParentDir(target) + "/." + BaseName(target) + ".vorn-new";
}

void zmRemoveReplaceLeftover(const std::string& path) {
  if (path.empty() || BaseName(path).empty()) return;
  std::string target = path;
  struct stat st;
  if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
    if (!real) return;
    target = real.get();
  }
  const std::string scratch = zmReplaceFileScratchName(target);
  if (::lstat(scratch.c_str(), &st) == 0 && (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode))) ::unlink(scratch.c_str());
}

bool zmReplaceFile(const std::string& path, std::span<const uint8_t> bytes, std::string& why) {
  if (path.empty() || BaseName(path).empty()) {
    why = "no file name";
    return false;
  }
  Target target;
  if (!FindTarget(path, target, why)) return false;
  const std::string folder = ParentDir(target.path);
  const std::string scratch = zmReplaceFileScratchName(target.path);
  // What a save killed in its last step left behind goes now.
  ::unlink(scratch.c_str());

  const Outcome outcome = ReplaceThroughUnnamedFile(target, folder, scratch, bytes, why);
  if (outcome == Outcome::failed) return false;
  if (outcome == Outcome::noUnnamedFiles && !ReplaceThroughScratchFile(target, scratch, bytes, why)) return false;
  SyncFolder(folder);
  return true;
}

namespace {

bool IsCharacterDevice(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode);
}

// A device takes the bytes as they are: no unnamed file, no rename.
bool WriteToDevice(const std::string& path, std::span<const uint8_t> bytes, std::string& why) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return Fail(why, errno);
  bool ok = WriteAll(fd, bytes);
  int error = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  return ok || Fail(why, error);
}

// Copies everything written to `from` into the new file `to`.
bool CopyInto(int from, int to) {
  uint8_t buffer[65536];
  for (off_t at = 0;;) {
    const ssize_t n = ::pread(from, buffer, sizeof buffer, at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    if (!WriteAll(to, std::span<const uint8_t>(buffer, size_t(n)))) return false;
    at += n;
  }
}

}  // namespace

bool zmWriteOutput(const std::string& path, std::span<const uint8_t> bytes, std::string& why) {
  if (!path.empty() && IsCharacterDevice(path)) return WriteToDevice(path, bytes, why);
  return zmReplaceFile(path, bytes, why);
}

zmFileReplacer::~zmFileReplacer() { Abandon(); }

bool zmFileReplacer::Failed(std::string& why, int error) {
  if (error_.empty()) error_ = std::strerror(error);
  why = error_;
  Abandon();
  return false;
}

void zmFileReplacer::Abandon() {
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
  // An unnamed file vanishes with its descriptor; the scratch file has a name.
  if (!device_ && !unnamed_) ::unlink(scratch_.c_str());
}

bool zmFileReplacer::Open(const std::string& path, std::string& why) {
  Abandon();
  error_.clear();
  if (path.empty() || BaseName(path).empty()) {
    why = error_ = "no file name";
    return false;
  }
  if (IsCharacterDevice(path)) {
    device_ = true;
    fd_ = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    return fd_ >= 0 || Failed(why, errno);
  }
  device_ = false;
  Target target;
  if (!FindTarget(path, target, why)) {
    error_ = why;
    return false;
  }
  target_ = target.path;
  exists_ = target.exists;
  mode_ = target.mode;
  folder_ = ParentDir(target_);
  scratch_ = zmReplaceFileScratchName(target_);
  ::unlink(scratch_.c_str());

  if (FaultAt(zmReplaceStep::create)) return Failed(why, errno);
  unnamed_ = !zmReplaceFileTestFaults.noUnnamedFiles;
  if (unnamed_) {
    fd_ = ::open(folder_.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode_t(mode_));
    if (fd_ >= 0) return true;
    // EISDIR: a kernel without O_TMPFILE; EOPNOTSUPP: a file system without it.
    if (errno != EOPNOTSUPP && errno != EISDIR) return Failed(why, errno);
    unnamed_ = false;
  }
  fd_ = ::open(scratch_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode_t(mode_));
  return fd_ >= 0 || Failed(why, errno);
}

bool zmFileReplacer::Write(std::span<const uint8_t> bytes, std::string& why) {
  if (fd_ < 0) return Failed(why, EBADF);
  return WriteAll(fd_, bytes) || Failed(why, errno);
}

bool zmFileReplacer::Rewrite(uint64_t offset, std::span<const uint8_t> bytes, std::string& why) {
  if (fd_ < 0) return Failed(why, EBADF);
  if (device_) return true;
  if (FaultAt(zmReplaceStep::write)) return Failed(why, errno);
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::pwrite(fd_, bytes.data() + done, bytes.size() - done, off_t(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return Failed(why, n == 0 ? ENOSPC : errno);
    done += size_t(n);
  }
  return true;
}

bool zmFileReplacer::Commit(std::string& why) {
  if (fd_ < 0) return Failed(why, EBADF);
  if (device_) {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0 || Failed(why, errno);
  }
  if (::fchmod(fd_, mode_t(mode_)) != 0) return Failed(why, errno);
  if (FaultAt(zmReplaceStep::sync) || ::fsync(fd_) != 0) return Failed(why, errno);
  if (unnamed_) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    auto link = [&](const std::string& name) {
      return !FaultAt(zmReplaceStep::link) &&
             ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
    };
    // A new file takes its name directly; an existing one is replaced by a
    // rename from the scratch name.
    if (!exists_ && link(target_)) {
      ::close(fd_);
      fd_ = -1;
      SyncFolder(folder_);
      return true;
    }
    bool named = (exists_ || errno == EEXIST) && link(scratch_);
    if (!named && errno != ENOENT && errno != EPERM) return Failed(why, errno);
    unnamed_ = false;  // from here the scratch file is what Abandon removes
    if (!named) {
      // Without /proc the unnamed file cannot be named: copy it to the scratch file.
      const int copy = ::open(scratch_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode_t(mode_));
      if (copy < 0) return Failed(why, errno);
      const bool ok = CopyInto(fd_, copy) && ::fsync(copy) == 0;
      const int error = errno;
      ::close(copy);
      if (!ok) return Failed(why, error);
    }
  }
  if (FaultAt(zmReplaceStep::rename) || ::rename(scratch_.c_str(), target_.c_str()) != 0) return Failed(why, errno);
  ::close(fd_);
  fd_ = -1;
  SyncFolder(folder_);
  return true;
}
