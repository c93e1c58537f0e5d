// The runner's command line: every option with its checks, and the usage
// text that --help prints. Bad options end the program with a message and
// exit status 2 before anything is run.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tools/headlessDiscs.h"
#include "tools/headlessTape.h"

struct HeadlessRomArg {
  int slot;
  std::string path;
  bool ram;
};

// One --keys (inline) or --script (file) option, in the order given.
struct HeadlessScriptArg {
  bool file;
  std::string value;
};

struct HeadlessOptions {
  std::string model = "b";
  std::string os;
  std::vector<HeadlessRomArg> roms;
  std::optional<long> frames;
  std::optional<double> seconds;
  std::string text;
  long typeDelay = 100;
  std::string png;
  long pngEvery = 0;
  std::string vgm;
  std::string wav;
  int wavRate = 44100;
  bool rawSound = false;
  std::string dumpRam;
  std::string saveState, loadState;
  std::string textDump;
  std::vector<HeadlessScriptArg> scripts;
  bool jsonReport = false;
  int width = 640, height = 272;
  HeadlessDiscOptions discs;
  HeadlessTapeOptions tape;

  bool Plus() const { return model == "b+" || model == "B+"; }
};

std::string HeadlessUsage();

// Prints "vorn-headless: MESSAGE" on the standard error and exits with status 2.
[[noreturn]] void HeadlessFail(const std::string& message);

HeadlessOptions ParseHeadlessArgs(int argc, char** argv);

// "\n" is RETURN and "\\" a backslash; anything else stands as written.
std::string HeadlessUnescape(const std::string& s);
