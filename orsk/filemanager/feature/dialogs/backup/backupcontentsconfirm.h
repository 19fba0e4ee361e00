#pragma once

#include "orsk/filemanager/feature/backup/ibackupcontents.h"

class wxWindow;

namespace Orsk::FileManager::Feature {

// Confirms a restore with the backup contents dialog.
class CBackupContentsConfirm : public IBackupContents {
public:
    // parent (not owned) null: the application's top window.
    explicit CBackupContentsConfirm(wxWindow* parent = nullptr) : m_parent(parent) {}
    bool ConfirmRestore(const wxString& archivePath, const wxString& folder) override;

private:
    wxWindow* m_parent;
};

} // namespace Orsk::FileManager::Feature
