// The help text's layout into a manual page's macros.
#include "tools/manPageText.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct Case {
  const char* name;
  const char* help;
  const char* page;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class ManPageTextTest : public ::testing::TestWithParam<Case> {};

TEST_P(ManPageTextTest, TurnsTheHelpLayoutIntoMacros) {
  EXPECT_EQ(vornManOptions(GetParam().help), GetParam().page);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, ManPageTextTest,
    ::testing::Values(
        Case{"UsageLineLeftOut", "Usage: vorn [flags]\n  -a FILE    the file\n", ".TP\n\\fB\\-a FILE\\fR\nthe file\n"},
        Case{"DeeperLinesGoOn", "  --x N      one\n             two\n  --y        three\n",
             ".TP\n\\fB\\-\\-x N\\fR\none\ntwo\n.TP\n\\fB\\-\\-y\\fR\nthree\n"},
        Case{"PlainLinesAreOneParagraph", "  -a  b\nsome text\nmore text\n",
             ".TP\n\\fB\\-a\\fR\nb\n.PP\nsome text\nmore text\n"},
        Case{"BackslashesAndLeadingDots", "  --type TEXT  \\n is RETURN\n.dot first\n",
             ".TP\n\\fB\\-\\-type TEXT\\fR\n\\en is RETURN\n.PP\n\\&.dot first\n"},
        Case{"IndentedTextWithoutATermIsAParagraph", "  -a  b\n  A sentence of single spaces\n  goes on here\n",
             ".TP\n\\fB\\-a\\fR\nb\n.PP\nA sentence of single spaces\ngoes on here\n"}),
    [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

TEST(ManPageText, TheTemplateTakesTheOptionsAndTheVersion) {
  EXPECT_EQ(vornManPage(".TH X 1 \"\" \"Vorn @VERSION@\"\n.SH OPTIONS\n@OPTIONS@\n.SH END\n", "  -a  b\n", "1.2.3"),
            ".TH X 1 \"\" \"Vorn 1.2.3\"\n.SH OPTIONS\n.TP\n\\fB\\-a\\fR\nb\n.SH END\n");
}

}  // namespace
