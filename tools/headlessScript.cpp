// The key-script parser.
#include "tools/headlessScript.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "machine/bbcKeyboard.h"
#include "machine/bbcTyping.h"
#include "tools/headlessOptions.h"

const char* const kHeadlessKeyNames =
    "a-z, 0-9, f0-f9, escape (esc), tab, ctrl, shift, caps-lock, shift-lock, copy, delete, return,\n"
    "up, down, left, right, break, space, and the symbol keys by their unshifted character or name:\n"
    "- (minus), ^ (caret), \\ (backslash), @ (at), [ (left-bracket), _ (underscore), ] (right-bracket),\n"
    "semicolon (a bare ; ends a statement), : (colon), , (comma), . (full-stop), / (slash);\n"
    "combinations join modifiers with '-': ctrl-b, shift-f0, ctrl-shift-a";

const char* const kHeadlessScriptUsage =
    "key scripts (--keys, --script): one statement per line or split by ';', '#' starts a comment\n"
    "  type \"TEXT\"             type as written (\\n RETURN, \\t TAB, \\\" and \\\\); waits until typed\n"
    "  press KEY [for N ms|frames|s]  hold KEY (default 100 ms, a person's tap), release it, then 40 ms up\n"
    "  down KEY, up KEY        hold or release KEY\n"
    "  wait N frames|ms|s      let the machine run\n"
    "  wait-text \"TEXT\" [timeout N [frames|ms|s]]  until TEXT is on the screen (default 10 s)\n"
    "  wait-pc ADDR [timeout N [frames|ms|s]]      until the CPU reaches ADDR (&hhhh, $hhhh, 0xhhhh, decimal)\n"
    "  expect-text \"TEXT\", expect-no-text \"TEXT\"  check the screen now\n"
    "  screenshot FILE, dump-ram FILE, text-dump FILE  the last complete frame, the RAM, the screen's text\n"
    "  exit                    end the run here\n"
    "  A script ends the run when it ends; --frames or --seconds then limit it. A failed expectation,\n"
    "  a timeout, the run's length reached first or a file not written ends the run with status 1, a bad\n"
    "  script is refused with status 2; the message names the line.\n"
    "keys: ";

