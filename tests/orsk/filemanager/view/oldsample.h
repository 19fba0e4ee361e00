#pragma once

#include "orsk/filemanager/localfileptr.h"
#include "tests/support/scratchfolder.h"

namespace Sorvel::Test {

// A real sample in the format that models before the newest read, in the scratch folder.
Orsk::FileManager::CLocalFilePtr WriteOlderSample(const CScratchFolder& folder, const wxString& name);

} // namespace Sorvel::Test
