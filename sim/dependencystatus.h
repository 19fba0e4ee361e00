#pragma once

#include <vector>

#include "tavik/protocol/filetransfer/depspec.h"

namespace Sim {

class CInstrumentContent;

// A file's dependency list as the instrument reports it: the stored entries, with the status
// of each entry that names a file (present or missing) following what the instrument holds
// now. A by-name entry is present while its partition holds a file of that exact name, a
// by-location entry while a file starts at its place. An entry by name carries the id of
// its sound (the hash of its name) as well as the name. Empty slots, error statuses and
// entries naming no partition of the instrument are reported as they were stored.
std::vector<Tavik::Protocol::FileTransfer::SDepSpec>
ReportedDependencies(const CInstrumentContent& content,
                     const std::vector<Tavik::Protocol::FileTransfer::SDepSpec>& stored);

} // namespace Sim
