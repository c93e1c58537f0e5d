// The INI file as one object: read whole when it is opened, kept in memory
// as a wxFileConfig (which keeps unknown groups, entries and their order),
// and written back whole when it is flushed. Writing goes through
// zmSaveFile, so a failed flush leaves the file on disc as it was.
//
// A UTF-8 byte-order mark at the start is read past and written back. A
// group or key the file repeats is read as one (the later value of a key
// wins, as the parser has it) and written once (see zmIniText.h). A file
// that is not an INI file (NUL bytes, or text without a [group] line) is
// not read and never written over, like a file that cannot be read.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/fileconf.h>
#include <wx/string.h>

class zmConfigFile {
 public:
  // Reads the file now. A missing file reads as empty. Lines the INI format
  // cannot take are kept as they are and reported as warnings naming the
  // file, unless `quiet` (a file opened again to be saved, whose warnings
  // were given when it was read).
  explicit zmConfigFile(const wxString& path, bool quiet = false);
  // Closes the file (see Close).
  ~zmConfigFile();
  zmConfigFile(const zmConfigFile&) = delete;
  zmConfigFile& operator=(const zmConfigFile&) = delete;

  wxFileConfig& Config() { return *m_config; }
  const wxString& Path() const { return m_path; }

  // False when the file exists but could not be read as an INI file (no
  // permission, not a regular file, too large, not an INI file). Such a
  // file is never written over, because what it holds is not known.
  bool IsReadable() const { return m_readable; }

  // Writes the settings to the file when they differ from what the file was
  // last read with or written with, or when the file's repeated groups were
  // merged on reading. False when the file could not be written, with the
  // reason in Why().
  bool Flush();
  const std::string& Why() const { return m_why; }
  // Writes the whole text, the file's own groups included, to another file.
  bool SaveCopy(const wxString& path, std::string& why);
  // Writes the settings if they changed since the last read or write; later
  // calls and flushes do nothing.
  bool Close();

 private:
  std::vector<uint8_t> Serialise();

  wxString m_path;
  std::unique_ptr<wxFileConfig> m_config;
  std::vector<uint8_t> m_onDisc;  // the text the file holds, as serialised
  bool m_readable = true;
  std::string m_refusal;  // why an unreadable file is not written over
  bool m_byteOrderMark = false;
  bool m_merged = false;  // repeated groups were merged: the next flush writes
  bool m_closed = false;
  std::string m_why;
};

// Opens an INI file with environment-variable expansion on; the path is used
// as given (relative paths are relative to the current directory).
std::unique_ptr<zmConfigFile> zmOpenConfigFile(const wxString& path, bool quiet = false);

// Calls flush until it succeeds or has failed `attempts` times, calling wait
// between attempts. Returns the number of failures (0 to attempts).
int zmFlushWithRetries(const std::function<bool()>& flush, int attempts, const std::function<void()>& wait);
