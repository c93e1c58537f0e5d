// The command line: flag objects, the parser with response files ("@file"),
// splitting a line into atoms, and the options the program takes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <wx/filename.h>
#include <wx/string.h>

// A flag's name is matched without the leading "-" and without regard to
// case; Handle gets exactly ArgCount() arguments and returns false when the
// command line is invalid.
class zmCmdLineFlag {
 public:
  zmCmdLineFlag(const wxString& name, int argCount) : m_name(name), m_argCount(argCount) {}
  virtual ~zmCmdLineFlag() = default;
  const wxString& Name() const { return m_name; }
  int ArgCount() const { return m_argCount; }
  virtual bool Handle(const std::vector<wxString>& args) = 0;

 private:
  wxString m_name;
  int m_argCount;
};

// No argument: stores a fixed value.
class zmSwitchFlag : public zmCmdLineFlag {
 public:
  zmSwitchFlag(const wxString& name, bool& target, bool value);
  bool Handle(const std::vector<wxString>& args) override;

 private:
  bool& m_target;
  bool m_value;
};

// One argument, stored as it is. The target takes the default at once.
class zmStringFlag : public zmCmdLineFlag {
 public:
  zmStringFlag(const wxString& name, wxString& target, const wxString& defaultValue = wxString());
  bool Handle(const std::vector<wxString>& args) override;

 private:
  wxString& m_target;
};

// One argument: yes/on/true or no/off/false, exactly so spelled.
class zmStateFlag : public zmCmdLineFlag {
 public:
  zmStateFlag(const wxString& name, bool& target, bool defaultValue = false);
  bool Handle(const std::vector<wxString>& args) override;

 private:
  bool& m_target;
};

// One argument, appended to a list; the flag may be given any number of times.
class zmStringListFlag : public zmCmdLineFlag {
 public:
  zmStringListFlag(const wxString& name, std::vector<wxString>& target);
  bool Handle(const std::vector<wxString>& args) override;

 private:
  wxString m_value;
  zmStringFlag m_inner;
  std::vector<wxString>& m_target;
};

using zmCmdLineFlags = std::vector<std::unique_ptr<zmCmdLineFlag>>;

// Response files may name further response files down to this depth; deeper
// nesting (a file that names itself, directly or through others) is an error.
constexpr int zmMaxResponseFileDepth = 16;
// Files that name others several times would be read without end within that
// depth (ten names a file give 10^8 reads at a depth of nine): one command
// line reads response files at most this many times, and takes at most this
// many arguments from them in all.
constexpr int zmMaxResponseFileReads = 256;
constexpr int zmMaxResponseFileArguments = 10000;

// Parses the atoms against the flags (in declaration order). Unknown flags
// are warned about and skipped, and so are atoms that are neither flags nor
// response files, unless `files` is given: they are appended to it. A
// missing flag argument, a
// flag that rejects its argument, an unreadable response file or response
// files beyond the bounds above are an error and return false.
bool zmParseArgs(const std::vector<wxString>& atoms, const zmCmdLineFlags& flags,
                 std::vector<wxString>* files = nullptr);

// Appends the atoms of a response file, line by line. False when the file
// cannot be opened or reading stops before its end, and as soon as more than
// `maxAtoms` atoms have been appended (the reading stops there).
bool zmReadResponseFile(const wxString& path, std::vector<wxString>& atoms, size_t maxAtoms = SIZE_MAX);

// Splits one line at any of the separator characters. With quotes on, double
// quotes group separators into an atom and are themselves dropped (unless
// the separators include the double quote).
void zmSplitArgs(const wxString& text, const wxString& separators, std::vector<wxString>& atoms, bool quotes);

// File names are bytes to the system: from now on the toolkit turns names
// that are not valid UTF-8 into strings and back into the very same bytes
// (each stray byte held as a private-use character). Called once at start.
void zmUseByteExactFileNames();
// A command-line argument as valid UTF-8 that zmUseByteExactFileNames turns
// back into the argument's own bytes; valid UTF-8 is returned as it is.
std::string zmArgumentAsUtf8(const char* argument);

// What the program's command line sets.
struct zmCmdLineOptions {
  bool selectIni = false;                  // -selectini: choose the INI file from a list
  wxString iniFile;                        // -inifile FILE
  bool autoboot = false;                   // -autoboot: boot the disc in drive 0
  std::vector<wxString> iniOverrides;      // -inioverride FILE, any number, in order
  bool iniSave = false;                    // -inisave yes|no
  bool verbose = false;                    // -verbose yes|no
  std::array<wxString, 4> mounts;          // -mount0 .. -mount3 FILE
  wxString openFile;                       // FILE: a disc, tape or snapshot to open
};

// The flag table on the options, in declaration order.
zmCmdLineFlags zmMakeCmdLineFlags(zmCmdLineOptions& options);
// Whether the arguments ask for the flag list ("--help", "-help", "-h", "-?")
// instead of a run.
bool zmWantsHelp(const std::vector<wxString>& args);
// The flag list that the help request prints.
wxString zmCmdLineHelpText();

// Declares the flags, parses the arguments (without the program name). The
// one atom that is not a flag is the file to open; more are warned about
// and skipped.
bool zmParseCommandLine(const std::vector<wxString>& args, zmCmdLineOptions& options);

// The INI file of the user's configuration folder, where Linux keeps
// settings: $XDG_CONFIG_HOME/vorn/vorn.ini (~/.config/vorn/vorn.ini);
// empty when there is no such folder (no absolute $HOME).
wxString zmUserIniFile();
// The INI file to load and save: the one -inifile names; else "./vorn.ini"
// when the folder Vorn starts from holds one (or there is no user folder);
// else zmUserIniFile().
wxString zmIniFileToUse(const zmCmdLineOptions& options);
// The folder of the quick-save slot and of the settings a failed save
// keeps, for that INI file: $XDG_DATA_HOME/vorn (~/.local/share/vorn) for
// zmUserIniFile(), the INI file's own folder for any other.
wxString zmStateFolder(const wxString& iniFile);
// Saving at exit is off when override files are given without -inisave yes.
bool zmIniNoSave(const zmCmdLineOptions& options);

// The candidates of -selectini: the "*.ini" files of the current directory,
// in the order found. Logs the error and returns false when there are none.
bool zmFindIniCandidates(std::vector<wxFileName>& files);
// The label a candidate has in the list: its name without directory and extension.
wxString zmIniCandidateLabel(const wxFileName& file);
// The chosen candidate replaces any -inifile value.
void zmChooseIniFile(zmCmdLineOptions& options, const wxFileName& chosen);
