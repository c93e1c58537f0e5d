// The command line and response files. Input: the arguments, one a line, up
// to a NUL byte; after it the texts of up to nine response files, each up to
// the next NUL byte. "@@" followed by a digit 1 to 9 (in any part) names that
// file, "@@" alone the first one, so files can name themselves and each
// other, several times over. Parsing must end, whatever the depth and however
// the files fan out, and never crash.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "frontend/zmCmdLine.h"
#include "fuzz/fuzzSupport.h"

namespace {

constexpr size_t kFiles = 9;

const std::string& FilePath(size_t index) {
  static const std::vector<std::string> paths = [] {
    std::vector<std::string> p;
    for (size_t i = 1; i <= kFiles; ++i) p.push_back(vornFuzz::ScratchPath(("args" + std::to_string(i) + ".txt").c_str()));
    return p;
  }();
  return paths[index];
}

std::string NameResponseFiles(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    if (text.compare(i, 2, "@@") != 0) {
      out += text[i++];
      continue;
    }
    i += 2;
    size_t file = 0;
    if (i < text.size() && text[i] >= '1' && text[i] <= '9') file = size_t(text[i++] - '1');
    out += "@" + FilePath(file);
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  vornFuzz::StartToolkit();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const uint8_t* end = data + size;
  const uint8_t* nul = std::find(data, end, uint8_t{0});
  const std::string line(data, nul);
  for (size_t file = 0; file < kFiles; ++file) {
    const uint8_t* start = nul == end ? end : nul + 1;
    nul = std::find(start, end, uint8_t{0});
    const std::string text = NameResponseFiles(std::string(start, nul));
    if (!vornFuzz::PutFile(FilePath(file), reinterpret_cast<const uint8_t*>(text.data()), text.size())) return 0;
  }

  std::vector<wxString> args;
  size_t start = 0;
  const std::string named = NameResponseFiles(line);
  while (start <= named.size()) {
    const size_t stop = std::min(named.find('\n', start), named.size());
    // As the program takes its arguments: bytes in the file-name encoding.
    args.push_back(wxString(named.substr(start, stop - start).c_str(), *wxConvFileName));
    start = stop + 1;
  }
  zmCmdLineOptions options;
  zmParseCommandLine(args, options);
  return 0;
}
