// The runner's command line.
#include "tools/headlessOptions.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "tools/headlessScript.h"

namespace {

constexpr const char* kUsage =
    "usage: vorn-headless [options]\n"
    "  --model b|b+            machine model (default b)\n"
    "  --os FILE               OS ROM image\n"
    "  --rom N=FILE[,ram]      sideways ROM image for slot N (0-15); ',ram' makes the slot RAM\n"
    "  --frames N              run N video frames of emulated time\n"
    "  --seconds S             run S seconds of emulated time (default 5, or until a script ends)\n"
    "  --keys SCRIPT           run a key script given inline (statements on lines or split by ';')\n"
    "  --script FILE           run the key script in FILE, up to 1 MB (both may be repeated; they run\n"
    "                          in order)\n"
    "  --type TEXT             type TEXT as written on the BBC keyboard (\\n is RETURN, \\\\ a backslash)\n"
    "  --type-delay N          start typing after N frames (default 100)\n"
    "  --png FILE              save the last complete frame as a PNG image\n"
    "  --png-every N           also save frames N, 2N, 3N ... (counted from 1), numbered, beside --png\n"
    "  --vgm FILE              record the sound chip to a VGM file lasting the whole run\n"
    "  --wav FILE              write the sound as 16-bit mono samples to a WAV file\n"
    "  --wav-rate HZ           the WAV file's sample rate (default 44100)\n"
    "  --raw-sound             write the sound chip's raw output (sampled, unfiltered) instead of\n"
    "                          the BBC's filtered output\n"
    "  --dump-ram FILE         write the 32 KB of main RAM (and B+ shadow RAM) at the end\n"
    "  --save-state FILE       write a snapshot of the machine at the end of the run\n"
    "  --load-state FILE       start from a snapshot instead of a fresh boot (the ROM options\n"
    "                          must give the ROMs the snapshot was saved with)\n"
    "  --text-dump FILE        write the text on the screen at the end\n"
    "  --report text|json      the run's figures as lines (default) or as one JSON object\n"
    "  --width W --height H    frame buffer size (default 640 x 272)\n";

bool ParseLong(const std::string& s, long lo, long hi, long* out) {
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(s.c_str(), &end, 0);
  if (errno || *end || v < lo || v > hi) return false;
  *out = v;
  return true;
}

}  // namespace

std::string HeadlessUsage() {
  return std::string(kUsage) + kHeadlessDiscUsage + kHeadlessTapeUsage + kHeadlessScriptUsage + kHeadlessKeyNames + "\n";
}

[[noreturn]] void HeadlessFail(const std::string& message) {
  std::fprintf(stderr, "vorn-headless: %s\n", message.c_str());
  std::exit(2);
}

std::string HeadlessUnescape(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size()) {
      const char n = s[i + 1];
      if (n == 'n' || n == 'r') { out += '\n'; ++i; continue; }
      if (n == '\\') { out += '\\'; ++i; continue; }
    }
    out += s[i];
  }
  return out;
}

