// The key-script parser: statements split at new lines and ';' outside
// quotes, comments, every command's arguments, key names and combinations,
// lengths with their units, and bad scripts refused with name and line.
#include "tools/headlessScript.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<HeadlessCommand> Parse(const std::string& source) {
  std::vector<HeadlessCommand> commands;
  std::string error;
  EXPECT_TRUE(ParseHeadlessScript(source, "s", commands, error)) << error;
  return commands;
}

TEST(HeadlessScriptParse, SplitsStatementsKeepsQuotedSeparatorsAndNumbersLines) {
  const auto c = Parse("# a comment\n"
                       "type \"a;b # c\\\"d\\n\" ; wait 2 s  # trailing comment\n"
                       "\n"
                       "type PRINT 2+2\\n\n");
  ASSERT_EQ(c.size(), 3u);
  EXPECT_EQ(c[0].op, HeadlessOp::kType);
  EXPECT_EQ(c[0].text, "a;b # c\"d\n");
  EXPECT_EQ(c[0].where, "s:2");
  EXPECT_EQ(c[1].op, HeadlessOp::kWait);
  EXPECT_EQ(c[1].where, "s:2");
  EXPECT_EQ(c[2].text, "PRINT 2+2\n");
  EXPECT_EQ(c[2].where, "s:4");
}

// Every blank character is blank: a line of form feeds or vertical tabs is
// an empty line, and they separate words as spaces do.
TEST(HeadlessScriptParse, LinesOfAnyBlankCharactersAreEmpty) {
  for (const char* blank : {"\f", "\v", " \f\v\t\r ", "\f;\v", "# \f\n\v"}) {
    const auto c = Parse(std::string("wait 1 s\n") + blank + "\n\fwait\v2\fs\f\n");
    ASSERT_EQ(c.size(), 2u) << testing::PrintToString(blank);
    EXPECT_EQ(c[1].duration.Cycles(), 4000000) << testing::PrintToString(blank);
    EXPECT_EQ(c[1].statement, "wait\v2\fs") << testing::PrintToString(blank);
  }
  const auto typed = Parse("type\f\vPRINT\\n");
  ASSERT_EQ(typed.size(), 1u);
  EXPECT_EQ(typed[0].text, "PRINT\n");
}

TEST(HeadlessScriptParse, KeysAndCombinations) {
  struct Case {
    const char* key;
    std::vector<uint8_t> codes;
  };
  const Case cases[] = {
      {"a", {0x41}},          {"Z", {0x61}},          {"f0", {0x20}},         {"f9", {0x77}},
      {"escape", {0x70}},     {"tab", {0x60}},        {"caps-lock", {0x40}},  {"shift-lock", {0x50}},
      {"copy", {0x69}},       {"delete", {0x59}},     {"return", {0x49}},     {"up", {0x39}},
      {"down", {0x29}},       {"left", {0x19}},       {"right", {0x79}},      {"break", {0x80}},
      {"ctrl-b", {0x01, 0x64}}, {"shift-f0", {0x00, 0x20}}, {"ctrl-shift-a", {0x01, 0x00, 0x41}},
      {"ctrl-shift-lock", {0x01, 0x50}}, {"-", {0x17}}, {"ctrl-minus", {0x01, 0x17}}, {"semicolon", {0x57}}, {":", {0x48}},
  };
  for (const Case& k : cases) {
    const auto c = Parse(std::string("down ") + k.key);
    ASSERT_EQ(c.size(), 1u) << k.key;
    EXPECT_EQ(c[0].keys, k.codes) << k.key;
  }
}

TEST(HeadlessScriptParse, LengthsTimeoutsAndAddresses) {
  const auto c = Parse("press a; press b for 2 frames; press c for 250ms; wait 1.5 s; wait 3frames\n"
                       "wait-text \"X\"; wait-text \"X\" timeout 500 ms; wait-pc &FFEE timeout 2; wait-pc $1900\n"
                       "wait-pc 0xE0A4; wait-pc 256");
  ASSERT_EQ(c.size(), 11u);
  EXPECT_EQ(c[0].duration.Cycles(), 200000);  // 100 ms, a tap
  EXPECT_EQ(c[1].duration.unit, HeadlessDuration::kFrames);
  EXPECT_EQ(c[1].duration.amount, 2);
  EXPECT_EQ(c[2].duration.Cycles(), 500000);
  EXPECT_EQ(c[3].duration.Cycles(), 3000000);
  EXPECT_EQ(c[4].duration.unit, HeadlessDuration::kFrames);
  EXPECT_EQ(c[5].duration.Cycles(), 20000000);  // the default 10 s
  EXPECT_EQ(c[6].duration.Cycles(), 1000000);
  EXPECT_EQ(c[7].address, 0xFFEE);
  EXPECT_EQ(c[7].duration.Cycles(), 4000000);  // seconds unless told
  EXPECT_EQ(c[8].address, 0x1900);
  EXPECT_EQ(c[9].address, 0xE0A4);
  EXPECT_EQ(c[10].address, 256);
}

TEST(HeadlessScriptParse, BadStatementsAreRefusedWithTheLineAndNothingIsKept) {
  const char* bad[] = {
      "press",           "press f10",          "press a for",       "press a during 2 s", "down a b",
      "wait",            "wait 5",             "wait -1 s",         "wait 2 s extra",     "wait-text",
      "wait-text \"\"",  "wait-text \"a\" 5",  "wait-pc",           "wait-pc &10000",     "wait-pc zz",
      "expect-text",     "screenshot",         "exit 1",            "type",               "type \"\x01\"",
      "bogus",           "type \"open",
  };
  for (const char* statement : bad) {
    std::vector<HeadlessCommand> commands;
    std::string error;
    EXPECT_FALSE(ParseHeadlessScript(std::string("wait 1 s\n") + statement, "f.txt", commands, error)) << statement;
    EXPECT_EQ(error.rfind("f.txt:2: ", 0), 0u) << statement << ": " << error;
    EXPECT_TRUE(commands.empty()) << statement;
  }
}

}  // namespace
