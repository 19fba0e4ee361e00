#pragma once

#include <cstddef>
#include <vector>

#include <wx/string.h>

#include "orsk/protocol/filetransfer/file.h"

namespace Orsk::FileManager {
class ICommandEx;
}

// Changes to a program's dependency list before it is sent back to the instrument: a sound
// replaced by another everywhere it is named, or one row pointed at another file. Only the
// entries a change is about are touched, so a list written back never loses what the
// instrument had in its other slots. GUI thread only.
namespace Orsk::FileManager::Util {

// The name as a dependency entry holds it: the instrument's 8-bit text, at most 127 bytes
// and the terminator, cut on whole characters.
void SetDependencyName(Protocol::FileTransfer::SDepSpec& entry, const wxString& name);

// Every by-name entry that names oldName (exactly) names newName in partition instead; its
// status, bank and location stay. How many entries changed.
size_t RenameInDependencies(std::vector<Protocol::FileTransfer::SDepSpec>& entries, const wxString& oldName,
                            int partition, const wxString& newName);

// Every by-location entry that names the place from (partition, bank and location) names the
// place to instead; name and status stay. How many entries changed.
size_t MoveInDependencies(std::vector<Protocol::FileTransfer::SDepSpec>& entries,
                          const Protocol::FileTransfer::SFileLocation& from,
                          const Protocol::FileTransfer::SFileLocation& to);

// Points entry row at the file: by location for an entry that names a place, else by name;
// the entry is then present. Every other by-name entry whose file is no longer found by name
// in its partition is marked missing; empty slots, entries by location and entries of no
// partition stay as they were. False, and nothing changed, when row is beyond the list.
bool RelinkDependency(const ICommandEx& command, std::vector<Protocol::FileTransfer::SDepSpec>& entries,
                      size_t row, const Protocol::FileTransfer::CFile& file);

} // namespace Orsk::FileManager::Util
