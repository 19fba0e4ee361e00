#pragma once

#include <vector>

#include <wx/string.h>

namespace Orsk::FileManager::Feature {

// What the backup feature is given of the connected instrument when it is made.
struct SBackupSettings {
    struct SPartitionEntry {
        int index;
        // Restored and updated as a whole; otherwise compared file by file.
        bool fullRestore;
    };

    wxString folder;        // the session's working folder when the feature was made
    wxString extension;     // the model's backup extension
    wxString typeName;      // the model's backup type name, for file dialogs
    wxString fileName;      // the default archive name
    std::vector<SPartitionEntry> partitions;  // the backed-up partitions, by index
};

} // namespace Orsk::FileManager::Feature
