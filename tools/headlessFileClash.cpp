// The runner's outputs checked against its inputs.
#include "tools/headlessFileClash.h"

#include <sys/stat.h>

#include <optional>
#include <utility>

namespace {

struct FileId {
  dev_t device;
  ino_t inode;
};

// A file that a write would replace: one that exists and is no character
// device (those are written straight, and their inode says nothing).
std::optional<FileId> ReplaceableFile(const std::string& path) {
  struct stat st;
  if (path.empty() || ::stat(path.c_str(), &st) != 0 || S_ISCHR(st.st_mode)) return std::nullopt;
  return FileId{st.st_dev, st.st_ino};
}

}  // namespace

std::vector<HeadlessNamedFile> HeadlessInputFiles(const HeadlessOptions& o) {
  std::vector<HeadlessNamedFile> files;
  for (int drive = 0; drive < 4; ++drive)
    files.push_back({"--mount" + std::to_string(drive), o.discs.mounts[drive]});
  files.push_back({"--tape", o.tape.tape});
  files.push_back({"--os", o.os});
  for (const HeadlessRomArg& rom : o.roms) files.push_back({"--rom " + std::to_string(rom.slot), rom.path});
  for (const HeadlessScriptArg& script : o.scripts)
    if (script.file) files.push_back({"--script", script.value});
  files.push_back({"--load-state", o.loadState});
  return files;
}

std::vector<HeadlessNamedFile> HeadlessOutputFiles(const HeadlessOptions& o) {
  return {{"--png", o.png},           {"--vgm", o.vgm},
          {"--wav", o.wav},           {"--dump-ram", o.dumpRam},
          {"--text-dump", o.textDump}, {"--save-tape", o.tape.saveTape},
          {"--save-state", o.saveState}};
}

std::vector<HeadlessNamedFile> HeadlessScriptOutputFiles(const std::vector<HeadlessCommand>& commands) {
  std::vector<HeadlessNamedFile> files;
  for (const HeadlessCommand& c : commands) {
    const char* word = c.op == HeadlessOp::kScreenshot ? "screenshot"
                       : c.op == HeadlessOp::kDumpRam  ? "dump-ram"
                       : c.op == HeadlessOp::kTextDump ? "text-dump"
                                                       : nullptr;
    if (word) files.push_back({std::string(word) + " (" + c.where + ")", c.text});
  }
  return files;
}

std::string HeadlessOutputClash(const std::vector<HeadlessNamedFile>& inputs,
                                const std::vector<HeadlessNamedFile>& outputs) {
  for (const HeadlessNamedFile& out : outputs) {
    const std::optional<FileId> written = ReplaceableFile(out.path);
    if (!written) continue;
    for (const HeadlessNamedFile& in : inputs) {
      const std::optional<FileId> read = ReplaceableFile(in.path);
      if (read && read->device == written->device && read->inode == written->inode)
        return out.by + " '" + out.path + "' and " + in.by + " '" + in.path +
               "' are one file: the run would write over a file it reads";
    }
  }
  return {};
}
