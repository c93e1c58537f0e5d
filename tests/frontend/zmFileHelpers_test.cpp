// Whole-file load and save, listings and path forms.
#include "frontend/zmFileHelpers.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "wxTestSupport.h"

namespace {

namespace fs = std::filesystem;
using namespace vornTest;

std::vector<std::string> DirEntries(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(LoadFile, SizesUpToTheBoundLoadAndLargerOnesDoNot) {
  ScratchDir dir;
  struct Case {
    uintmax_t size;
    bool loads;
  };
  const Case cases[] = {{0, true}, {1, true}, {16777215, true}, {16777216, false}, {20000000, false}};
  for (const Case& c : cases) {
    const fs::path path = dir.Path() / "file.bin";
    WriteText(path, "");
    fs::resize_file(path, c.size);
    std::vector<uint8_t> bytes = {1, 2, 3};
    EXPECT_EQ(zmLoadFile(path.string(), bytes), c.loads) << c.size;
    EXPECT_EQ(bytes.size(), c.loads ? c.size : 0u) << c.size;
  }
}

TEST(LoadFile, ReadsTheBytesOfPlainPathsWhateverTheirName) {
  ScratchDir dir;
  const std::string content("\x00\x01\xff" "data", 7);
  for (const char* name : {"plain.rom", "with#hash.rom", "colon:name.rom", "blank name.rom"}) {
    WriteText(dir.Path() / name, content);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(zmLoadFile(dir / name, bytes)) << name;
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), content) << name;
  }
}

TEST(LoadFile, MissingFilesAndNonFilesFailWithAnEmptyVectorAndNoMessage) {
  ScratchDir dir;
  fs::create_directory(dir.Path() / "sub");
  LogCapture log;
  for (const wxString& path : {dir / "missing.rom", dir / "sub", wxString(""), wxString("/dev/null")}) {
    std::vector<uint8_t> bytes = {9};
    EXPECT_FALSE(zmLoadFile(path, bytes)) << path;
    EXPECT_TRUE(bytes.empty()) << path;
  }
  EXPECT_TRUE(log.Entries().empty());
}

TEST(LoadFile, OtherLocationsGoThroughTheVirtualFileSystem) {
  ScratchDir dir;
  WriteText(dir.Path() / "os.rom", "OS");
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(zmLoadFile("file://" + (dir / "os.rom"), bytes));
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "OS");
}

TEST(SaveFile, WritesNewFilesAndReplacesOldOnesKeepingTheirMode) {
  ScratchDir dir;
  const fs::path path = dir.Path() / "disc.ssd";
  ASSERT_TRUE(zmSaveFile(path.string(), {'a', 'b'}));
  EXPECT_EQ(ReadText(path), "ab");
  const mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, static_cast<fs::perms>(0666 & ~mask));

  fs::permissions(path, static_cast<fs::perms>(0640));
  ASSERT_TRUE(zmSaveFile(path.string(), {}));
  EXPECT_EQ(ReadText(path), "");
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, static_cast<fs::perms>(0640));
  EXPECT_EQ(DirEntries(dir.Path()), std::vector<std::string>{"disc.ssd"});
}

TEST(SaveFile, FollowsASymbolicLinkToItsFile) {
  ScratchDir dir;
  WriteText(dir.Path() / "real.ini", "old");
  fs::create_symlink("real.ini", dir.Path() / "link.ini");
  ASSERT_TRUE(zmSaveFile(dir / "link.ini", {'n', 'e', 'w'}));
  EXPECT_TRUE(fs::is_symlink(dir.Path() / "link.ini"));
  EXPECT_EQ(ReadText(dir.Path() / "real.ini"), "new");
}

TEST(SaveFile, AFailedSaveLeavesTheOldFileAndNoTemporaryFile) {
  ScratchDir dir;
  // The temporary name, longer than the file's, is too long for the file system.
  const std::string longName(250, 'n');
  WriteText(dir.Path() / longName, "old contents");
  EXPECT_FALSE(zmSaveFile(dir / longName, {'x'}));
  EXPECT_EQ(ReadText(dir.Path() / longName), "old contents");

  fs::create_directory(dir.Path() / "sub");
  EXPECT_FALSE(zmSaveFile(dir / "sub", {'x'}));
  EXPECT_TRUE(fs::is_directory(dir.Path() / "sub"));
  EXPECT_FALSE(zmSaveFile(dir / "missing/file.ssd", {'x'}));
  EXPECT_FALSE(zmSaveFile("", {'x'}));
  EXPECT_EQ(DirEntries(dir.Path()), (std::vector<std::string>{longName, "sub"}));
}

