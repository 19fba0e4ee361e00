#pragma once

#include <vector>

#include "orsk/filemanager/endcheck/expectedplay.h"
#include "orsk/filemanager/endcheck/listedfile.h"

namespace Orsk::FileManager::EndCheck {

// One file the instrument must hold at the end, and what each of its entries must find
// (empty: not checked). The file's crc and size are -1 where the run may rewrite its bytes.
struct SExpectedFile {
    SListedFile file;
    std::vector<SExpectedPlay> plays;
};

} // namespace Orsk::FileManager::EndCheck
