// Writing a whole file so that a crash, a kill or a full disc at any moment
// leaves either the old file or the complete new one, and nothing else.
//
// On Linux the bytes go to an unnamed file in the target's folder (O_TMPFILE)
// that gets a name only once it is complete and flushed. Where the file
// system has no unnamed files, and for the one step of replacing an existing
// file, a hidden file named after the target (".NAME.vorn-new") is used and
// renamed over the target: Linux cannot rename an unnamed file over another
// (linkat never replaces a name, rename needs one), so that step needs a
// name. The name is fixed, so a kill at that moment leaves at most one such
// file per target. It is removed at the file's next use: the next save of
// it, and the readers of the files that are written back (disc images,
// snapshots, tape images, the INI file), which remove it when they open
// the file (zmRemoveReplaceLeftover). Every writer of user files (disc
// images, the INI file, screenshots, recordings, snapshots, tape images)
// goes through here. POSIX only, no toolkit.
#pragma once

#include <cstdint>
#include <span>
#include <string>

// True when the file exists and may not be written: the user lacks the right,
// or no write permission bit is set at all (chmod 444, honoured also for root).
bool zmIsReadOnlyFile(const std::string& path);

// Replaces the file at `path` with `bytes`, or creates it. A symbolic link is
// followed: the file it names is replaced and the link stays. An existing
// file keeps its permissions; a new one gets 0666 less the umask. A read-only
// file (zmIsReadOnlyFile) is never replaced. On failure the file is as it was
// and `why` says why in a few words ("Permission denied").
bool zmReplaceFile(const std::string& path, std::span<const uint8_t> bytes, std::string& why);

// For an output that only needs writing (a picture, a recording, a dump): a
// character device such as /dev/null or a terminal is written straight, with
// no replacing; anything else goes through zmReplaceFile.
bool zmWriteOutput(const std::string& path, std::span<const uint8_t> bytes, std::string& why);

// A file written piece by piece as it is produced (a long recording) that
// takes the target's place only at Commit, by the same routes and rules as
// zmReplaceFile: until then, and after any failure or when the object goes
// without a Commit, the target is as it was. A character device is written
// straight (Rewrite is then skipped: a device cannot go back). Every call
// after a failure fails again with the first reason.
class zmFileReplacer {
 public:
  zmFileReplacer() = default;
  zmFileReplacer(const zmFileReplacer&) = delete;
  zmFileReplacer& operator=(const zmFileReplacer&) = delete;
  ~zmFileReplacer();

  bool Open(const std::string& path, std::string& why);
  bool Write(std::span<const uint8_t> bytes, std::string& why);
  // Overwrites bytes already written, from `offset` (a header fixed up last).
  bool Rewrite(uint64_t offset, std::span<const uint8_t> bytes, std::string& why);
  bool Commit(std::string& why);

 private:
  bool Failed(std::string& why, int error);
  void Abandon();

  int fd_ = -1;
  bool device_ = false;
  bool unnamed_ = false;  // an unnamed file (O_TMPFILE) rather than the scratch file
  bool exists_ = false;   // the target exists and is replaced by a rename
  unsigned mode_ = 0;
  std::string target_, folder_, scratch_, error_;
};

// The hidden name the rename fallback uses for `target`, in its folder.
std::string zmReplaceFileScratchName(const std::string& target);

// Removes what a save of `path` killed before its rename left behind (the
// scratch file of the file a symbolic link names, for a link). Anything of
// that name but a regular file or a link is left alone.
void zmRemoveReplaceLeftover(const std::string& path);

// For tests: the steps of a save, so that a test can make one of them fail
// as a full disc or a failing device would, or kill the process there as a
// crash would, and can turn the unnamed-file route off to check the fallback.
enum class zmReplaceStep { none, create, write, sync, link, rename };
struct zmReplaceFileFaults {
  zmReplaceStep failAt = zmReplaceStep::none;  // fails just before this step
  bool killThere = false;                      // SIGKILL instead of a failure
  bool noUnnamedFiles = false;
};
extern zmReplaceFileFaults zmReplaceFileTestFaults;
