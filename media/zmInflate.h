// Inflating the compressed streams of tape images: gzip (a compressed UEF)
// and zlib (the Z-RLE data of a CSW file), with a limit on the size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

// Inflates a whole gzip or zlib stream (recognised by its header). False,
// with the reason, when the stream is damaged or cut short, or when it
// inflates to more than `limit` bytes.
bool zmInflate(std::span<const uint8_t> in, size_t limit, std::vector<uint8_t>& out, std::string& error);
// The same, a piece at a time, so that nothing holds the whole result:
// `take` gets each piece as it comes and returns false to stop there (that
// stop is no error).
bool zmInflateEach(std::span<const uint8_t> in, size_t limit,
                   const std::function<bool(std::span<const uint8_t>)>& take, std::string& error);

// Compresses `in` as one gzip stream.
std::vector<uint8_t> zmGzip(std::span<const uint8_t> in);
