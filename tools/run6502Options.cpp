// Parsing of run6502's command line.
#include "tools/run6502Options.h"

#include <cctype>

const char* const run6502Usage =
    "usage: run6502 --load FILE@ADDR [--load FILE@ADDR ...] [options]\n"
    "Runs a bare 6502 program in a flat 64 KB RAM (pages &FC-&FE reach the I/O bus).\n"
    "  --load FILE@ADDR    load a raw binary at ADDR (repeatable; later loads overwrite)\n"
    "  --pc ADDR           start address (default: the reset vector at &FFFC)\n"
    "  --max-cycles N      stop after N cycles (default 100000000)\n"
    "  --success ADDR      exit status 0 only when the program stops at ADDR\n"
    "  --dump START:END    print memory START to END inclusive at the end (repeatable)\n"
    "  --dump-file FILE    write all 64 KB of memory to FILE at the end\n"
    "  --trace             print every instruction before it executes\n"
    "  --model b|b+        the machine model whose CPU runs the program (default b)\n"
    "  --help              show this text\n"
    "The run stops when the PC stops moving (an instruction jumps or branches to\n"
    "itself), at a HLT opcode, or at the cycle limit. Numbers may be written\n"
    "0x2000, &2000, $2000 or in decimal. Exit status: 0 success, 1 the program did\n"
    "not stop at the --success address, 2 bad arguments or files.\n";

bool run6502ParseNumber(const std::string& text, uint64_t limit, uint64_t& value) {
  size_t start = 0;
  int base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    start = 2;
    base = 16;
  } else if (!text.empty() && (text[0] == '&' || text[0] == '$')) {
    start = 1;
    base = 16;
  }
  if (start >= text.size()) return false;
  uint64_t result = 0;
  for (size_t i = start; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    int digit;
    if (std::isdigit(c)) {
      digit = c - '0';
    } else if (base == 16 && std::isxdigit(c)) {
      digit = std::tolower(c) - 'a' + 10;
    } else {
      return false;
    }
    result = result * base + digit;
    if (result > limit) return false;
  }
  value = result;
  return true;
}

namespace {

bool ParseAddress(const std::string& text, uint16_t& address) {
  uint64_t value;
  if (!run6502ParseNumber(text, 0xFFFF, value)) return false;
  address = uint16_t(value);
  return true;
}

}  // namespace

bool run6502ParseOptions(int argc, char** argv, run6502Options& options, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) {
        error = arg + " needs a value";
        return false;
      }
      out = argv[++i];
      return true;
    };
    std::string v;
    if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--trace") {
      options.trace = true;
    } else if (arg == "--load") {
      if (!value(v)) return false;
      const size_t at = v.rfind('@');
      run6502Load load;
      if (at == std::string::npos || at == 0 || !ParseAddress(v.substr(at + 1), load.address)) {
        error = "--load needs FILE@ADDR with an address from 0 to &FFFF, got '" + v + "'";
        return false;
      }
      load.file = v.substr(0, at);
      options.loads.push_back(load);
    } else if (arg == "--pc" || arg == "--success") {
      if (!value(v)) return false;
      uint16_t address;
      if (!ParseAddress(v, address)) {
        error = arg + " needs an address from 0 to &FFFF, got '" + v + "'";
        return false;
      }
      (arg == "--pc" ? options.pc : options.success) = address;
    } else if (arg == "--max-cycles") {
      if (!value(v)) return false;
      uint64_t n;
      if (!run6502ParseNumber(v, uint64_t(1) << 62, n) || n == 0) {
        error = "--max-cycles needs a positive number, got '" + v + "'";
        return false;
      }
      options.maxCycles = int64_t(n);
    } else if (arg == "--dump") {
      if (!value(v)) return false;
      const size_t colon = v.find(':');
      run6502Range range;
      if (colon == std::string::npos || !ParseAddress(v.substr(0, colon), range.first) ||
          !ParseAddress(v.substr(colon + 1), range.last) || range.last < range.first) {
        error = "--dump needs START:END with START <= END <= &FFFF, got '" + v + "'";
        return false;
      }
      options.dumps.push_back(range);
    } else if (arg == "--dump-file") {
      if (!value(options.dumpFile)) return false;
      if (options.dumpFile.empty()) {
        error = "--dump-file needs a file name";
        return false;
      }
    } else if (arg == "--model") {
      if (!value(v)) return false;
      if (v == "b" || v == "B") {
        options.modelBPlus = false;
      } else if (v == "b+" || v == "B+") {
        options.modelBPlus = true;
      } else {
        error = "--model must be b or b+, got '" + v + "'";
        return false;
      }
    } else {
      error = "unknown argument '" + arg + "'";
      return false;
    }
  }
  if (!options.help && options.loads.empty()) {
    error = "nothing to run: give at least one --load FILE@ADDR";
    return false;
  }
  return true;
}
