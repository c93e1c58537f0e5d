// The runner's outputs checked against the files it reads: an output that
// is one of its inputs (the same file, by device and inode, also through a
// link or another name) would be replaced by what the run writes, so such a
// run is refused before anything runs. A character device such as
// /dev/null is no file to replace, and is never compared. --save-discs is
// no output here: it writes each disc back to its own file on purpose.
#pragma once

#include <string>
#include <vector>

#include "tools/headlessOptions.h"
#include "tools/headlessScript.h"

// A file and what named it ("--mount0", "screenshot (s.txt:3)").
struct HeadlessNamedFile {
  std::string by;
  std::string path;
};

// The files the options read: discs, tape, OS and sideways ROMs, script
// files and the state to load.
std::vector<HeadlessNamedFile> HeadlessInputFiles(const HeadlessOptions& options);
// The files the options write: --png, --vgm, --wav, --dump-ram,
// --text-dump, --save-tape and --save-state.
std::vector<HeadlessNamedFile> HeadlessOutputFiles(const HeadlessOptions& options);
// The files the scripts' screenshot, dump-ram and text-dump commands write.
std::vector<HeadlessNamedFile> HeadlessScriptOutputFiles(const std::vector<HeadlessCommand>& commands);

// The first output that is one of the inputs, as the message that names
// both ("--save-state 'a.ssd' and --mount0 'a.ssd' are one file: ..."); empty
// when there is none.
std::string HeadlessOutputClash(const std::vector<HeadlessNamedFile>& inputs,
                                const std::vector<HeadlessNamedFile>& outputs);
