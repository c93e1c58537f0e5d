// The command line: flag objects, the parser with response files, line
// splitting and the INI file selection.
#include "frontend/zmCmdLine.h"

#include <fstream>
#include <string>

#include <wx/log.h>
#include <wx/strconv.h>

#include "frontend/zmFileHelpers.h"
#include "frontend/zmUserFolders.h"

// File names -----------------------------------------------------------------

namespace {

const wxMBConvUTF8& ByteExactConversion() {
  static const wxMBConvUTF8 conversion(wxMBConvUTF8::MAP_INVALID_UTF8_TO_PUA);
  return conversion;
}

}  // namespace

void zmUseByteExactFileNames() { wxConvFileName = const_cast<wxMBConvUTF8*>(&ByteExactConversion()); }

std::string zmArgumentAsUtf8(const char* argument) {
  return std::string(wxString(argument, ByteExactConversion()).utf8_str());
}

// Flags --------------------------------------------------------------------

zmSwitchFlag::zmSwitchFlag(const wxString& name, bool& target, bool value)
    : zmCmdLineFlag(name, 0), m_target(target), m_value(value) {}

bool zmSwitchFlag::Handle(const std::vector<wxString>&) {
  m_target = m_value;
  return true;
}

zmStringFlag::zmStringFlag(const wxString& name, wxString& target, const wxString& defaultValue)
    : zmCmdLineFlag(name, 1), m_target(target) {
  m_target = defaultValue;
}

bool zmStringFlag::Handle(const std::vector<wxString>& args) {
  m_target = args.at(0);
  return true;
}

zmStateFlag::zmStateFlag(const wxString& name, bool& target, bool defaultValue)
    : zmCmdLineFlag(name, 1), m_target(target) {
  m_target = defaultValue;
}

bool zmStateFlag::Handle(const std::vector<wxString>& args) {
  const wxString& state = args.at(0);
  if (state == "yes" || state == "on" || state == "true") {
    m_target = true;
    return true;
  }
  if (state == "no" || state == "off" || state == "false") {
    m_target = false;
    return true;
  }
  wxLogError("STATE must be \"yes\"/\"no\", \"on\"/\"off\" or \"true\"/\"false\".\n");
  return false;
}

zmStringListFlag::zmStringListFlag(const wxString& name, std::vector<wxString>& target)
    : zmCmdLineFlag(name, 1), m_inner(name, m_value), m_target(target) {}

bool zmStringListFlag::Handle(const std::vector<wxString>& args) {
  if (!m_inner.Handle(args)) return false;
  m_target.push_back(m_value);
  return true;
}

// Parsing ------------------------------------------------------------------

