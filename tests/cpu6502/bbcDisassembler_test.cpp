// The disassembler: every opcode's mnemonic, each operand format, relative
// targets wrapping at &FFFF, null buffers, and lengths that agree with how
// far the CPU moves the PC when it executes the instruction.
#include "cpu6502/bbcDisassembler.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "flatMemory.h"

namespace {

struct Text {
  std::string mnemonic, operand;
  int length;
};

Text Dis(std::vector<uint8_t> bytes, uint16_t address = 0x2000) {
  bytes.resize(3, 0);
  char m[bbcDisassemblyMnemonicSize], o[bbcDisassemblyOperandSize];
  const int length = bbcCpuB::instance.Disassemble(bytes.data(), address, m, o);
  char mPlus[bbcDisassemblyMnemonicSize], oPlus[bbcDisassemblyOperandSize];
  EXPECT_EQ(bbcCpuBPlus::instance.Disassemble(bytes.data(), address, mPlus, oPlus), length);
  EXPECT_STREQ(m, mPlus);
  EXPECT_STREQ(o, oPlus);
  return {m, o, length};
}

// Mnemonics of all 256 opcodes, row by row of the opcode chart.
const char* const kMnemonics =
    "BRK ORA HLT SLO* NOP ORA ASL SLO* PHP ORA ASL AAC* NOP ORA ASL SLO* "
    "BPL ORA HLT SLO* NOP ORA ASL SLO* CLC ORA NOP SLO* NOP ORA ASL SLO* "
    "JSR AND HLT RLA* BIT AND ROL RLA* PLP AND ROL AAC* BIT AND ROL RLA* "
    "BMI AND HLT RLA* NOP AND ROL RLA* SEC AND NOP RLA* NOP AND ROL RLA* "
    "RTI EOR HLT SRE* NOP EOR LSR SRE* PHA EOR LSR ASR* JMP EOR LSR SRE* "
    "BVC EOR HLT SRE* NOP EOR LSR SRE* CLI EOR NOP SRE* NOP EOR LSR SRE* "
    "RTS ADC HLT RRA* NOP ADC ROR RRA* PLA ADC ROR ARR* JMP ADC ROR RRA* "
    "BVS ADC HLT RRA* NOP ADC ROR RRA* SEI ADC NOP RRA* NOP ADC ROR RRA* "
    "NOP STA NOP AAX* STY STA STX AAX* DEY NOP TXA ANE* STY STA STX AAX* "
    "BCC STA HLT SHA* STY STA STX AAX* TYA STA TXS TAS* SHY* STA SHX* SHA* "
    "LDY LDA LDX LAX* LDY LDA LDX LAX* TAY LDA TAX ATX* LDY LDA LDX LAX* "
    "BCS LDA HLT LAX* LDY LDA LDX LAX* CLV LDA TSX LAR* LDY LDA LDX LAX* "
    "CPY CMP NOP DCP* CPY CMP DEC DCP* INY CMP DEX SBX* CPY CMP DEC DCP* "
    "BNE CMP HLT DCP* NOP CMP DEC DCP* CLD CMP NOP DCP* NOP CMP DEC DCP* "
    "CPX SBC NOP ISB* CPX SBC INC ISB* INX SBC NOP SBC CPX SBC INC ISB* "
    "BEQ SBC HLT ISB* NOP SBC INC ISB* SED SBC NOP ISB* NOP SBC INC ISB* ";

TEST(DisassemblerTest, EveryOpcodeHasItsMnemonic) {
  std::istringstream names(kMnemonics);
  for (int opcode = 0; opcode < 256; ++opcode) {
    std::string want;
    names >> want;
    EXPECT_EQ(Dis({uint8_t(opcode)}).mnemonic, want) << std::hex << "opcode " << opcode;
  }
}

TEST(DisassemblerTest, ExamplesInTheBbcNotation) {
  struct Case {
    std::vector<uint8_t> bytes;
    uint16_t address;
    const char* mnemonic;
    const char* operand;
    int length;
  };
  const Case cases[] = {
      {{0xBD, 0x34, 0x12}, 0x2000, "LDA", "&1234,X", 3},
      {{0xD0, 0xFE}, 0x1F00, "BNE", "&1F00", 2},
      {{0x10, 0x10}, 0xFFF8, "BPL", "&000A", 2},
      {{0xB0, 0x80}, 0x0010, "BCS", "&FF92", 2},
      {{0x0A}, 0x2000, "ASL", "A", 1},
      {{0x00}, 0x2000, "BRK", "", 1},
      {{0x02}, 0x2000, "HLT", "", 1},
      {{0x1A}, 0x2000, "NOP", "", 1},
      {{0x0C, 0x34, 0x12}, 0x2000, "NOP", "&1234", 3},
      {{0xAB, 0x12}, 0x2000, "ATX*", "#&12", 2},
      {{0xEB, 0x12}, 0x2000, "SBC", "#&12", 2},
      {{0xA9, 0x0F}, 0x2000, "LDA", "#&0F", 2},
      {{0xA5, 0x70}, 0x2000, "LDA", "&70", 2},
      {{0xB5, 0x70}, 0x2000, "LDA", "&70,X", 2},
      {{0xB6, 0x70}, 0x2000, "LDX", "&70,Y", 2},
      {{0x8D, 0x00, 0xFE}, 0x2000, "STA", "&FE00", 3},
      {{0xB9, 0xCD, 0xAB}, 0x2000, "LDA", "&ABCD,Y", 3},
      {{0xA1, 0x8E}, 0x2000, "LDA", "(&8E,X)", 2},
      {{0xB1, 0x8E}, 0x2000, "LDA", "(&8E),Y", 2},
      {{0x6C, 0x0E, 0x02}, 0x2000, "JMP", "(&020E)", 3},
      {{0xBB, 0x34, 0x12}, 0x2000, "LAR*", "&1234,Y", 3},
      {{0x93, 0x70}, 0x2000, "SHA*", "(&70),Y", 2},
      {{0x9F, 0x34, 0x12}, 0x2000, "SHA*", "&1234,Y", 3},
      {{0x9B, 0x34, 0x12}, 0x2000, "TAS*", "&1234,Y", 3},
      {{0x9C, 0x34, 0x12}, 0x2000, "SHY*", "&1234,X", 3},
      {{0x9E, 0x34, 0x12}, 0x2000, "SHX*", "&1234,Y", 3},
      {{0x97, 0x34}, 0x2000, "AAX*", "&34,Y", 2},
      {{0xB7, 0x34}, 0x2000, "LAX*", "&34,Y", 2},
  };
  for (const Case& c : cases) {
    const Text t = Dis(c.bytes, c.address);
    EXPECT_EQ(t.mnemonic, c.mnemonic);
    EXPECT_EQ(t.operand, c.operand) << c.mnemonic;
    EXPECT_EQ(t.length, c.length) << c.mnemonic;
  }
}

TEST(DisassemblerTest, NullBuffersGiveOnlyTheLength) {
  const uint8_t bytes[] = {0x20, 0x00, 0x80};
  EXPECT_EQ(bbcCpuB::instance.Disassemble(bytes, 0, nullptr, nullptr), 3);
  char m[bbcDisassemblyMnemonicSize];
  EXPECT_EQ(bbcCpuBPlus::instance.Disassemble(bytes, 0, m, nullptr), 3);
  EXPECT_STREQ(m, "JSR");
}

// For every instruction that does not jump, executing it moves the PC by the
// disassembler's length.
TEST(DisassemblerTest, LengthsMatchExecution) {
  const std::string control = " BRK JSR RTI RTS JMP HLT BPL BMI BVC BVS BCC BCS BNE BEQ ";
  for (bbcCpu* cpu : {static_cast<bbcCpu*>(&bbcCpuB::instance), static_cast<bbcCpu*>(&bbcCpuBPlus::instance)}) {
    for (int opcode = 0; opcode < 256; ++opcode) {
      const Text t = Dis({uint8_t(opcode)});
      if (control.find(" " + t.mnemonic + " ") != std::string::npos) continue;
      vornTest::ResetFlatMachine();
      vornTest::Poke(0x0200, {uint8_t(opcode), 0x10, 0x30});
      bbcRegs.pc = 0x0200;
      vornTest::Step(*cpu);
      EXPECT_EQ(bbcRegs.pc, 0x0200 + t.length) << std::hex << "opcode " << opcode << " " << t.mnemonic;
    }
  }
}

}  // namespace
