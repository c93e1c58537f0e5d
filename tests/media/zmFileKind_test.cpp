// Telling a file to open apart: content first, then the extension.
#include "media/zmFileKind.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct Case {
  const char* name;
  std::string head;
  zmFileKind kind;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

const std::string kSnapshot("VornSnapshot\r\n\x1a\n\x01\0\0\0", 20);
const std::string kUef("UEF File!\0\x0a\x00", 12);
const std::string kCsw("Compressed Square Wave\x1a\x02\x00", 25);
const std::string kGzip("\x1f\x8b\x08\x00\0\0\0\0", 8);
const std::string kZeros(32, '\0');

class FileKindTest : public ::testing::TestWithParam<Case> {};

TEST_P(FileKindTest, ContentThenExtension) {
  const Case& c = GetParam();
  const auto* bytes = reinterpret_cast<const uint8_t*>(c.head.data());
  EXPECT_EQ(zmKindOf(c.name, std::span<const uint8_t>(bytes, c.head.size())), c.kind);
}

INSTANTIATE_TEST_SUITE_P(
    Files, FileKindTest,
    ::testing::Values(Case{"/discs/game.ssd", kZeros, zmFileKind::disc},
                      Case{"GAME.DSD", kZeros, zmFileKind::disc},
                      Case{"adfs.adl", kZeros, zmFileKind::disc},
                      Case{"raw.img", kZeros, zmFileKind::disc},
                      Case{"empty.ssd", "", zmFileKind::disc},
                      Case{"tape.uef", kUef, zmFileKind::tape},
                      Case{"packed.uef", kGzip, zmFileKind::tape},
                      Case{"tape.UEF", "", zmFileKind::tape},
                      Case{"tape.csw", kCsw, zmFileKind::tape},
                      Case{"state.vsnap", kSnapshot, zmFileKind::snapshot},
                      Case{"state.VSNAP", "", zmFileKind::snapshot},
                      // The magic wins over a misleading name.
                      Case{"renamed.ssd", kSnapshot, zmFileKind::snapshot},
                      Case{"renamed.ssd", kUef, zmFileKind::tape},
                      Case{"no-extension", kCsw, zmFileKind::tape},
                      Case{"download", kGzip, zmFileKind::tape},
                      Case{"no-extension", kSnapshot, zmFileKind::snapshot},
                      // A gzip stream named as a disc is a disc (its loader says what is wrong).
                      Case{"odd.ssd", kGzip, zmFileKind::disc},
                      // A magic cut short is no magic.
                      Case{"cut", kUef.substr(0, 9), zmFileKind::unknown},
                      Case{"notes.txt", "hello", zmFileKind::unknown},
                      Case{"folder.ssd/notes", "hello", zmFileKind::unknown}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::to_string(info.index); });

TEST(FileKind, AFileIsReadForItsMagic) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "vorn-file-kind-test";
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "state", std::ios::binary) << kSnapshot;
  EXPECT_EQ(zmKindOfFile((dir / "state").string()), zmFileKind::snapshot);
  // Missing or not a regular file: the name alone decides, and nothing waits on a FIFO.
  EXPECT_EQ(zmKindOfFile((dir / "missing.uef").string()), zmFileKind::tape);
  const std::filesystem::path fifo = dir / "pipe.ssd";
  std::filesystem::remove(fifo);
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(zmKindOfFile(fifo.string()), zmFileKind::disc);
  std::filesystem::remove_all(dir);
}

}  // namespace
