#pragma once

#include <wx/string.h>

#include "orsk/filemanager/localfileptr.h"
#include "tests/support/scratchfolder.h"

namespace Sorvel::Test {

// A real sample in the format that models before the newest read, in the scratch folder.
Orsk::FileManager::CLocalFilePtr WriteOlderSample(const CScratchFolder& folder, const wxString& name);

} // namespace Sorvel::Test

namespace Sorvel::Test {

// A program of the model before the newest stage piano; corrupted: its checksum is wrong.
wxString WriteOlderProgram(const CScratchFolder& folder, const wxString& name, bool corrupted);

} // namespace Sorvel::Test