namespace {

// What the response files of one command line have used of their bounds.
struct ResponseFileUse {
  int reads = 0;
  size_t arguments = 0;
};

bool ParseArgs(const std::vector<wxString>& atoms, const zmCmdLineFlags& flags, int depth, ResponseFileUse& use,
               std::vector<wxString>* files) {
  size_t i = 0;
  while (i < atoms.size()) {
    const wxString& atom = atoms[i];
    if (atom.StartsWith("@")) {
      const wxString name = atom.substr(1);
      if (depth >= zmMaxResponseFileDepth) {
        wxLogError("response files nested more than %d deep at:\n\"%s\"\n(does a response file name itself?)\n",
                   zmMaxResponseFileDepth, name);
        return false;
      }
      if (use.reads >= zmMaxResponseFileReads) {
        wxLogError("more than %d response files read at:\n\"%s\"\n(response files may name others, %d reads in all)\n",
                   zmMaxResponseFileReads, name, zmMaxResponseFileReads);
        return false;
      }
      ++use.reads;
      const size_t allowed = size_t(zmMaxResponseFileArguments) - use.arguments;
      std::vector<wxString> fileAtoms;
      if (!zmReadResponseFile(name, fileAtoms, allowed)) {
        if (fileAtoms.size() > allowed)
          wxLogError("more than %d arguments in response files at:\n\"%s\"\n", zmMaxResponseFileArguments, name);
        else
          wxLogError("failed to read response file:\n\"%s\"\n", name);
        return false;
      }
      use.arguments += fileAtoms.size();
      if (!ParseArgs(fileAtoms, flags, depth + 1, use, files)) return false;
      ++i;
    } else if (atom.StartsWith("-")) {
      const wxString flagName = atom.substr(1);
      zmCmdLineFlag* flag = nullptr;
      for (const auto& candidate : flags) {
        if (candidate->Name().CmpNoCase(flagName) == 0) {
          flag = candidate.get();
          break;
        }
      }
      if (!flag) {
        wxLogWarning("Ignoring unrecognised flag \"%s\"\n", atom);
        ++i;
        continue;
      }
      const size_t n = static_cast<size_t>(flag->ArgCount());
      if (atoms.size() - (i + 1) < n) {
        wxLogError("flag \"%s\" requires %d arguments\n", atom, flag->ArgCount());
        return false;
      }
      // The arguments are taken whatever they look like, "-" and "@" included.
      const std::vector<wxString> args(atoms.begin() + static_cast<std::ptrdiff_t>(i + 1),
                                       atoms.begin() + static_cast<std::ptrdiff_t>(i + 1 + n));
      if (!flag->Handle(args)) return false;
      i += 1 + n;
    } else {
      if (files) files->push_back(atom);
      else wxLogWarning("Ignoring unexpected atom \"%s\"\n", atom);
      ++i;
    }
  }
  return true;
}

}  // namespace

bool zmParseArgs(const std::vector<wxString>& atoms, const zmCmdLineFlags& flags, std::vector<wxString>* files) {
  ResponseFileUse use;
  return ParseArgs(atoms, flags, 0, use, files);
}

bool zmReadResponseFile(const wxString& path, std::vector<wxString>& atoms, size_t maxAtoms) {
  // Only a regular file: a directory or a device would read as empty or never end.
  if (path.empty() || !wxFileName::FileExists(path)) return false;
  std::ifstream in(static_cast<const char*>(path.fn_str()), std::ios::binary);
  if (!in) return false;
  std::string line;
  std::vector<wxString> lineAtoms;
  size_t taken = 0;
  while (std::getline(in, line)) {
    // A file written on Windows ends its lines with CR LF.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    zmSplitArgs(wxString(line.c_str(), *wxConvFileName), " \t\n", lineAtoms, true);
    atoms.insert(atoms.end(), lineAtoms.begin(), lineAtoms.end());
    taken += lineAtoms.size();
    if (taken > maxAtoms) return false;
  }
  return in.eof() && !in.bad();
}

void zmSplitArgs(const wxString& text, const wxString& separators, std::vector<wxString>& atoms, bool quotes) {
  if (quotes && separators.find('"') != wxString::npos) quotes = false;
  atoms.clear();
  bool insideQuotes = false;
  bool inAtom = false;
  for (wxUniChar c : text) {
    if (quotes && c == '"') {
      insideQuotes = !insideQuotes;
    } else if (insideQuotes || separators.find(c) == wxString::npos) {
      if (!inAtom) {
        atoms.emplace_back();
        inAtom = true;
      }
      atoms.back() += c;
    } else {
      inAtom = false;
    }
  }
}

// The program's flags ------------------------------------------------------

zmCmdLineFlags zmMakeCmdLineFlags(zmCmdLineOptions& options) {
  zmCmdLineFlags flags;
  flags.push_back(std::make_unique<zmSwitchFlag>("selectini", options.selectIni, true));
  flags.push_back(std::make_unique<zmStringFlag>("inifile", options.iniFile));
  flags.push_back(std::make_unique<zmSwitchFlag>("autoboot", options.autoboot, true));
  flags.push_back(std::make_unique<zmStringListFlag>("inioverride", options.iniOverrides));
  flags.push_back(std::make_unique<zmStateFlag>("inisave", options.iniSave));
  flags.push_back(std::make_unique<zmStateFlag>("verbose", options.verbose));
  for (unsigned drive = 0; drive < options.mounts.size(); ++drive)
    flags.push_back(std::make_unique<zmStringFlag>(wxString::Format("mount%u", drive), options.mounts[drive]));
  return flags;
}

