#pragma once

#include <cstdint>

namespace Orsk::FileManager::View {

// A bank a file list shows in organize mode, with its number of locations (at most 1024).
struct SBankSpan {
    int32_t bank = 0;
    uint32_t locationCount = 0;
};

} // namespace Orsk::FileManager::View
