// The INI text as the toolkit's INI parser (wxFileConfig) sees its lines,
// before it is parsed: whether the text is an INI file at all, and the
// merging of groups that a hand-edited file repeats.
//
// The parser reads a repeated group, or a repeated key, as one: group and
// key names in any case, the later value of a key winning. It keeps every
// line, though, so a file saved from it would repeat them again and warn at
// every start. Merging gives each group one header, its lines in the order
// they were read, and each key only its last line. The line rules follow
// the parser: blanks lead a line; ';' and '#' start a comment; '[' starts a
// header that ends at the first unescaped ']'; a key ends at the first
// unescaped '='; a backslash escapes the character after it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct zmIniMerged {
  std::string text;                  // the text with every group and key once
  std::vector<size_t> lineNumbers;   // per line of `text`, its number (from 1) in the text given
  // What repeats, as first written: groups as "[Video]", keys of a group
  // that is not repeated itself as "Video/Width".
  std::vector<std::string> repeated;
  bool changed = false;              // false: `text` is the text given
};

// Merges the groups (and keys) that the text repeats.
zmIniMerged zmMergeRepeatedGroups(const std::string& text);

// True when the text has a group header, or holds nothing but blanks and
// comments: every file this program writes is such a text, a file of any
// other kind (a disc image, a document) is not. NUL bytes are not looked at.
bool zmLooksLikeIniText(const std::string& text);
