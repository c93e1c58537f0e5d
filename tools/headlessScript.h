// The runner's key-script language: a small line-oriented language of
// commands that type, press keys, wait for time, text or an address, check
// the screen and save files. Statements are separated by new lines or by
// ';' outside quotes; '#' outside quotes starts a comment.
//
//   type "TEXT" | type TEXT     type as written ("\n" RETURN, "\t" TAB, "\"", "\\")
//   press KEY [for N ms|frames|s]   down, held (default 100 ms), up, then 40 ms up
//   down KEY | up KEY           KEY: a name or a combination such as ctrl-b
//   wait N frames|ms|s
//   wait-text "TEXT" [timeout N [frames|ms|s]]   (default 10 s)
//   wait-pc ADDR [timeout N [frames|ms|s]]       (&hhhh, $hhhh, 0xhhhh or decimal)
//   expect-text "TEXT" | expect-no-text "TEXT"
//   screenshot FILE | dump-ram FILE | text-dump FILE
//   exit
//
// Parsing checks every line before anything runs: a bad script is refused
// with its name, the line number and what is wrong.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class HeadlessOp : uint8_t {
  kType, kPress, kDown, kUp, kWait, kWaitText, kWaitPc, kExpectText, kExpectNoText,
  kScreenshot, kDumpRam, kTextDump, kExit,
};

struct HeadlessDuration {
  enum Unit : uint8_t { kFrames, kMs, kSeconds };
  double amount = 0;
  Unit unit = kMs;
  // In 2 MHz cycles (for ms and s).
  int64_t Cycles() const { return int64_t(amount * (unit == kSeconds ? 2e6 : 2e3)); }
};

struct HeadlessCommand {
  HeadlessOp op;
  std::string where;         // "NAME:LINE", for messages
  std::string statement;     // the statement as written
  std::string text;          // type, wait-text, expect-text: the text; file commands: the file
  std::vector<uint8_t> keys; // press, down, up: modifiers first, the key last
  HeadlessDuration duration; // press (held), wait, wait-text and wait-pc (timeout)
  uint16_t address = 0;      // wait-pc
};

// A press holds its key as long as a person's tap (about 100 ms) unless
// told: games that poll the keyboard a few times a second still see it.
inline constexpr double kHeadlessPressMs = 100;

// The largest script file taken: far beyond a hand-written script, while
// its parsed commands (some thirty times the file's size) stay small.
inline constexpr size_t kMaxHeadlessScriptBytes = 1u << 20;
inline constexpr const char* kHeadlessScriptTooLarge = "is larger than 1 MB, the limit for a key script";

// Appends the commands of one script (`name` is the file, or "--keys").
// False with "NAME:LINE: reason" in `error` for a bad script.
bool ParseHeadlessScript(std::string_view source, const std::string& name, std::vector<HeadlessCommand>& commands,
                         std::string& error);

// The key names, and the language for the usage text.
extern const char* const kHeadlessKeyNames;
extern const char* const kHeadlessScriptUsage;
