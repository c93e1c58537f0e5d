// The INI file as one object: read whole, kept in memory, written back whole.
#include "frontend/zmConfigFile.h"

#include <algorithm>

#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/strconv.h>

#include "frontend/zmFileHelpers.h"
#include "frontend/zmIniText.h"
#include "media/zmFileReplace.h"

namespace {

// UTF-8, with every byte that is not valid UTF-8 carried through as it is,
// so that a file in another encoding or with stray binary bytes is written
// back unchanged.
const wxMBConvUTF8& IniEncoding() {
  static const wxMBConvUTF8 encoding(wxMBConvUTF8::MAP_INVALID_UTF8_TO_PUA);
  return encoding;
}

// Collects what the INI parser logs, so that it can be told again with the
// name of the file (the parser reads from memory and knows no name).
class ParserLog : public wxLog {
 public:
  std::vector<wxString> messages;

 protected:
  void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo&) override {
    if (level <= wxLOG_Warning) messages.push_back(msg);
  }
};

// The UTF-8 byte-order mark some editors put first: the parser would read
// it as part of the first line and lose that line's group.
const std::string byteOrderMark = "\xEF\xBB\xBF";

// The parser's "line N" of the merged text, told as the file's line number.
wxString WithFileLineNumber(const wxString& message, const std::vector<size_t>& lineNumbers) {
  for (size_t at = message.find("line "); at != wxString::npos; at = message.find("line ", at + 1)) {
    const size_t digits = at + 5;
    size_t end = digits;
    while (end < message.size() && wxIsdigit(message[end])) ++end;
    unsigned long line = 0;
    if (end == digits || !message.substr(digits, end - digits).ToULong(&line)) continue;
    if (line == 0 || line > lineNumbers.size()) return message;
    return message.substr(0, digits) + wxString::Format("%zu", lineNumbers[line - 1]) + message.substr(end);
  }
  return message;
}

}  // namespace

zmConfigFile::zmConfigFile(const wxString& path, bool quiet) : m_path(path) {
  std::vector<wxString> warnings;
  // What a save of this file left when it was killed goes at its next use.
  zmRemoveReplaceLeftover(std::string(path.fn_str()));
  std::vector<uint8_t> bytes;
  if (!zmLoadFile(path, bytes)) {
    bytes.clear();
    if (wxFileName::Exists(path)) {
      m_readable = false;
      m_refusal = "it could not be read, so it is not written over";
      warnings.push_back(wxString::Format("Cannot read the INI file \"%s\"; it will not be written", path));
    }
  }
  std::string text(bytes.begin(), bytes.end());
  if (text.compare(0, byteOrderMark.size(), byteOrderMark) == 0) {
    m_byteOrderMark = true;
    text.erase(0, byteOrderMark.size());
  }

  // A file of another kind (a disc image named by mistake) is not read, and
  // not written over: the parser would keep its bytes as odd lines, and the
  // file would no longer be what it was.
  if (text.find('\0') != std::string::npos || !zmLooksLikeIniText(text)) {
    m_readable = false;
    m_refusal = "it is not an INI file, so it is not written over";
    warnings.push_back(wxString::Format("\"%s\" is not an INI file (%s); it is not read and will not be written",
                                        path, text.find('\0') != std::string::npos ? "it holds NUL bytes"
                                                                                   : "it has no [group] line"));
    text.clear();
  }

  const zmIniMerged merged = zmMergeRepeatedGroups(text);
  if (merged.changed) {
    m_merged = true;
    wxString names;
    for (const std::string& name : merged.repeated) names += (names.empty() ? "" : ", ") + wxString::FromUTF8(name);
    warnings.push_back(wxString::Format(
        "%s: %s %s more than once; read as one, a repeated key with its later value, and saved so", path,
        names.empty() ? wxString("a key") : names, merged.repeated.size() == 1 ? "appears" : "appear"));
  }

  // The parser takes a repeated group header or an entry without a name for
  // a programming error and asserts (a message box in the desktop program);
  // for a hand-edited file they are only odd lines, kept as they are.
  ParserLog parserLog;
  wxLog* previousLog = wxLog::SetActiveTarget(&parserLog);
  wxAssertHandler_t previousAssertHandler = wxSetAssertHandler(nullptr);
  {
    wxMemoryInputStream in(merged.text.data(), merged.text.size());
    m_config = std::make_unique<wxFileConfig>(in, IniEncoding());
  }
  wxSetAssertHandler(previousAssertHandler);
  wxLog::SetActiveTarget(previousLog);
  for (wxString message : parserLog.messages) {
    // The parser names the file it was given, here none, and shows the end
    // of a line as a NUL character.
    message.Replace("file '', ", "", false);
    message.Replace("file '': ", "", false);
    message.Replace(wxString(wxUniChar(0)), "end of line");
    warnings.push_back(wxString::Format("%s: %s", path, WithFileLineNumber(message, merged.lineNumbers)));
  }
  if (!quiet)
    for (const wxString& warning : warnings) wxLogWarning("%s", warning);

  m_config->SetExpandEnvVars(true);
  m_onDisc = Serialise();
}

zmConfigFile::~zmConfigFile() { Close(); }

std::vector<uint8_t> zmConfigFile::Serialise() {
  wxMemoryOutputStream out;
  if (m_byteOrderMark) out.Write(byteOrderMark.data(), byteOrderMark.size());
  m_config->Save(out, IniEncoding());
  std::vector<uint8_t> bytes(static_cast<size_t>(out.GetLength()));
  if (!bytes.empty()) out.CopyTo(bytes.data(), bytes.size());
  return bytes;
}

bool zmConfigFile::Flush() {
  if (m_closed) return true;
  if (!m_readable) {
    m_why = m_refusal;
    return false;
  }
  std::vector<uint8_t> bytes = Serialise();
  if (bytes == m_onDisc && !m_merged) return true;
  if (!zmSaveFile(m_path, bytes, m_why)) return false;
  m_onDisc = std::move(bytes);
  m_merged = false;
  return true;
}

bool zmConfigFile::SaveCopy(const wxString& path, std::string& why) {
  return zmSaveFile(path, Serialise(), why);
}

bool zmConfigFile::Close() {
  if (m_closed) return true;
  // Only a change is written here: a file that was only read stays as it is.
  const bool ok = Serialise() == m_onDisc || Flush();
  m_closed = true;
  return ok;
}

std::unique_ptr<zmConfigFile> zmOpenConfigFile(const wxString& path, bool quiet) {
  return std::make_unique<zmConfigFile>(path, quiet);
}

int zmFlushWithRetries(const std::function<bool()>& flush, int attempts, const std::function<void()>& wait) {
  int failures = 0;
  while (failures < attempts && !flush()) {
    if (++failures < attempts) wait();
  }
  return failures;
}
