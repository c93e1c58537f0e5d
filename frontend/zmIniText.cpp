// The INI text's lines as the parser sees them; merging repeated groups.
#include "frontend/zmIniText.h"

#include <cctype>
#include <map>
#include <set>

namespace {

enum class LineKind { other, header, entry };

struct Line {
  std::string raw;   // as in the text, without its '\n'
  size_t number;     // from 1
  LineKind kind = LineKind::other;
  std::string name;  // the group's path or the key's name, folded to lower case
};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string Lower(std::string text) {
  for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The characters from `from` up to `stop` (not included), escapes taken
// off; npos when the line ends first.
size_t ScanTo(const std::string& line, size_t from, char stop, std::string& out) {
  for (size_t i = from; i < line.size(); ++i) {
    if (line[i] == '\\') {
      if (++i == line.size()) return std::string::npos;
      out += line[i];
    } else if (line[i] == stop) {
      return i;
    } else {
      out += line[i];
    }
  }
  return std::string::npos;
}

// "[ /Video//x/ ]" and "[Video/x]" name one group: the parser splits the
// path at '/' and drops empty parts.
std::string GroupPath(const std::string& name) {
  std::string path, part;
  for (size_t i = 0; i <= name.size(); ++i) {
    if (i == name.size() || name[i] == '/') {
      if (!part.empty() && part != ".") path += "/" + part;
      part.clear();
    } else {
      part += name[i];
    }
  }
  return Lower(path);
}

Line Classify(const std::string& raw, size_t number) {
  Line line{raw, number, LineKind::other, {}};
  size_t start = 0;
  while (start < raw.size() && IsBlank(raw[start])) ++start;
  if (start == raw.size() || raw[start] == ';' || raw[start] == '#') return line;
  std::string name;
  if (raw[start] == '[') {
    if (ScanTo(raw, start + 1, ']', name) == std::string::npos) return line;  // the parser skips it
    line.kind = LineKind::header;
    line.name = GroupPath(name);
    return line;
  }
  if (ScanTo(raw, start, '=', name) == std::string::npos) return line;
  while (!name.empty() && IsBlank(name.back())) name.pop_back();
  if (name.empty()) return line;
  line.kind = LineKind::entry;
  line.name = Lower(name);
  return line;
}

std::vector<Line> SplitLines(const std::string& text) {
  std::vector<Line> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(Classify(text.substr(start, end - start), lines.size() + 1));
    start = end + 1;
  }
  return lines;
}

}  // namespace

zmIniMerged zmMergeRepeatedGroups(const std::string& text) {
  const std::vector<Line> lines = SplitLines(text);
  // Each group's lines, in the order of the groups' first headers; the lines
  // before the first header belong to the root group ("").
  std::vector<std::string> order{""};
  std::map<std::string, std::vector<const Line*>> groups;
  std::map<std::string, std::string> written{{"", ""}};  // each group's name as its first header gives it
  std::set<std::string> seenRepeated;
  zmIniMerged merged;
  std::vector<const Line*>* current = &groups[""];
  for (const Line& line : lines) {
    if (line.kind == LineKind::header) {
      const bool known = groups.count(line.name) != 0;
      current = &groups[line.name];
      if (!known) {
        order.push_back(line.name);
        std::string name;
        ScanTo(line.raw, line.raw.find('[') + 1, ']', name);
        written[line.name] = name;
      } else {
        if (!line.name.empty() && seenRepeated.insert(line.name).second)
          merged.repeated.push_back("[" + written[line.name] + "]");
        continue;  // the group's first header stands for this one
      }
    }
    current->push_back(&line);
  }

  // Within a group, a key keeps its last line. A repeated key of a group
  // that is not repeated itself is named too.
  std::vector<const Line*> kept;
  std::vector<const Line*> repeatedKeys;
  for (const std::string& name : order) {
    const std::vector<const Line*>& group = groups[name];
    std::set<std::string> later;
    std::vector<const Line*> reversed;
    std::set<std::string> reported;
    for (auto it = group.rbegin(); it != group.rend(); ++it) {
      if ((*it)->kind == LineKind::entry && !later.insert((*it)->name).second) {
        if (!seenRepeated.count(name) && reported.insert((*it)->name).second) repeatedKeys.push_back(*it);
        continue;
      }
      reversed.push_back(*it);
    }
    // Named as the group's header and the key's first line write them.
    for (auto it = repeatedKeys.rbegin(); it != repeatedKeys.rend(); ++it) {
      std::string key;
      ScanTo((*it)->raw, (*it)->raw.find_first_not_of(" \t\r\v\f"), '=', key);
      while (!key.empty() && IsBlank(key.back())) key.pop_back();
      merged.repeated.push_back(written[name].empty() ? key : written[name] + "/" + key);
    }
    repeatedKeys.clear();
    kept.insert(kept.end(), reversed.rbegin(), reversed.rend());
  }

  merged.changed = kept.size() != lines.size();
  if (!merged.changed) {
    merged.text = text;
    for (const Line& line : lines) merged.lineNumbers.push_back(line.number);
    merged.repeated.clear();
    return merged;
  }
  for (const Line* line : kept) {
    merged.text += line->raw + "\n";
    merged.lineNumbers.push_back(line->number);
  }
  return merged;
}

bool zmLooksLikeIniText(const std::string& text) {
  bool onlyBlanksAndComments = true;
  for (const Line& line : SplitLines(text)) {
    if (line.kind == LineKind::header) return true;
    size_t start = 0;
    while (start < line.raw.size() && IsBlank(line.raw[start])) ++start;
    if (start < line.raw.size() && line.raw[start] != ';' && line.raw[start] != '#') onlyBlanksAndComments = false;
  }
  return onlyBlanksAndComments;
}
