// run6502 as a user runs it: programs to their success address, the stop
// conditions, dumps, trace, both models, and clear failures for bad input.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "testSupport.h"

namespace {

namespace fs = std::filesystem;

struct Result {
  int status = -1;
  std::string output;  // stdout and stderr together
};

std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

Result RunTool(const std::vector<std::string>& args) {
  std::string command = Quote(VORN_RUN6502);
  for (const std::string& a : args) command += " " + Quote(a);
  command += " 2>&1";
  Result r;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return r;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) r.output.append(buffer, n);
  const int raw = pclose(pipe);
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return r;
}

class Run6502Test : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("vorn_run6502_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Asm(const std::string& name) { return (vornTest::AsmDir() / (name + ".bin")).string(); }

  std::string WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
    const fs::path path = dir_ / name;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return path.string();
  }

  fs::path dir_;
};

TEST_F(Run6502Test, SelfTestReachesItsSuccessAddressOnBothModels) {
  for (const char* model : {"b", "b+"}) {
    const Result r = RunTool({"--load", Asm("cpu_selftest") + "@0x2000", "--pc", "0x2000", "--success", "0x2003",
                          "--model", model, "--dump", "0x0200:0x0200"});
    EXPECT_EQ(r.status, 0) << model << "\n" << r.output;
    EXPECT_NE(r.output.find("Stopped: PC stopped moving at &2003"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("PC=2003"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("0200: 05"), std::string::npos) << r.output;  // the last check ran
  }
}

TEST_F(Run6502Test, StoppingElsewhereThanTheSuccessAddressExitsOne) {
  const Result r = RunTool({"--load", Asm("cpu_selftest") + "@0x2000", "--pc", "0x2000", "--success", "0x2006"});
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_NE(r.output.find("did not stop at the success address &2006"), std::string::npos) << r.output;
}

TEST_F(Run6502Test, DemonstrationProgramPrintsItsResult) {
  const Result r = RunTool({"--load", Asm("demo") + "@0x2000", "--pc", "0x2000", "--dump", "0x0070:0x007F"});
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("0070: 00 01 01 02 03 05 08 0D 15 22 37 59 90 E9 79 62\n"), std::string::npos)
      << r.output;
}

TEST_F(Run6502Test, ReportsRegistersCyclesAndInstructions) {
  // LDX #&05; DEX; BNE back; JMP self: 2 + 5 * 2 + 4 * 3 + 2 + 3 = 29 cycles, 12 instructions.
  const std::string prog = WriteBytes("loop.bin", {0xA2, 0x05, 0xCA, 0xD0, 0xFD, 0x4C, 0x05, 0x30});
  const Result r = RunTool({"--load", prog + "@&3000", "--pc", "$3000", "--success", "12293"});
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("PC=3005 A=00 X=00 Y=00 S=FF P=32"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("Cycles: 29\n"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("Instructions: 12\n"), std::string::npos) << r.output;
}

TEST_F(Run6502Test, StopsAtHltAndAtTheCycleLimit) {
  const std::string halt = WriteBytes("halt.bin", {0xEA, 0x02});
  Result r = RunTool({"--load", halt + "@0x0400", "--pc", "0x0400", "--success", "0x0401"});
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("Stopped: HLT at &0401"), std::string::npos) << r.output;

  const std::string spin = WriteBytes("spin.bin", {0xE8, 0x4C, 0x00, 0x04});  // INX; JMP &0400
  r = RunTool({"--load", spin + "@0x0400", "--pc", "0x0400", "--max-cycles", "1000", "--success", "0x0400"});
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_NE(r.output.find("Stopped: cycle limit of 1000 reached"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("Cycles: 1000\n"), std::string::npos) << r.output;  // 5-cycle loop lands on it
}

TEST_F(Run6502Test, StartsAtTheResetVectorWithoutPc) {
  const std::string prog = WriteBytes("prog.bin", {0xA9, 0x42, 0x4C, 0x02, 0x05});
  const std::string vector = WriteBytes("vector.bin", {0x00, 0x05});
  const Result r = RunTool({"--load", prog + "@0x0500", "--load", vector + "@0xFFFC", "--success", "0x0502"});
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("A=42"), std::string::npos) << r.output;
}

TEST_F(Run6502Test, TracePrintsEachInstruction) {
  const std::string prog = WriteBytes("t.bin", {0xA9, 0x12, 0x8D, 0x34, 0x12, 0x4C, 0x05, 0x02});
  const Result r = RunTool({"--load", prog + "@0x0200", "--pc", "0x0200", "--trace"});
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("0200  A9 12     LDA #&12       A=00 X=00 Y=00 S=FF P=30 cycles=0\n"),
            std::string::npos) << r.output;
  EXPECT_NE(r.output.find("0202  8D 34 12  STA &1234      A=12 X=00 Y=00 S=FF P=30 cycles=2\n"),
            std::string::npos) << r.output;
  EXPECT_NE(r.output.find("0205  4C 05 02  JMP &0205"), std::string::npos) << r.output;
}

