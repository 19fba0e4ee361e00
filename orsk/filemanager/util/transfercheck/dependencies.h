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

// Whether the file an entry names is on the instrument: a by-name entry is looked up by its
// exact name in the live partition it names, a by-location entry at its place. Only an entry
// the instrument reported present (status 0) can resolve. found, when given, receives the
// file (null when the lookup found none); it is left alone when the status is not 0.
bool ResolveDependency(const ICommandEx& command, const Protocol::FileTransfer::SDepSpec& entry,
                       const Protocol::FileTransfer::CFile** found = nullptr);

// Appends copies of the file's dependency entries to resolved (on the instrument, or an
// empty entry) and missing (not found in the live partition they name). At the first entry
// naming a partition beyond the live ones the walk stops; what was copied stays.
ESplitResult SplitDependencies(ICommandEx& command, const Protocol::FileTransfer::CFile& file,
                               std::vector<Protocol::FileTransfer::SDepSpec>& resolved,
                               std::vector<Protocol::FileTransfer::SDepSpec>& missing);

} // namespace Orsk::FileManager::Util
