#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "orsk/filemanager/endcheck/expectedplay.h"
#include "orsk/filemanager/endcheck/listedfile.h"

namespace Orsk::FileManager::EndCheck {

// One file the instrument must hold at the end, and what each of its entries must find
// (empty: not checked). The file's crc and size are -1 where the run may rewrite its bytes.
struct SExpectedFile {
    SListedFile file;
    std::vector<SExpectedPlay> plays;
    // Equal for a file and the copies the run made of it: the same sound, which the
    // instrument's listing cannot tell where it reports no checksum.
    size_t sound = 0;
    // Whether what the file's entries find is promised at all: false for a file whose entries
    // were not told, and for a program whose run cannot say what it plays.
    bool playsChecked = false;
    // The version the file must reach at least (a conversion), -1 where nothing is promised.
    int32_t versionAtLeast = -1;
};

} // namespace Orsk::FileManager::EndCheck