TEST_F(Run6502Test, DumpFileHoldsAllMemory) {
  const std::string prog = WriteBytes("d.bin", {0xA9, 0x77, 0x8D, 0x00, 0x90, 0x4C, 0x05, 0x02});
  const fs::path out = dir_ / "mem.bin";
  const Result r = RunTool({"--load", prog + "@0x0200", "--pc", "0x0200", "--dump-file", out.string()});
  ASSERT_EQ(r.status, 0) << r.output;
  const auto bytes = vornTest::ReadFile(out);
  ASSERT_TRUE(bytes);
  ASSERT_EQ(bytes->size(), 65536u);
  EXPECT_EQ((*bytes)[0x9000], 0x77);
  EXPECT_EQ((*bytes)[0x0200], 0xA9);
  EXPECT_FALSE(fs::exists(out.string() + ".tmp"));
}

TEST_F(Run6502Test, IoPagesReachTheIoBus) {
  // STA &FC10 then LDA &FC10: nothing answers there, so the read gives 0, not the stored &55.
  const std::string prog = WriteBytes("io.bin", {0xA9, 0x55, 0x8D, 0x10, 0xFC, 0xAD, 0x10, 0xFC, 0x4C, 0x08, 0x02});
  const Result r = RunTool({"--load", prog + "@0x0200", "--pc", "0x0200"});
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("A=00"), std::string::npos) << r.output;
}

TEST_F(Run6502Test, BadArgumentsAndFilesExitTwoWithAMessage) {
  const std::string prog = WriteBytes("p.bin", std::vector<uint8_t>(32, 0xEA));
  const std::string missing = (dir_ / "missing.bin").string();
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  const Case cases[] = {
      {{}, "nothing to run"},
      {{"--load", prog}, "--load needs FILE@ADDR"},
      {{"--load", prog + "@0x10000"}, "--load needs FILE@ADDR"},
      {{"--load", prog + "@zz"}, "--load needs FILE@ADDR"},
      {{"--load", missing + "@0x2000"}, "cannot read"},
      {{"--load", dir_.string() + "@0x2000"}, "cannot read"},  // a directory
      {{"--load", prog + "@0xFFF0"}, "does not fit at &FFF0"},
      {{"--load", prog + "@0x2000", "--pc"}, "--pc needs a value"},
      {{"--load", prog + "@0x2000", "--pc", "-1"}, "--pc needs an address"},
      {{"--load", prog + "@0x2000", "--model", "c"}, "--model must be b or b+"},
      {{"--load", prog + "@0x2000", "--dump", "0x20:0x10"}, "--dump needs START:END"},
      {{"--load", prog + "@0x2000", "--max-cycles", "0"}, "--max-cycles needs a positive number"},
      {{"--load", prog + "@0x2000", "--frobnicate"}, "unknown argument '--frobnicate'"},
      {{"--load", prog + "@0x2000", "--dump-file", (dir_ / "no" / "such" / "dir.bin").string()}, "cannot write"},
  };
  for (const Case& c : cases) {
    const Result r = RunTool(c.args);
    std::string shown;
    for (const auto& a : c.args) shown += a + " ";
    EXPECT_EQ(r.status, 2) << shown << "\n" << r.output;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << shown << "\n" << r.output;
  }
}

}  // namespace