namespace {

struct KeyName {
  const char* name;
  uint8_t code;
};

// The keys that type no printable character; the key matrix code is row * 16 + column.
constexpr KeyName kKeys[] = {
    {"f0", 0x20}, {"f1", 0x71}, {"f2", 0x72}, {"f3", 0x73}, {"f4", 0x14}, {"f5", 0x74}, {"f6", 0x75},
    {"f7", 0x16}, {"f8", 0x76}, {"f9", 0x77}, {"escape", 0x70}, {"esc", 0x70}, {"tab", 0x60},
    {"ctrl", 0x01}, {"shift", 0x00}, {"caps-lock", 0x40}, {"shift-lock", 0x50}, {"copy", 0x69},
    {"delete", 0x59}, {"return", 0x49}, {"up", 0x39}, {"down", 0x29}, {"left", 0x19}, {"right", 0x79},
    {"break", 0x80},
};

struct CharacterKeyName {
  const char* name;
  char c;
};

// The keys that type a printable character, by name; their codes are the typist's.
constexpr CharacterKeyName kCharacterKeys[] = {
    {"space", ' '}, {"minus", '-'}, {"caret", '^'}, {"backslash", '\\'},
    {"at", '@'}, {"left-bracket", '['}, {"underscore", '_'}, {"right-bracket", ']'}, {"semicolon", ';'},
    {"colon", ':'}, {"comma", ','}, {"full-stop", '.'}, {"slash", '/'},
};

std::string Lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::optional<uint8_t> SingleKey(const std::string& name) {
  uint8_t code = 0;
  bool shift = false;
  // One character names the key that types it unshifted; a bare ';' ends
  // a statement, so that key goes by its name alone.
  if (name.size() == 1) {
    const char c = name[0];
    if (c <= ' ' || c == ';') return std::nullopt;
    if (bbcLetterKey(char32_t(c), code)) return code;
    if (bbcSymbolKey(char32_t(c), code, shift) && !shift) return code;
    return std::nullopt;
  }
  for (const KeyName& k : kKeys)
    if (name == k.name) return k.code;
  for (const CharacterKeyName& k : kCharacterKeys)
    if (name == k.name && bbcSymbolKey(char32_t(k.c), code, shift)) return code;
  return std::nullopt;
}

// A key or a combination: the whole name first (so "shift-lock" is a key),
// then "ctrl-" or "shift-" and the rest.
bool ParseKeys(const std::string& written, std::vector<uint8_t>& keys) {
  const std::string name = Lower(written);
  if (auto key = SingleKey(name)) {
    keys.push_back(*key);
    return true;
  }
  for (const char* modifier : {"ctrl-", "shift-"}) {
    const std::string m = modifier;
    if (name.size() > m.size() && name.compare(0, m.size(), m) == 0) {
      keys.push_back(m == "ctrl-" ? bbcKeyboard::ctrlKey : bbcKeyboard::shiftKey);
      return ParseKeys(name.substr(m.size()), keys);
    }
  }
  return false;
}

// The blank characters (std::isspace's in the C locale, whatever the
// locale): the splitter trims and the tokenizer separates with the same set,
// so a statement of form feeds or vertical tabs is empty, not a command.
constexpr const char* kBlanks = " \t\n\v\f\r";

bool IsBlank(char c) { return c != 0 && std::strchr(kBlanks, c) != nullptr; }

struct Token {
  std::string text;
  bool quoted = false;
};

struct Statement {
  int line;
  std::string text;
};

// Splits the source at new lines and at ';' outside quotes, dropping comments.
std::vector<Statement> SplitStatements(std::string_view source) {
  std::vector<Statement> out;
  std::string current;
  int line = 1, startLine = 1;
  bool quoted = false, comment = false;
  auto finish = [&] {
    const size_t first = current.find_first_not_of(kBlanks);
    if (first != std::string::npos)
      out.push_back({startLine, current.substr(first, current.find_last_not_of(kBlanks) - first + 1)});
    current.clear();
  };
  for (size_t i = 0; i < source.size(); ++i) {
    const char c = source[i];
    if (c == '\n') {
      finish();
      ++line;
      startLine = line;
      quoted = comment = false;
      continue;
    }
    if (comment) continue;
    if (quoted && c == '\\' && i + 1 < source.size() && source[i + 1] != '\n') {
      current += c;
      current += source[++i];
      continue;
    }
    if (c == '"') quoted = !quoted;
    if (!quoted && c == '#') {
      comment = true;
      continue;
    }
    if (!quoted && c == ';') {
      finish();
      startLine = line;
      continue;
    }
    current += c;
  }
  finish();
  return out;
}

// Words and quoted strings; false for a quote left open.
bool Tokenize(const std::string& s, std::vector<Token>& tokens, std::string& error) {
  for (size_t i = 0; i < s.size();) {
    if (IsBlank(s[i])) {
      ++i;
      continue;
    }
    Token t;
    if (s[i] == '"') {
      t.quoted = true;
      size_t j = i + 1;
      for (; j < s.size() && s[j] != '"'; ++j) {
        if (s[j] == '\\' && j + 1 < s.size()) {
          const char n = s[++j];
          t.text += n == 'n' || n == 'r' ? '\n' : n == 't' ? '\t' : n;
        } else {
          t.text += s[j];
        }
      }
      if (j >= s.size()) {
        error = "the quote is not closed";
        return false;
      }
      i = j + 1;
    } else {
      size_t j = i;
      while (j < s.size() && !IsBlank(s[j])) ++j;
      t.text = s.substr(i, j - i);
      i = j;
    }
    tokens.push_back(t);
  }
  return true;
}

bool ParseNumber(const std::string& s, double& value) {
  if (s.empty()) return false;
  char* end = nullptr;
  value = std::strtod(s.c_str(), &end);
  return *end == 0 && std::isfinite(value) && value >= 0 && value <= 1e7;
}

std::optional<HeadlessDuration::Unit> ParseUnit(const std::string& s) {
  const std::string u = Lower(s);
  if (u == "frames" || u == "frame") return HeadlessDuration::kFrames;
  if (u == "ms") return HeadlessDuration::kMs;
  if (u == "s" || u == "seconds" || u == "second") return HeadlessDuration::kSeconds;
  return std::nullopt;
}

// "N UNIT" or "NUNIT" from tokens[at]; the unit may be left out when a
// default is given. Advances `at` past what it used.
bool ParseDuration(const std::vector<Token>& tokens, size_t& at, std::optional<HeadlessDuration::Unit> fallback,
                   HeadlessDuration& d, std::string& error) {
  if (at >= tokens.size()) {
    error = "a length is missing (N frames, N ms or N s)";
    return false;
  }
  const std::string& s = tokens[at].text;
  size_t split = 0;
  while (split < s.size() && (std::isdigit(static_cast<unsigned char>(s[split])) || s[split] == '.')) ++split;
  if (!ParseNumber(s.substr(0, split), d.amount)) {
    error = "'" + s + "' is not a length (N frames, N ms or N s)";
    return false;
  }
  ++at;
  std::string unit = s.substr(split);
  if (unit.empty() && at < tokens.size() && !tokens[at].quoted) {
    // A word after the number is its unit, right or wrong.
    const std::string& next = tokens[at].text;
    if (ParseUnit(next) || std::isalpha(static_cast<unsigned char>(next[0]))) unit = tokens[at++].text;
  }
  if (unit.empty()) {
    if (!fallback) {
      error = "'" + s + "' needs a unit: frames, ms or s";
      return false;
    }
    d.unit = *fallback;
    return true;
  }
  const auto u = ParseUnit(unit);
  if (!u) {
    error = "unknown unit '" + unit + "' (use frames, ms or s)";
    return false;
  }
  d.unit = *u;
  if (d.unit == HeadlessDuration::kFrames && d.amount != std::floor(d.amount)) {
    error = "a number of frames must be whole";
    return false;
  }
  return true;
}

bool ParseAddress(const std::string& s, uint16_t& address) {
  std::string digits = s;
  int base = 10;
  if (!s.empty() && (s[0] == '&' || s[0] == '$')) digits = s.substr(1), base = 16;
  else if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) digits = s.substr(2), base = 16;
  if (digits.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(digits.c_str(), &end, base);
  if (errno || *end || v < 0 || v > 0xFFFF) return false;
  address = uint16_t(v);
  return true;
}

// One statement into a command; false with the reason.
bool ParseStatement(const Statement& st, HeadlessCommand& cmd, std::string& error) {
  std::vector<Token> tokens;
  if (!Tokenize(st.text, tokens, error)) return false;
  const std::string word = Lower(tokens[0].text);
  const size_t args = tokens.size() - 1;
  auto needArgs = [&](size_t lo, size_t hi, const char* usage) {
    if (args >= lo && args <= hi) return true;
    error = std::string("usage: ") + usage;
    return false;
  };
  size_t at = 1;
  if (word == "type") {
    cmd.op = HeadlessOp::kType;
    if (args == 1 && tokens[1].quoted) {
      cmd.text = tokens[1].text;
    } else {
      const size_t start = st.text.find_first_not_of(kBlanks, 4);
      if (start == std::string::npos) {
        error = "usage: type \"TEXT\"";
        return false;
      }
      cmd.text = HeadlessUnescape(st.text.substr(start));
    }
    return bbcTypist().SetText(cmd.text, &error);
  }
  if (word == "press" || word == "down" || word == "up") {
    cmd.op = word == "press" ? HeadlessOp::kPress : word == "down" ? HeadlessOp::kDown : HeadlessOp::kUp;
    if (!needArgs(1, word == "press" ? 4 : 1, word == "press" ? "press KEY [for N ms|frames|s]" : "down KEY / up KEY"))
      return false;
    if (!ParseKeys(tokens[1].text, cmd.keys)) {
      error = "unknown key '" + tokens[1].text + "' (--help lists the key names)";
      return false;
    }
    cmd.duration = {kHeadlessPressMs, HeadlessDuration::kMs};
    if (args > 1) {
      at = 2;
      if (Lower(tokens[at].text) != "for") {
        error = "usage: press KEY [for N ms|frames|s]";
        return false;
      }
      ++at;
      if (!ParseDuration(tokens, at, HeadlessDuration::kMs, cmd.duration, error)) return false;
      if (at != tokens.size()) {
        error = "unexpected '" + tokens[at].text + "'";
        return false;
      }
    }
    return true;
  }
  if (word == "wait") {
    cmd.op = HeadlessOp::kWait;
    if (!needArgs(1, 2, "wait N frames|ms|s")) return false;
    if (!ParseDuration(tokens, at, std::nullopt, cmd.duration, error)) return false;
    if (at != tokens.size()) {
      error = "unexpected '" + tokens[at].text + "'";
      return false;
    }
    return true;
  }
  if (word == "wait-text" || word == "wait-pc") {
    const bool text = word == "wait-text";
    cmd.op = text ? HeadlessOp::kWaitText : HeadlessOp::kWaitPc;
    const char* usage = text ? "wait-text \"TEXT\" [timeout N [frames|ms|s]]" : "wait-pc ADDR [timeout N [frames|ms|s]]";
    if (!needArgs(1, 4, usage)) return false;
    if (text) {
      cmd.text = tokens[1].text;
      if (cmd.text.empty()) {
        error = "wait-text needs a text to wait for";
        return false;
      }
    } else if (!ParseAddress(tokens[1].text, cmd.address)) {
      error = "'" + tokens[1].text + "' is not an address (&hhhh, $hhhh, 0xhhhh or decimal, up to &FFFF)";
      return false;
    }
    cmd.duration = {10, HeadlessDuration::kSeconds};
    at = 2;
    if (at < tokens.size()) {
      if (Lower(tokens[at].text) != "timeout") {
        error = std::string("usage: ") + usage;
        return false;
      }
      ++at;
      if (!ParseDuration(tokens, at, HeadlessDuration::kSeconds, cmd.duration, error)) return false;
      if (at != tokens.size()) {
        error = "unexpected '" + tokens[at].text + "'";
        return false;
      }
    }
    return true;
  }
  if (word == "expect-text" || word == "expect-no-text") {
    cmd.op = word == "expect-text" ? HeadlessOp::kExpectText : HeadlessOp::kExpectNoText;
    if (!needArgs(1, 1, word == "expect-text" ? "expect-text \"TEXT\"" : "expect-no-text \"TEXT\"")) return false;
    cmd.text = tokens[1].text;
    if (cmd.text.empty()) {
      error = word + " needs a text to look for";
      return false;
    }
    return true;
  }
  if (word == "screenshot" || word == "dump-ram" || word == "text-dump") {
    cmd.op = word == "screenshot" ? HeadlessOp::kScreenshot : word == "dump-ram" ? HeadlessOp::kDumpRam
                                                                                 : HeadlessOp::kTextDump;
    if (!needArgs(1, 1, (word + " FILE").c_str())) return false;
    cmd.text = tokens[1].text;
    if (cmd.text.empty()) {
      error = word + " names no file";
      return false;
    }
    return true;
  }
  if (word == "exit") {
    cmd.op = HeadlessOp::kExit;
    return needArgs(0, 0, "exit");
  }
  error = "unknown command '" + tokens[0].text +
          "' (commands: type, press, down, up, wait, wait-text, wait-pc, expect-text, expect-no-text, "
          "screenshot, dump-ram, text-dump, exit)";
  return false;
}

}  // namespace

bool ParseHeadlessScript(std::string_view source, const std::string& name, std::vector<HeadlessCommand>& commands,
                         std::string& error) {
  std::vector<HeadlessCommand> parsed;
  for (const Statement& st : SplitStatements(source)) {
    HeadlessCommand cmd{};
    cmd.where = name + ":" + std::to_string(st.line);
    cmd.statement = st.text;
    std::string why;
    if (!ParseStatement(st, cmd, why)) {
      error = cmd.where + ": " + why + " in '" + st.text + "'";
      return false;
    }
    parsed.push_back(std::move(cmd));
  }
  commands.insert(commands.end(), parsed.begin(), parsed.end());
  return true;
}
