// Program start: image handlers, the log, the machine's parts, the main frame.
#include "frontend/zmApp.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <cstdlib>
#include <vector>

#include <wx/image.h>
#include <wx/log.h>

#include "frontend/zmCmdLine.h"
#include "frontend/zmInstanceLink.h"
#include "frontend/zmMainFrame.h"
#include "machine/bbcMachine.h"

wxIMPLEMENT_APP_NO_MAIN(zmApp);

namespace {

// "vorn FILE" alone, as the desktop starts it for a file opened in a file
// manager: the file goes to the Vorn already running on this display, and
// this start ends. With flags, or none running, the program starts itself.
bool HandedToRunningVorn(int argc, char** argv) {
  if (argc != 2 || argv[1][0] == '\0' || argv[1][0] == '-' || argv[1][0] == '@') return false;
  std::string why;
  const std::string socket = zmInstanceSocketPath(why);
  std::error_code ec;
  const std::filesystem::path file = std::filesystem::absolute(argv[1], ec);
  if (socket.empty() || ec || !zmHandToRunningInstance(socket, file.string())) return false;
  std::printf("vorn: \"%s\" is opened in the Vorn already running on this display\n", argv[1]);
  return true;
}

}  // namespace

// A request for the flag list is answered before the toolkit starts, so it
// works without a display, as the command-line tools' --help does.
int main(int argc, char** argv) {
  // A file name that is not valid UTF-8 would be dropped by the toolkit's
  // conversion of the arguments: it goes in as UTF-8 that the file-name
  // conversion turns back into its own bytes.
  zmUseByteExactFileNames();
  std::vector<std::string> utf8(argv, argv + argc);
  for (int i = 1; i < argc; ++i) {
    utf8[size_t(i)] = zmArgumentAsUtf8(argv[i]);
    argv[i] = utf8[size_t(i)].data();
  }
  std::vector<wxString> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(wxString::FromUTF8(argv[i]));
  if (zmWantsHelp(arguments)) {
    std::fputs(zmCmdLineHelpText().utf8_str(), stdout);
    return 0;
  }
  if (HandedToRunningVorn(argc, argv)) return 0;
  return wxEntry(argc, argv);
}

namespace {

// Messages for the user are shown in the GUI; a copy goes to standard error
// so that a program started from a terminal (or one that ends at start-up)
// leaves them readable there too.
class zmLogToStderr : public wxLog {
 protected:
  void DoLogRecord(wxLogLevel level, const wxString& message, const wxLogRecordInfo&) override {
    const char* kind = level <= wxLOG_Error ? "error" : level == wxLOG_Warning ? "warning" : "message";
    wxString text = message;
    while (text.EndsWith("\n")) text.RemoveLast();
    std::fprintf(stderr, "vorn: %s: %s\n", kind, static_cast<const char*>(text.utf8_str()));
    std::fflush(stderr);
  }
};

}  // namespace

// The picture is drawn with cairo alone. Left to itself GDK opens the GL
// driver at start-up to choose a visual, which maps tens of megabytes (a
// whole compiler under software rendering) that nothing here uses.
bool zmApp::Initialize(int& argc, wxChar** argv) {
  setenv("GDK_GL", "disable", 0);
  return wxApp::Initialize(argc, argv);
}

bool zmApp::OnInit() {
  wxInitAllImageHandlers();
  // The GUI target first, so that the chain passes every message on to it.
  wxLog::GetActiveTarget();
  new wxLogChain(new zmLogToStderr);

  wxArrayString arguments;
  for (int i = 1; i < argc; ++i) arguments.Add(argv[i]);

  bbcMachine::Create();
  frame_ = new zmMainFrame(arguments);
  if (!frame_->IsOk()) {
    // The program ends without another idle event: show why now.
    wxLog::FlushActive();
    frame_->Destroy();
    frame_ = nullptr;
    return false;
  }
  frame_->Show();
  frame_->ListenForHandedFiles();
  return true;
}

int zmApp::OnExit() {
  frame_ = nullptr;
  return 0;
}
