// vorn-man-page TEMPLATE PROGRAM OUTPUT.gz: writes a program's manual page
// from its own --help text, so the page lists the very flags the program
// takes. The template holds the page's other sections; its line "@OPTIONS@"
// becomes the help text, "@VERSION@" the version given at build time.
#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "tools/manPageText.h"

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fputs("usage: vorn-man-page TEMPLATE PROGRAM VERSION OUTPUT.gz\n", stderr);
    return 2;
  }
  std::ifstream templateFile(argv[1], std::ios::binary);
  std::stringstream templateText;
  templateText << templateFile.rdbuf();
  if (!templateFile) {
    std::fprintf(stderr, "vorn-man-page: cannot read %s\n", argv[1]);
    return 1;
  }
  const std::string command = std::string("'") + argv[2] + "' --help";
  FILE* help = popen(command.c_str(), "r");
  if (!help) {
    std::fprintf(stderr, "vorn-man-page: cannot run %s\n", argv[2]);
    return 1;
  }
  std::string helpText;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, help)) > 0;) helpText.append(buffer, n);
  if (pclose(help) != 0 || helpText.empty()) {
    std::fprintf(stderr, "vorn-man-page: %s --help failed\n", argv[2]);
    return 1;
  }
  const std::string page = vornManPage(templateText.str(), helpText, argv[3]);
  // zlib's gzip header carries no time stamp, so the page is the same bytes
  // at every build, as Debian's packages want.
  gzFile out = gzopen(argv[4], "wb9");
  if (!out || gzwrite(out, page.data(), unsigned(page.size())) != int(page.size()) || gzclose(out) != Z_OK) {
    std::fprintf(stderr, "vorn-man-page: cannot write %s\n", argv[4]);
    return 1;
  }
  return 0;
}