bool zmWantsHelp(const std::vector<wxString>& args) {
  for (const wxString& arg : args)
    if (arg == "--help" || arg.CmpNoCase("-help") == 0 || arg == "-h" || arg == "-?") return true;
  return false;
}

wxString zmCmdLineHelpText() {
  return "Usage: vorn [flags] [@response-file ...] [FILE]\n"
         "  -inifile FILE        settings file to read and write (default ./vorn.ini)\n"
         "  -inioverride FILE    settings laid over the INI file for this run (any number)\n"
         "  -inisave yes|no      with -inioverride: write the merged settings back at exit\n"
         "  -selectini           choose among the *.ini files of the current folder\n"
         "  -mount0 .. -mount3 FILE  load a disc image into a drive\n"
         "  -autoboot            boot the disc in drive 0 (SHIFT held until it is read)\n"
         "  -verbose yes|no      show the verbose log messages\n"
         "  @FILE                read more arguments from FILE, one or more a line\n"
         "  FILE                 open a disc image (booted from drive 0), a tape image or a\n"
         "                       saved state, told by its content and extension; given alone,\n"
         "                       it goes to the Vorn already running on this display, if any\n"
         "  --help, -h           print this list and exit\n"
         "Flags are matched without regard to case.\n";
}

bool zmParseCommandLine(const std::vector<wxString>& args, zmCmdLineOptions& options) {
  const zmCmdLineFlags flags = zmMakeCmdLineFlags(options);
  std::vector<wxString> files;
  if (!zmParseArgs(args, flags, &files)) return false;
  for (size_t i = 0; i < files.size(); ++i) {
    if (i == 0) options.openFile = files[0];
    else wxLogWarning("Only one file is opened at a time: ignoring \"%s\"\n", files[i]);
  }
  return true;
}

wxString zmUserIniFile() {
  const std::string config = zmXdgConfigHome();
  return config.empty() ? wxString() : wxString((config + "/vorn/vorn.ini").c_str(), *wxConvFileName);
}

wxString zmIniFileToUse(const zmCmdLineOptions& options) {
  if (!options.iniFile.empty()) return options.iniFile;
  // A folder with its own vorn.ini keeps it, whatever it is (a file that
  // cannot be read is reported as before, never passed over).
  const wxString local = "./vorn.ini";
  const wxString user = zmUserIniFile();
  if (user.empty() || wxFileName::Exists(local)) return local;
  return user;
}

wxString zmStateFolder(const wxString& iniFile) {
  const std::string data = zmXdgDataHome();
  if (!data.empty() && !iniFile.empty() && iniFile == zmUserIniFile())
    return wxString((data + "/vorn").c_str(), *wxConvFileName);
  wxFileName beside(iniFile);
  beside.MakeAbsolute();
  return beside.GetPath();
}

bool zmIniNoSave(const zmCmdLineOptions& options) { return !options.iniOverrides.empty() && !options.iniSave; }

bool zmFindIniCandidates(std::vector<wxFileName>& files) {
  files.clear();
  zmGetMatchingFileNames(wxFileName::DirName("."), "*.ini", files);
  if (files.empty()) {
    wxLogError("No files matching \"*.ini\" for -selectini");
    return false;
  }
  return true;
}

wxString zmIniCandidateLabel(const wxFileName& file) { return file.GetName(); }

void zmChooseIniFile(zmCmdLineOptions& options, const wxFileName& chosen) {
  options.iniFile = zmGetAbsolutePath(chosen.GetFullPath());
}
