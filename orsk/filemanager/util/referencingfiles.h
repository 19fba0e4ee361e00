#pragma once

#include <vector>

#include "orsk/protocol/filetransfer/file.h"

namespace Orsk::FileManager {
class ICommandEx;
}

namespace Orsk::FileManager::Util {

// The answers of FindReferencingFiles.
enum EReferenceResult : int {
    REFERENCES_FOUND = 0,   // users appended, none perhaps
    REFERENCES_NO_FILE = 3, // no file at the location
};

// Appends the locations of the instrument files whose dependency lists name the file at
// location, by place or by name in its partition, searching every partition whose file list
// has been read.
EReferenceResult FindReferencingFiles(ICommandEx& source, const Protocol::FileTransfer::SFileLocation& location,
                                      std::vector<Protocol::FileTransfer::SFileLocation>& users);

} // namespace Orsk::FileManager::Util
