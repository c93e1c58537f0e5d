// Tape image files, UEF (plain or gzip) and CSW (RLE or Z-RLE), detected by
// their content. Whatever the bytes, decoding must end within its bounds;
// what decodes must write out as a UEF that decodes to the same cells. The
// seeds (fuzz/make-tape-seeds.sh) are a tape the machine saved, in each
// format, and small files that ask for far more tape than they hold.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

#include "media/zmTapeImage.h"

namespace {

void Check(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "fuzzTape: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zmTapeImage image;
  std::string error;
  if (!zmDecodeTapeImage(std::span<const uint8_t>(data, size), image, error)) {
    Check(!error.empty(), "a refused tape gives no reason");
    return 0;
  }
  Check(image.cells.size() <= kMaxTapeCells, "more cells than the bound");
  zmTapeImage again;
  Check(zmDecodeUef(zmEncodeUef(image.cells), again, error), "the written UEF does not decode");
  Check(again.cells == image.cells, "the written UEF decodes to other cells");
  return 0;
}
