// The INI text before the parser: repeated groups and keys merged as the
// parser reads them, and telling an INI file from a file of another kind.
#include "frontend/zmIniText.h"

#include <gtest/gtest.h>

namespace {

TEST(IniMerge, RepeatedGroupsAndKeysAreWrittenOnceWithTheLaterValue) {
  struct Case {
    const char* name;
    std::string text;
    std::string merged;
    std::vector<size_t> lineNumbers;
    std::vector<std::string> repeated;
  };
  const Case cases[] = {
      {"nothing repeats", "; c\n[Video]\nWidth=1\n[Misc]\nModel=b\n", "; c\n[Video]\nWidth=1\n[Misc]\nModel=b\n",
       {1, 2, 3, 4, 5}, {}},
      {"a repeated group, names in any case", "[Video]\nWidth=1\nA=1\n[Misc]\nM=1\n[video]\nWidth=2\nB=2\n",
       "[Video]\nA=1\nWidth=2\nB=2\n[Misc]\nM=1\n", {1, 3, 7, 8, 4, 5}, {"[Video]"}},
      {"three times, comments kept", "[A]\nx=1\n; one\n[B]\n[A]\nx=2\n[a]\n# two\nx=3\n",
       "[A]\n; one\n# two\nx=3\n[B]\n", {1, 3, 8, 9, 4}, {"[A]"}},
      // The parser keeps blanks inside the brackets: "[ a ]" is another group.
      {"blanks in a name", "[a]\nx=1\n[ a ]\nx=2\n", "[a]\nx=1\n[ a ]\nx=2\n", {1, 2, 3, 4}, {}},
      {"paths name one group", "[Sound/Stereo]\n0Left=1\n[/sound//stereo/]\n0Left=0\n", "[Sound/Stereo]\n0Left=0\n",
       {1, 4}, {"[Sound/Stereo]"}},
      {"a key twice in one group", "[Misc]\nModel = b\nOther=1\nmodel=b+\n", "[Misc]\nOther=1\nmodel=b+\n", {1, 3, 4},
       {"Misc/Model"}},
      {"before the first group", "x=1\nx=2\n[G]\ny=1\n", "x=2\n[G]\ny=1\n", {2, 3, 4}, {"x"}},
      {"escaped brackets and equals", "[a\\]b]\nk\\=1=1\n[A\\]B]\nk\\=1=2\n", "[a\\]b]\nk\\=1=2\n", {1, 4}, {"[a]b]"}},
      {"odd lines stay in their group", "[G]\n[broken\n=no name\n[G]x\nz=1\n", "[G]\n[broken\n=no name\nz=1\n",
       {1, 2, 3, 5}, {"[G]"}},
      {"line ends kept, last line ended", "[G]\r\na=1\r\n[g]\r\na=2", "[G]\r\na=2\n", {1, 4}, {"[G]"}},
  };
  for (const Case& c : cases) {
    const zmIniMerged merged = zmMergeRepeatedGroups(c.text);
    EXPECT_EQ(merged.text, c.merged) << c.name;
    EXPECT_EQ(merged.changed, c.merged != c.text) << c.name;
    EXPECT_EQ(merged.lineNumbers, c.lineNumbers) << c.name;
    EXPECT_EQ(merged.repeated, c.repeated) << c.name;
  }
}

TEST(IniMerge, TellsAnIniTextFromAFileOfAnotherKind) {
  struct Case {
    std::string text;
    bool ini;
  };
  const Case cases[] = {
      {"", true},
      {"\n  \n; only a comment\n# another\n", true},
      {"[Video]\nWidth=700\n", true},
      {"garbage first\n  [Misc]\n", true},
      {"Width=700\n", false},
      {"Dear user,\nthis is a letter.\n", false},
      {"[broken\nx=1\n", false},
  };
  for (const Case& c : cases) EXPECT_EQ(zmLooksLikeIniText(c.text), c.ini) << c.text;
}

}  // namespace
