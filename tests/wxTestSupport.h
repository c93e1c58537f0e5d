// Shared helpers for the tests of the wxBase code: the library set up once
// for the test program (no display needed), a log target that records what
// is logged, and a scratch directory that can be made the current one.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <wx/init.h>
#include <wx/log.h>
#include <wx/string.h>

namespace vornTest {

class WxEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { m_init = new wxInitializer; ASSERT_TRUE(m_init->IsOk()); }
  void TearDown() override { delete m_init; }

 private:
  wxInitializer* m_init = nullptr;
};

inline ::testing::Environment* const wxEnvironment = ::testing::AddGlobalTestEnvironment(new WxEnvironment);

// Records every message logged while it exists, with its level.
class LogCapture : public wxLog {
 public:
  struct Entry {
    wxLogLevel level;
    wxString text;
  };

  explicit LogCapture(bool verbose = false) : m_wasVerbose(wxLog::GetVerbose()) {
    wxLog::SetVerbose(verbose);
    m_previous = wxLog::SetActiveTarget(this);
  }
  ~LogCapture() override {
    wxLog::SetActiveTarget(m_previous);
    wxLog::SetVerbose(m_wasVerbose);
  }

  const std::vector<Entry>& Entries() const { return m_entries; }
  int Count(wxLogLevel level, const wxString& text) const {
    return static_cast<int>(std::count_if(m_entries.begin(), m_entries.end(),
                                          [&](const Entry& e) { return e.level == level && e.text == text; }));
  }
  int CountLevel(wxLogLevel level) const {
    return static_cast<int>(
        std::count_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.level == level; }));
  }
  std::vector<wxString> Texts(wxLogLevel level) const {
    std::vector<wxString> texts;
    for (const Entry& e : m_entries)
      if (e.level == level) texts.push_back(e.text);
    return texts;
  }
  void Clear() { m_entries.clear(); }

 protected:
  void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo&) override {
    if (level == wxLOG_Debug || level == wxLOG_Trace) return;
    // Verbose messages arrive as wxLOG_Info.
    m_entries.push_back({level, msg});
  }

 private:
  wxLog* m_previous = nullptr;
  bool m_wasVerbose;
  std::vector<Entry> m_entries;
};

// A fresh directory under the system's temporary directory, removed again.
class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vorn-test-XXXXXX").string();
    if (::mkdtemp(pattern.data())) m_path = pattern;
  }
  ~ScratchDir() {
    std::error_code ec;
    // Make everything writable again so that it can be removed.
    for (auto it = std::filesystem::recursive_directory_iterator(m_path, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ec);
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(m_path, ec);
  }
  const std::filesystem::path& Path() const { return m_path; }
  wxString operator/(const std::string& name) const { return wxString((m_path / name).string()); }

 private:
  std::filesystem::path m_path;
};

// Makes a directory the current one while it exists.
class CurrentDir {
 public:
  explicit CurrentDir(const std::filesystem::path& dir) : m_old(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
  }
  ~CurrentDir() { std::filesystem::current_path(m_old); }

 private:
  std::filesystem::path m_old;
};

inline void WriteText(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

inline std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace vornTest
