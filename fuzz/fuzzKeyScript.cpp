// The runner's key scripts. Input: the text of a script file. Parsing must
// end and never crash; a refused script names its line, and an accepted
// one holds a command for each statement, each naming where it was written.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "tools/headlessScript.h"

namespace {

void Check(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "fuzzKeyScript: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Scripts larger than the limit are refused before they are parsed.
  if (size > kMaxHeadlessScriptBytes) return 0;
  const std::string_view source(reinterpret_cast<const char*>(data), size);
  std::vector<HeadlessCommand> commands;
  std::string error;
  if (!ParseHeadlessScript(source, "f", commands, error)) {
    Check(error.rfind("f:", 0) == 0, "a refused script does not name its line");
    Check(commands.empty(), "a refused script left commands");
    return 0;
  }
  for (const HeadlessCommand& c : commands) {
    Check(c.where.rfind("f:", 0) == 0, "a command does not say where it was written");
    Check(!c.statement.empty(), "a command from an empty statement");
  }
  return 0;
}
