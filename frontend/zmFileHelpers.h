// Whole-file load and save, directory listings, absolute and relative paths.
// These report failure by their result and log nothing: callers log.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <wx/filename.h>
#include <wx/string.h>

// Files of this size or larger are never loaded.
constexpr size_t zmMaxLoadSize = 16u * 1024 * 1024;

// Fills `bytes` with the whole file. Plain paths are opened directly; other
// locations go through the toolkit's virtual file system. False for a
// missing, unreadable or too large file (the vector is then empty) and for a
// read error part way (the vector then holds what was read).
bool zmLoadFile(const wxString& path, std::vector<uint8_t>& bytes);

// Replaces the file with `bytes` through zmReplaceFile (media/zmFileReplace.h):
// a failed or interrupted save leaves the old file as it was and no other
// file behind. A file without write permission is not replaced. A symbolic
// link is followed: the file it names is replaced.
bool zmSaveFile(const wxString& path, const std::vector<uint8_t>& bytes);
// As above, saying why a save failed ("Permission denied").
bool zmSaveFile(const wxString& path, const std::vector<uint8_t>& bytes, std::string& why);

// A file chosen to save into: `path` with "." and `extension` added when its
// name has none; `folder` becomes the folder it is in, for the next dialog.
// An empty path (a cancelled dialog) stays empty and changes nothing.
wxString zmChosenSavePath(const wxString& path, const wxString& extension, wxString& folder);

// Appends the files of `dir` matching `pattern` ("*.ini"), in the order the
// directory lists them. The list is not emptied first.
void zmGetMatchingFileNames(const wxFileName& dir, const wxString& pattern, std::vector<wxFileName>& names);
// Appends the subdirectories of `dir` as directory names.
void zmGetDirectoryNames(const wxFileName& dir, std::vector<wxFileName>& names);

// The path made absolute against the current directory, with environment
// variables, "~", "." and ".." resolved. An empty path stays empty.
wxString zmGetAbsolutePath(const wxString& path);
// The path relative to the directory `base` ("." for the current one).
// An empty path stays empty.
wxString zmGetRelativePath(const wxString& path, const wxString& base);
