// vorn-headless: the whole emulated machine without a window or a sound
// device. It runs the same emulation loop as the desktop program, as fast
// as the host allows, types text into the keyboard matrix, and saves the
// screen, the sound and the RAM at the end; key scripts drive it and check
// the screen.
//
// This file sets the machine up from the options and reports the run; the
// options are in headlessOptions, the run in headlessRunner and the files it
// writes in headlessOutputs.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "machine/bbcMachine.h"
#include "machine/bbcMemory.h"
#include "machine/bbcSnapshot.h"
#include "machine/bbcSound.h"
#include "media/zmFileReplace.h"
#include "media/zmRomImage.h"
#include "media/zmSnapshotFile.h"
#include "tools/headlessDiscs.h"
#include "tools/headlessFileClash.h"
#include "tools/headlessTape.h"
#include "tools/headlessOptions.h"
#include "tools/headlessOutputs.h"
#include "tools/headlessRunner.h"
#include "tools/headlessScript.h"

namespace {

constexpr size_t kMaxRomFileBytes = 16u * 1024 * 1024;

// A file read whole; `what` names it in messages ("ROM image", "state",
// "script"). A folder opens as a stream of unknown length, so it is turned
// away first, and so is a file larger than `limit`.
std::vector<uint8_t> ReadWholeFile(const std::string& path, const std::string& what,
                                   size_t limit = std::numeric_limits<size_t>::max(), const char* tooLarge = "") {
  if (std::error_code ec; std::filesystem::exists(path, ec) && !std::filesystem::is_regular_file(path, ec))
    HeadlessFail(what + " '" + path + "' is not a file");
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  const std::streamoff size = in ? std::streamoff(in.tellg()) : -1;
  if (size < 0) HeadlessFail("cannot read " + what + " '" + path + "'");
  if (size_t(size) > limit) HeadlessFail(what + " '" + path + "' " + tooLarge);
  in.seekg(0);
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), size))
    HeadlessFail("cannot read " + what + " '" + path + "'");
  return bytes;
}

std::vector<uint8_t> ReadRomFile(const std::string& path) {
  std::vector<uint8_t> bytes = ReadWholeFile(path, "ROM image", kMaxRomFileBytes, "is larger than 16 MB");
  if (bytes.size() > sizeof bbcRomBank{}.data)
    std::fprintf(stderr, "vorn-headless: ROM image '%s' is longer than 16 KB; only its first 16 KB are used\n",
                 path.c_str());
  return bytes;
}

std::string ReadScriptFile(const std::string& path) {
  const std::vector<uint8_t> bytes = ReadWholeFile(path, "script", kMaxHeadlessScriptBytes, kHeadlessScriptTooLarge);
  return std::string(bytes.begin(), bytes.end());
}

// A JSON string: quotes, backslashes and control characters escaped.
std::string Json(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += char(c);
    } else if (c < 0x20) {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
      out += buffer;
    } else {
      out += char(c);
    }
  }
  return out + "\"";
}

std::string Report(const HeadlessFigures& f, int status, bool json) {
  const double emulated = double(f.cycles) / 2e6;
  const double mhz = f.hostSeconds > 0 ? double(f.cycles) / f.hostSeconds / 1e6 : 0.0;
  char buffer[512];
  if (!json) {
    std::snprintf(buffer, sizeof buffer,
                  "cycles: %lld\nframes: %u\nemulated seconds: %.3f\nhost seconds: %.3f\nemulated MHz: %.1f\n"
                  "exit reason: %s\n",
                  static_cast<long long>(f.cycles), f.frames, emulated, f.hostSeconds, mhz, f.exitReason.c_str());
    return buffer;
  }
  std::snprintf(buffer, sizeof buffer,
                "{\"cycles\": %lld, \"frames\": %u, \"emulated_seconds\": %.6f, \"host_seconds\": %.6f, "
                "\"emulated_mhz\": %.3f, \"exit_reason\": %s, \"exit_status\": %d, \"failure\": ",
                static_cast<long long>(f.cycles), f.frames, emulated, f.hostSeconds, mhz, Json(f.exitReason).c_str(),
                status);
  std::string out = buffer;
  out += f.failure.empty() ? "null" : Json(f.failure);
  out += ", \"drives\": [";
  for (int d = 0; d < 4; ++d) {
    std::snprintf(buffer, sizeof buffer, "%s{\"drive\": %d, \"reading_seconds\": %.3f, \"writing_seconds\": %.3f}",
                  d ? ", " : "", d, double(f.drives[d].readingPolls) * 0.005, double(f.drives[d].writingPolls) * 0.005);
    out += buffer;
  }
  return out + "]}\n";
}

}  // namespace

