// Shared helpers for the tests of the wxBase code: the library set up once
// for the test program (no display needed) and a log target that records
// what is logged; with them the scratch folders and file helpers.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <wx/init.h>
#include <wx/log.h>
#include <wx/string.h>

#include "fileTestSupport.h"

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

}  // namespace vornTest
