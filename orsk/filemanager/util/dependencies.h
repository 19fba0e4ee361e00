#pragma once

#include <vector>

#include "orsk/protocol/filetransfer/file.h"

namespace Orsk::FileManager {
class ICommandEx;
}

// The dependencies of instrument files: which of the files a program plays are on the
// instrument. GUI thread only.
namespace Orsk::FileManager::Util {

// The answers of SplitDependencies.
enum ESplitResult : int {
    SPLIT_DONE = 0,
    SPLIT_NOT_FETCHED = 1,     // the file's dependency list has not been read yet
    SPLIT_BAD_PARTITION = 3,   // an entry names a partition the instrument does not have
};

// Appends copies of the file's dependency entries to resolved (on the instrument, or an
// empty entry) and missing (not found in the live partition they name). A by-name entry is
// looked up by its exact name, a by-location entry at its place. At the first entry naming
// a partition beyond the live ones the walk stops; what was copied stays.
int SplitDependencies(ICommandEx& command, const Protocol::FileTransfer::CFile& file,
                      std::vector<Protocol::FileTransfer::SDepSpec>& resolved,
                      std::vector<Protocol::FileTransfer::SDepSpec>& missing);

} // namespace Orsk::FileManager::Util
