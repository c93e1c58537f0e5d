// Shared helpers for the tests: where the ROM images, CPU vectors and
// assembled test programs are, and loading them as bytes.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace vornTest {

inline std::filesystem::path EnvDir(const char* variable, const char* fallbackBesideProject) {
  if (const char* value = std::getenv(variable); value && *value) return value;
  return std::filesystem::path(VORN_SOURCE_DIR) / ".." / "shared" / fallbackBesideProject;
}

// The real ROM images (VORN_ROMS, default ../shared/roms beside the project).
inline std::filesystem::path RomsDir() { return EnvDir("VORN_ROMS", "roms"); }
// The single-step NMOS 6502 vectors (VORN_CPU_VECTORS).
inline std::filesystem::path CpuVectorsDir() { return EnvDir("VORN_CPU_VECTORS", "cpu-vectors"); }
// The free bootable disc images beside the ROMs.
inline std::filesystem::path DiscsDir() { return RomsDir() / ".." / "discs"; }
// Test programs assembled from tests/asm/*.s by the build.
inline std::filesystem::path AsmDir() { return VORN_ASM_DIR; }

inline std::optional<std::vector<uint8_t>> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::optional<std::vector<uint8_t>> ReadRom(const std::string& name) { return ReadFile(RomsDir() / name); }
// Why a test that needs these ROM images cannot run, or "" when all are there.
inline std::string MissingRom(std::initializer_list<const char*> names) {
  for (const char* name : names)
    if (!std::filesystem::exists(RomsDir() / name))
      return std::string("ROM image ") + name + " not found in " + RomsDir().string() + " (set VORN_ROMS)";
  return "";
}
inline std::optional<std::vector<uint8_t>> ReadAsm(const std::string& name) { return ReadFile(AsmDir() / (name + ".bin")); }

}  // namespace vornTest

// Skips the current test, saying why, when a ROM image is missing.
#define VORN_REQUIRE_ROM(var, name)                                                  \
  auto var##Opt = vornTest::ReadRom(name);                                           \
  if (!var##Opt) GTEST_SKIP() << "ROM image " << name << " not found in "            \
                              << vornTest::RomsDir() << " (set VORN_ROMS)";          \
  std::vector<uint8_t>& var = *var##Opt
