// Characters of the UK BBC keyboard and their keys in the matrix.
#include "tools/bbcTyping.h"

#include <cstring>

namespace {

struct CharKey {
  char c;
  uint8_t code;
  bool shift;
};

// Digits and punctuation as printed on the keys, unshifted then shifted.
constexpr CharKey kSymbols[] = {
    {'0', 0x27, false}, {'1', 0x30, false}, {'2', 0x31, false}, {'3', 0x11, false},
    {'4', 0x12, false}, {'5', 0x13, false}, {'6', 0x34, false}, {'7', 0x24, false},
    {'8', 0x15, false}, {'9', 0x26, false},
    {'!', 0x30, true},  {'"', 0x31, true},  {'#', 0x11, true},  {'$', 0x12, true},
    {'%', 0x13, true},  {'&', 0x34, true},  {'\'', 0x24, true}, {'(', 0x15, true},
    {')', 0x26, true},
    {'-', 0x17, false}, {'=', 0x17, true},  {'^', 0x18, false}, {'~', 0x18, true},
    {'\\', 0x78, false}, {'|', 0x78, true}, {'@', 0x47, false}, {'[', 0x38, false},
    {'{', 0x38, true},  {'_', 0x28, false}, {']', 0x58, false}, {'}', 0x58, true},
    {';', 0x57, false}, {'+', 0x57, true},  {':', 0x48, false}, {'*', 0x48, true},
    {',', 0x66, false}, {'<', 0x66, true},  {'.', 0x67, false}, {'>', 0x67, true},
    {'/', 0x68, false}, {'?', 0x68, true},  {' ', 0x62, false}, {'\n', 0x49, false},
    {'\r', 0x49, false},
};

// Letter keys in alphabetical order.
constexpr uint8_t kLetters[26] = {0x41, 0x64, 0x52, 0x32, 0x22, 0x43, 0x53, 0x54, 0x25,
                                  0x45, 0x46, 0x56, 0x65, 0x55, 0x36, 0x37, 0x10, 0x33,
                                  0x51, 0x23, 0x35, 0x63, 0x21, 0x42, 0x44, 0x61};

}  // namespace

std::optional<bbcKeyStroke> bbcKeyForChar(char c) {
  if (c >= 'A' && c <= 'Z') return bbcKeyStroke{kLetters[c - 'A'], false};
  if (c >= 'a' && c <= 'z') return bbcKeyStroke{kLetters[c - 'a'], true};
  for (const CharKey& k : kSymbols)
    if (k.c == c) return bbcKeyStroke{k.code, k.shift};
  return std::nullopt;
}

bool bbcTypist::SetText(const std::string& text, std::string* error) {
  std::vector<bbcKeyStroke> strokes;
  for (char c : text) {
    auto key = bbcKeyForChar(c);
    if (!key) {
      if (error) *error = std::string("cannot type the character '") + c + "' on the BBC keyboard";
      return false;
    }
    strokes.push_back(*key);
  }
  strokes_ = std::move(strokes);
  next_ = 0;
  phase_ = 0;
  return true;
}
