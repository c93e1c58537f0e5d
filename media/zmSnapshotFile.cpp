// Reading snapshot files with their size limit.
#include "media/zmSnapshotFile.h"

#include "media/zmDiscFile.h"
#include "media/zmFileReplace.h"

bool zmReadSnapshotFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& why) {
  zmRemoveReplaceLeftover(path);
  return zmReadWholeFile(path, zmMaxSnapshotFileSize, "the file is too large to be a snapshot (64 MB or larger)", bytes,
                         why);
}
