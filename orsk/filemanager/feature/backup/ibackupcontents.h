#pragma once

#include <wx/string.h>

namespace Orsk::FileManager::Feature {

// Shows the user what an unpacked backup archive holds before a restore replaces the
// instrument's contents with it. Modal, GUI thread only.
class IBackupContents {
public:
    // True when the user chose to restore. archivePath: the archive file; folder: where it
    // was unpacked.
    virtual bool ConfirmRestore(const wxString& archivePath, const wxString& folder) = 0;

protected:
    ~IBackupContents() = default;
};

} // namespace Orsk::FileManager::Feature
