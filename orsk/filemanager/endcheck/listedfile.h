#pragma once

#include <cstdint>
#include <vector>

#include <wx/string.h>

#include "orsk/filestream/stypecode.h"
#include "orsk/protocol/filetransfer/filelocation.h"
#include "tavik/protocol/filetransfer/depspec.h"

namespace Orsk::FileManager::EndCheck {

// One file as a listing of the instrument shows it: what tells it from another file, and
// its dependency entries. -1 in a number means "not reported" and is not compared.
struct SListedFile {
    Protocol::FileTransfer::SFileLocation place;
    wxString name;
    FileStream::STypeCode kind;
    int32_t version = -1;
    int32_t crc = -1;
    int32_t size = -1;
    // False for a file the instrument reports broken or not described: no run leaves one.
    bool whole = true;
    // Whether the instrument told the entries; a partition without dependencies tells none.
    bool entriesReported = false;
    std::vector<Tavik::Protocol::FileTransfer::SDepSpec> entries;
};

} // namespace Orsk::FileManager::EndCheck