TEST(SaveFile, AReadOnlyFileIsNotReplaced) {
  if (::geteuid() == 0) GTEST_SKIP() << "running as root, which write permissions do not restrict";
  ScratchDir dir;
  const fs::path path = dir.Path() / "locked.ini";
  WriteText(path, "keep");
  fs::permissions(path, static_cast<fs::perms>(0444));
  EXPECT_FALSE(zmSaveFile(path.string(), {'x'}));
  EXPECT_EQ(ReadText(path), "keep");
}

TEST(Listings, MatchingFilesAreAppendedAndDirectoriesListedApart) {
  ScratchDir dir;
  WriteText(dir.Path() / "a.ini", "");
  WriteText(dir.Path() / "b.ini", "");
  WriteText(dir.Path() / "notes.txt", "");
  fs::create_directory(dir.Path() / "dir.ini");
  fs::create_directory(dir.Path() / "games");

  std::vector<wxFileName> files = {wxFileName("kept.ini")};
  zmGetMatchingFileNames(wxFileName::DirName(dir.Path().string()), "*.ini", files);
  ASSERT_EQ(files.size(), 3u);
  EXPECT_EQ(files[0].GetFullPath(), "kept.ini");
  std::vector<wxString> found = {files[1].GetFullName(), files[2].GetFullName()};
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, (std::vector<wxString>{"a.ini", "b.ini"}));
  EXPECT_EQ(files[1].GetPath(), wxString(dir.Path().string()));

  std::vector<wxFileName> none;
  zmGetMatchingFileNames(wxFileName::DirName(dir.Path().string()), "*.vgm", none);
  zmGetMatchingFileNames(wxFileName::DirName(dir / "missing"), "*.ini", none);
  EXPECT_TRUE(none.empty());

  std::vector<wxFileName> dirs;
  zmGetDirectoryNames(wxFileName::DirName(dir.Path().string()), dirs);
  std::vector<wxString> dirPaths;
  for (const wxFileName& d : dirs) dirPaths.push_back(d.GetFullPath());
  std::sort(dirPaths.begin(), dirPaths.end());
  EXPECT_EQ(dirPaths, (std::vector<wxString>{dir / "dir.ini/", dir / "games/"}));
}

TEST(Listings, TheCurrentDirectoryIsListedRelatively) {
  ScratchDir dir;
  WriteText(dir.Path() / "vorn.ini", "");
  CurrentDir here(dir.Path());
  std::vector<wxFileName> files;
  zmGetMatchingFileNames(wxFileName::DirName("."), "*.ini", files);
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].GetName(), "vorn");
  EXPECT_TRUE(files[0].FileExists());
}

TEST(Paths, AbsolutePathsResolveAgainstTheCurrentDirectory) {
  ScratchDir dir;
  CurrentDir here(dir.Path());
  const wxString cwd = fs::current_path().string();
  EXPECT_EQ(zmGetAbsolutePath("./vorn.ini"), cwd + "/vorn.ini");
  EXPECT_EQ(zmGetAbsolutePath("roms/../vorn.ini"), cwd + "/vorn.ini");
  EXPECT_EQ(zmGetAbsolutePath("/x/./y/../z.ini"), "/x/z.ini");
  EXPECT_EQ(zmGetAbsolutePath(""), "");
  if (const char* home = std::getenv("HOME"); home && *home) {
    EXPECT_EQ(zmGetAbsolutePath("~/vorn.ini"), wxFileName(wxString(home) + "/vorn.ini").GetFullPath());
  }
}

TEST(Paths, RelativePathsCountFromTheBase) {
  ScratchDir dir;
  fs::create_directory(dir.Path() / "work");
  CurrentDir here(dir.Path() / "work");
  const wxString cwd = fs::current_path().string();
  struct Case {
    wxString path;
    wxString relative;
  };
  const Case cases[] = {
      {cwd + "/roms/os.rom", "roms/os.rom"},
      {"roms/os.rom", "roms/os.rom"},
      {cwd + "/os.rom", "os.rom"},
      {dir / "other/x.rom", "../other/x.rom"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(zmGetRelativePath(c.path, "."), c.relative) << c.path;
  EXPECT_EQ(zmGetRelativePath(dir / "other/x.rom", dir / "other"), "x.rom");
}

}  // namespace
