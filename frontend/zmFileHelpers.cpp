// Whole-file load and save, directory listings, absolute and relative paths.
#include "frontend/zmFileHelpers.h"

#include <fstream>
#include <memory>
#include <string>

#include <wx/dir.h>
#include <wx/filesys.h>
#include <wx/log.h>

#include "media/zmFileReplace.h"

namespace {

// Debug traces of the listings, shown only when this trace mask is enabled
// (WXTRACE=vorn-files).
const char* const traceMask = "vorn-files";

bool LoadPlainFile(const wxString& path, std::vector<uint8_t>& bytes) {
  std::ifstream in(static_cast<const char*>(path.fn_str()), std::ios::binary);
  if (!in) return false;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (size < 0 || static_cast<uint64_t>(size) >= zmMaxLoadSize) return false;
  in.seekg(0, std::ios::beg);
  bytes.resize(static_cast<size_t>(size));
  in.read(reinterpret_cast<char*>(bytes.data()), size);
  const std::streamsize got = in.gcount();
  if (got != size) {
    bytes.resize(static_cast<size_t>(got));
    return false;
  }
  return true;
}

bool LoadFromStream(wxInputStream& in, std::vector<uint8_t>& bytes) {
  const wxFileOffset length = in.GetLength();
  if (length != wxInvalidOffset) {
    if (length < 0 || static_cast<uint64_t>(length) >= zmMaxLoadSize) return false;
    bytes.resize(static_cast<size_t>(length));
    in.Read(bytes.data(), bytes.size());
    const size_t got = in.LastRead();
    if (got != bytes.size()) {
      bytes.resize(got);
      return false;
    }
    return true;
  }
  // A stream of unknown length is read in pieces up to the bound.
  uint8_t chunk[65536];
  for (;;) {
    in.Read(chunk, sizeof chunk);
    const size_t got = in.LastRead();
    if (bytes.size() + got >= zmMaxLoadSize) {
      bytes.clear();
      return false;
    }
    bytes.insert(bytes.end(), chunk, chunk + got);
    if (in.Eof()) return true;
    if (!in.IsOk() || got == 0) return false;
  }
}

}  // namespace

bool zmLoadFile(const wxString& path, std::vector<uint8_t>& bytes) {
  bytes.clear();
  if (path.empty()) return false;
  if (wxFileName::FileExists(path)) return LoadPlainFile(path, bytes);

  // Not a plain file: perhaps a location one of the file-system handlers
  // understands. Those handlers may log; the callers do the logging here.
  wxLogNull quiet;
  wxFileSystem fileSystem;
  std::unique_ptr<wxFSFile> file(fileSystem.OpenFile(path, wxFS_READ | wxFS_SEEKABLE));
  if (!file || !file->GetStream()) return false;
  return LoadFromStream(*file->GetStream(), bytes);
}

bool zmSaveFile(const wxString& path, const std::vector<uint8_t>& bytes, std::string& why) {
  return zmReplaceFile(std::string(path.fn_str()), bytes, why);
}

bool zmSaveFile(const wxString& path, const std::vector<uint8_t>& bytes) {
  std::string why;
  return zmSaveFile(path, bytes, why);
}

void zmGetMatchingFileNames(const wxFileName& dir, const wxString& pattern, std::vector<wxFileName>& names) {
  const wxString dirPath = dir.GetPath().empty() ? wxString(".") : dir.GetPath();
  wxLogTrace(traceMask, "zmGetMatchingFileNames: files: \"%s\"...", dir.GetFullPath() + pattern);
  unsigned found = 0;
  wxLogNull quiet;
  wxDir listing;
  if (wxDir::Exists(dirPath) && listing.Open(dirPath)) {
    wxString name;
    for (bool more = listing.GetFirst(&name, pattern, wxDIR_FILES); more; more = listing.GetNext(&name)) {
      names.emplace_back(dirPath, name);
      ++found;
    }
  }
  wxLogTrace(traceMask, "zmGetMatchingFileNames: files: %u found", found);
}

void zmGetDirectoryNames(const wxFileName& dir, std::vector<wxFileName>& names) {
  const wxString dirPath = dir.GetPath().empty() ? wxString(".") : dir.GetPath();
  wxLogTrace(traceMask, "zmGetDirectoryNames: \"%s\"...", dir.GetFullPath() + "*");
  unsigned found = 0;
  wxLogNull quiet;
  wxDir listing;
  if (wxDir::Exists(dirPath) && listing.Open(dirPath)) {
    wxString name;
    for (bool more = listing.GetFirst(&name, "*", wxDIR_DIRS); more; more = listing.GetNext(&name)) {
      if (name == "." || name == "..") continue;
      names.push_back(wxFileName::DirName(dirPath + wxFileName::GetPathSeparator() + name));
      ++found;
    }
  }
  wxLogTrace(traceMask, "zmGetDirectoryNames: %u found", found);
}

wxString zmGetAbsolutePath(const wxString& path) {
  if (path.empty()) return wxString();
  wxFileName name(path);
  name.Normalize(wxPATH_NORM_ENV_VARS | wxPATH_NORM_DOTS | wxPATH_NORM_TILDE | wxPATH_NORM_CASE |
                 wxPATH_NORM_ABSOLUTE | wxPATH_NORM_LONG);
  return name.GetFullPath();
}

wxString zmGetRelativePath(const wxString& path, const wxString& base) {
  if (path.empty()) return wxString();
  wxFileName name(path);
  name.MakeAbsolute();
  name.MakeRelativeTo(base);
  return name.GetFullPath();
}

wxString zmChosenSavePath(const wxString& path, const wxString& extension, wxString& folder) {
  if (path.empty()) return path;
  wxFileName name(path);
  if (!name.HasExt() && !extension.empty()) name.SetExt(extension);
  folder = name.GetPath();
  return name.GetFullPath();
}
