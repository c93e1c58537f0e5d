// The help text's lines into man(7) macros (see manPageText.h).
#include "tools/manPageText.h"

#include <cctype>
#include <sstream>

namespace {

// Text as troff shows it: a backslash is "\e", a minus "\-" (so that flags
// copied from the page work), and a line may not start with a control character.
std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\\') out += "\\e";
    else if (c == '-') out += "\\-";
    else out += c;
  }
  if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out = "\\&" + out;
  return out;
}

size_t Indentation(const std::string& line) {
  size_t n = 0;
  while (n < line.size() && line[n] == ' ') ++n;
  return n;
}

bool IsUsageLine(const std::string& line) {
  std::string start = line.substr(0, 6);
  for (char& c : start) c = char(std::tolower(static_cast<unsigned char>(c)));
  return start == "usage:";
}

}  // namespace

std::string vornManOptions(const std::string& helpText) {
  std::istringstream in(helpText);
  std::string out;
  std::string line;
  bool first = true;
  enum class Block { None, Item, Paragraph } block = Block::None;
  size_t paragraphIndent = 0;
  while (std::getline(in, line)) {
    if (first && IsUsageLine(line)) {
      first = false;
      continue;
    }
    first = false;
    if (line.find_first_not_of(' ') == std::string::npos) continue;
    const size_t indent = Indentation(line);
    const std::string text = line.substr(indent);
    const size_t gap = text.find("  ");
    if (indent == 2 && gap != std::string::npos) {
      const size_t rest = text.find_first_not_of(' ', gap);
      out += ".TP\n\\fB" + Escaped(text.substr(0, gap)) + "\\fR\n" + Escaped(text.substr(rest)) + "\n";
      block = Block::Item;
      continue;
    }
    const bool goesOn = (block == Block::Item && indent > 2) ||
                        (block == Block::Paragraph && indent == paragraphIndent);
    if (!goesOn) {
      out += ".PP\n";
      block = Block::Paragraph;
      paragraphIndent = indent;
    }
    out += Escaped(text) + "\n";
  }
  return out;
}

std::string vornManPage(const std::string& templateText, const std::string& helpText, const std::string& version) {
  std::istringstream in(templateText);
  std::string out;
  std::string line;
  while (std::getline(in, line)) {
    if (line == "@OPTIONS@") {
      out += vornManOptions(helpText);
      continue;
    }
    for (size_t at; (at = line.find("@VERSION@")) != std::string::npos;) line.replace(at, 9, version);
    out += line + "\n";
  }
  return out;
}