int main(int argc, char** argv) {
  const HeadlessOptions o = ParseHeadlessArgs(argc, argv);
  // No output may be a file the run reads: the options' outputs are checked
  // before anything is read, the scripts' as soon as they are parsed.
  const std::vector<HeadlessNamedFile> inputs = HeadlessInputFiles(o);
  std::vector<HeadlessNamedFile> written = HeadlessOutputFiles(o);
  if (const std::string clash = HeadlessOutputClash(inputs, written); !clash.empty()) HeadlessFail(clash);
  std::vector<HeadlessCommand> script;
  for (const HeadlessScriptArg& arg : o.scripts) {
    std::string error;
    if (!ParseHeadlessScript(arg.file ? ReadScriptFile(arg.value) : arg.value, arg.file ? arg.value : "--keys",
                             script, error))
      HeadlessFail(error);
  }
  const std::vector<HeadlessNamedFile> scriptWritten = HeadlessScriptOutputFiles(script);
  if (const std::string clash = HeadlessOutputClash(inputs, scriptWritten); !clash.empty()) HeadlessFail(clash);
  written.insert(written.end(), scriptWritten.begin(), scriptWritten.end());

  // Read every file before touching the machine, so a bad name fails cleanly.
  std::vector<uint8_t> os;
  if (!o.os.empty()) os = ReadRomFile(o.os);
  std::vector<std::vector<uint8_t>> roms;
  for (const HeadlessRomArg& r : o.roms) roms.push_back(ReadRomFile(r.path));
  HeadlessDiscs discs;
  if (std::string error; !discs.Prepare(o.discs, error)) HeadlessFail(error);
  HeadlessTape tape;
  if (std::string notes, error; !tape.Prepare(o.tape, notes, error)) {
    HeadlessFail(error);
  } else {
    std::fputs(notes.c_str(), stderr);
  }

  if (o.os.empty()) std::fprintf(stderr, "vorn-headless: no OS ROM given (--os); the machine will hang\n");
  if (const std::string problem = zmOsRomProblem(os.size()); !o.os.empty() && !problem.empty())
    std::fprintf(stderr, "vorn-headless: OS ROM '%s' %s\n", o.os.c_str(), problem.c_str());
  bbcMachineConfig config;
  config.model = o.Plus() ? bbcModel::BPlus : bbcModel::B;
  config.osRom = std::move(os);
  for (size_t i = 0; i < o.roms.size(); ++i) config.banks[size_t(o.roms[i].slot)] = {std::move(roms[i]), o.roms[i].ram};
  config.discInterface = o.discs.interfaceName;
  config.frameWidth = o.width;
  config.frameHeight = o.height;
  config.sampleRate = o.wavRate;
  bbcSound::SetRawOutput(o.rawSound);

  HeadlessOutputs outputs(o);
  HeadlessRunner runner(o, outputs, std::move(script));
  bbcEmulationLoop& loop = runner.Loop();

  bbcMachine::Create();
  bbcMachine::Setup(config);
  discs.Install();
  tape.Install();
  loop.frameSkip = 1;
  loop.cleanupFrequency = 100;
  loop.ResetTiming();
  if (!o.loadState.empty()) {
    std::vector<uint8_t> state;
    std::string error;
    if (!zmReadSnapshotFile(o.loadState, state, error) || !bbcSnapshot::Load(state, &loop, error))
      HeadlessFail("cannot load state '" + o.loadState + "': " + error);
    std::string notes;
    discs.AdoptRestoredDiscs(notes);
    // The restored discs' files are the run's too: --save-discs writes them.
    std::vector<HeadlessNamedFile> restored;
    for (const zmMountedDisc& disc : discs.Mounted())
      restored.push_back({"the snapshot's disc in drive " + std::to_string(disc.drive), disc.path});
    if (const std::string clash = HeadlessOutputClash(restored, written); !clash.empty()) HeadlessFail(clash);
    for (size_t start = 0; start < notes.size();) {
      const size_t end = notes.find('\n', start);
      std::fprintf(stderr, "vorn-headless: %s\n", notes.substr(start, end - start).c_str());
      start = end + 1;
    }
  }

  int status = runner.Run();
  // Before the discs are written back, so that the snapshot keeps their changed flags.
  if (!o.saveState.empty()) {
    std::vector<uint8_t> snapshot;
    bbcSnapshot::Save(snapshot, &loop);
    if (std::string why; !zmReplaceFile(o.saveState, snapshot, why)) {
      std::fprintf(stderr, "vorn-headless: cannot write state '%s': %s\n", o.saveState.c_str(), why.c_str());
      status = 1;
    }
  }
  if (!outputs.Finish()) status = 1;
  std::string saved, saveErrors;
  if (!discs.SaveChanged(saved, saveErrors)) {
    std::fprintf(stderr, "vorn-headless: %s", saveErrors.c_str());
    status = 1;
  }
  if (std::string tapeError; !tape.Save(saved, tapeError)) {
    std::fprintf(stderr, "vorn-headless: %s\n", tapeError.c_str());
    status = 1;
  }
  // With a JSON report the standard output holds the report alone.
  std::fputs(saved.c_str(), o.jsonReport ? stderr : stdout);
  if (!o.text.empty() && !runner.TypingDone())
    std::fprintf(stderr, "vorn-headless: the run ended before all the text was typed\n");

  const HeadlessFigures& f = runner.Figures();
  if (!f.failure.empty()) std::fprintf(stderr, "vorn-headless: %s\n", f.failure.c_str());
  std::fputs(Report(f, status, o.jsonReport).c_str(), stdout);
  return status;
}
