// Every test program runs with XDG folders of its own (settings, data, the
// running window's socket), so that neither it nor a Vorn it starts reads or
// writes the user's real settings or hands files to the user's own Vorn.
// Tests of those folders set the variables themselves.
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

namespace {

struct IsolatedUserFolders {
  IsolatedUserFolders() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vorn-test-user-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return;
    root = pattern;
    setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
    const std::string runtime = root + "/run";
    mkdir(runtime.c_str(), 0700);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  }
  ~IsolatedUserFolders() {
    std::error_code ec;
    if (!root.empty()) std::filesystem::remove_all(root, ec);
  }
  std::string root;
};

const IsolatedUserFolders isolated;

}  // namespace