HeadlessOptions ParseHeadlessArgs(int argc, char** argv) {
  HeadlessOptions o;
  bool framesGiven = false, secondsGiven = false;
  // An option of one value given again would silently drop the first.
  bool modelGiven = false, osGiven = false, pngGiven = false, romGiven[16] = {};
  auto once = [](bool& given, const std::string& option) {
    if (given) HeadlessFail(option + " is given twice");
    given = true;
  };
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) HeadlessFail("option " + arg + " needs a value\n" + HeadlessUsage());
      return argv[++i];
    };
    long n = 0;
    if (arg == "--help" || arg == "-h") {
      std::fputs(HeadlessUsage().c_str(), stdout);
      std::exit(0);
    } else if (arg == "--model") {
      once(modelGiven, arg);
      o.model = value();
      if (o.model != "b" && o.model != "b+" && o.model != "B" && o.model != "B+")
        HeadlessFail("unknown model '" + o.model + "' (use b or b+)");
    } else if (arg == "--os") {
      once(osGiven, arg);
      o.os = value();
    } else if (arg == "--rom") {
      const std::string v = value();
      const size_t eq = v.find('=');
      if (eq == std::string::npos) HeadlessFail("--rom needs N=FILE, got '" + v + "'");
      long slot = 0;
      if (!ParseLong(v.substr(0, eq), 0, 15, &slot)) HeadlessFail("--rom slot must be 0 to 15, got '" + v.substr(0, eq) + "'");
      once(romGiven[slot], "--rom " + std::to_string(slot));
      std::string path = v.substr(eq + 1);
      bool ram = false;
      if (path.size() >= 4 && path.compare(path.size() - 4, 4, ",ram") == 0) {
        ram = true;
        path.resize(path.size() - 4);
      }
      if (path.empty()) HeadlessFail("--rom " + v + " names no file");
      o.roms.push_back({int(slot), path, ram});
    } else if (arg == "--frames") {
      if (!ParseLong(value(), 1, 100000000, &n)) HeadlessFail("--frames needs a positive number");
      o.frames = n;
      framesGiven = true;
    } else if (arg == "--seconds") {
      const std::string v = value();
      char* end = nullptr;
      const double seconds = std::strtod(v.c_str(), &end);
      if (*end || !(seconds > 0) || seconds > 1e6) HeadlessFail("--seconds needs a positive number, got '" + v + "'");
      o.seconds = seconds;
      secondsGiven = true;
    } else if (arg == "--type") {
      o.text = HeadlessUnescape(value());
    } else if (arg == "--type-delay") {
      if (!ParseLong(value(), 0, 100000000, &n)) HeadlessFail("--type-delay needs a number of frames");
      o.typeDelay = n;
    } else if (arg == "--png") {
      once(pngGiven, arg);
      o.png = value();
    } else if (arg == "--png-every") {
      if (!ParseLong(value(), 1, 100000000, &n)) HeadlessFail("--png-every needs a positive number");
      o.pngEvery = n;
    } else if (arg == "--vgm") {
      o.vgm = value();
    } else if (arg == "--wav") {
      o.wav = value();
    } else if (arg == "--wav-rate") {
      if (!ParseLong(value(), 8000, 192000, &n)) HeadlessFail("--wav-rate must be 8000 to 192000");
      o.wavRate = int(n);
    } else if (arg == "--raw-sound") {
      o.rawSound = true;
    } else if (arg == "--keys" || arg == "--script") {
      o.scripts.push_back({arg == "--script", value()});
    } else if (arg == "--text-dump") {
      o.textDump = value();
    } else if (arg == "--report") {
      const std::string v = value();
      if (v != "json" && v != "text") HeadlessFail("--report takes text or json, got '" + v + "'");
      o.jsonReport = v == "json";
    } else if (arg == "--dump-ram") {
      o.dumpRam = value();
    } else if (arg == "--save-state") {
      o.saveState = value();
    } else if (arg == "--load-state") {
      o.loadState = value();
    } else if (arg == "--width") {
      if (!ParseLong(value(), 1, 800, &n)) HeadlessFail("--width must be 1 to 800");
      o.width = int(n);
    } else if (arg == "--height") {
      if (!ParseLong(value(), 1, 300, &n)) HeadlessFail("--height must be 1 to 300");
      o.height = int(n);
    } else if (IsHeadlessDiscOption(arg)) {
      std::string error;
      if (!ParseHeadlessDiscOption(arg, value, o.discs, error)) HeadlessFail(error);
    } else if (IsHeadlessTapeOption(arg)) {
      std::string error;
      if (!ParseHeadlessTapeOption(arg, value, o.tape, error)) HeadlessFail(error);
    } else {
      HeadlessFail("unknown option '" + arg + "'\n" + HeadlessUsage());
    }
  }
  if (framesGiven && secondsGiven) HeadlessFail("give --frames or --seconds, not both");
  if (o.pngEvery && o.png.empty()) HeadlessFail("--png-every needs --png FILE to name the images");
  return o;
}

