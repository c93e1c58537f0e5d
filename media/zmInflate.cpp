// zlib's inflate and deflate, in whole buffers or a piece at a time.
#include "media/zmInflate.h"

#include <zlib.h>

bool zmInflate(std::span<const uint8_t> in, size_t limit, std::vector<uint8_t>& out, std::string& error) {
  out.clear();
  return zmInflateEach(
      in, limit,
      [&out](std::span<const uint8_t> piece) {
        out.insert(out.end(), piece.begin(), piece.end());
        return true;
      },
      error);
}

bool zmInflateEach(std::span<const uint8_t> in, size_t limit,
                   const std::function<bool(std::span<const uint8_t>)>& take, std::string& error) {
  z_stream stream{};
  // 15 + 32: a zlib or a gzip header, whichever the stream has.
  if (inflateInit2(&stream, 15 + 32) != Z_OK) {
    error = "the decompressor could not start";
    return false;
  }
  stream.next_in = const_cast<Bytef*>(in.data());
  stream.avail_in = uInt(in.size());
  uint8_t buffer[65536];
  size_t total = 0;
  int result = Z_OK;
  while (result != Z_STREAM_END) {
    stream.next_out = buffer;
    stream.avail_out = sizeof buffer;
    result = inflate(&stream, Z_NO_FLUSH);
    if (result != Z_OK && result != Z_STREAM_END) {
      inflateEnd(&stream);
      error = result == Z_BUF_ERROR ? "the compressed data is cut short" : "the compressed data is damaged";
      return false;
    }
    const size_t produced = sizeof buffer - stream.avail_out;
    total += produced;
    if (total > limit) {
      inflateEnd(&stream);
      error = "it decompresses to more than " + std::to_string(limit / (1024 * 1024)) + " MB";
      return false;
    }
    if (!take(std::span<const uint8_t>(buffer, produced))) break;
    if (result == Z_OK && produced == 0 && stream.avail_in == 0) {
      inflateEnd(&stream);
      error = "the compressed data is cut short";
      return false;
    }
  }
  inflateEnd(&stream);
  return true;
}

std::vector<uint8_t> zmGzip(std::span<const uint8_t> in) {
  z_stream stream{};
  // 15 + 16: a gzip header and trailer.
  deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
  std::vector<uint8_t> out(deflateBound(&stream, uLong(in.size())) + 32);
  stream.next_in = const_cast<Bytef*>(in.data());
  stream.avail_in = uInt(in.size());
  stream.next_out = out.data();
  stream.avail_out = uInt(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}
