// The user's XDG folders (see zmUserFolders.h).
#include "frontend/zmUserFolders.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

namespace {

std::string Absolute(const char* variable) {
  const char* value = std::getenv(variable);
  return value && value[0] == '/' ? std::string(value) : std::string();
}

std::string Folder(const char* variable, const char* belowHome) {
  const std::string value = Absolute(variable);
  if (!value.empty()) return value;
  const std::string home = Absolute("HOME");
  return home.empty() ? std::string() : home + "/" + belowHome;
}

}  // namespace

std::string zmXdgConfigHome() { return Folder("XDG_CONFIG_HOME", ".config"); }

std::string zmXdgDataHome() { return Folder("XDG_DATA_HOME", ".local/share"); }

bool zmMakeUserFolder(const std::string& folder) {
  if (folder.empty()) return false;
  std::error_code ec;
  if (std::filesystem::is_directory(folder, ec)) return true;
  const std::filesystem::path parent = std::filesystem::path(folder).parent_path();
  if (parent != folder && !zmMakeUserFolder(parent.string())) return false;
  return mkdir(folder.c_str(), 0700) == 0 || (errno == EEXIST && std::filesystem::is_directory(folder, ec));
}
