#pragma once

#include <cstdint>
#include <vector>

#include "orsk/filemanager/view/filelistmodel/sbankspan.h"

namespace Orsk::FileManager::View {

// The bank layout and switches a librarian gives its file list, from the partition's
// description.
struct SFileListSetup {
    std::vector<SBankSpan> banks;  // shown in organize mode, in this order
    bool canDelete = false;        // the Delete entry and keys
    bool canRename = false;        // the Rename entry
    bool canDownload = false;
    bool hasDates = false;         // the Date column can be shown
    bool canDuplicateOnDrop = false; // a copy-drag within the page duplicates
    bool hideSize = false;
    bool hideBank = false;         // the partition addresses files by id, not by bank
    int32_t descriptionValue = 0;
};

} // namespace Orsk::FileManager::View
