// A program's --help text as the OPTIONS section of a manual page (man(7)
// macros). The help text's layout decides the page's:
//   "  TERM  TEXT"    two spaces, the term, two or more spaces, its text: an item
//   "     more text"  deeper indentation: the text goes on
//   "plain text"      no indentation: a paragraph
// The first line, "usage: ..." (any case), is left out: the page's SYNOPSIS says it.
#pragma once

#include <string>

std::string vornManOptions(const std::string& helpText);
// The template with its "@OPTIONS@" line replaced by the options and every
// "@VERSION@" by the version.
std::string vornManPage(const std::string& templateText, const std::string& helpText, const std::string& version);
