#pragma once

#include <wx/dialog.h>

#include "orsk/filemanager/feature/backup/backupcontents.h"

class wxButton;
class wxStaticLine;
class wxStaticText;

namespace Orsk::FileManager::Feature {

class CTreeCtrlBackup;

// Asks whether the instrument's contents may be replaced by a backup archive's, and on
// request shows what the archive holds as a tree of partitions, banks and files. Modal:
// wxID_OK for "Restore", wxID_CANCEL for "Cancel" or the close box.
class CDlgBackupContents : public wxDialog {
public:
    enum EId : int {
        ID_DETAILS = wxID_HIGHEST + 1,
        ID_EXPAND,
        ID_TREE,
    };

    // parent null: the application's top window.
    CDlgBackupContents(wxWindow* parent, const wxString& archivePath, const CBackupContents& contents);

    bool AreDetailsShown() const { return m_detailsShown; }
    bool IsExpanded() const { return m_expanded; }
    CTreeCtrlBackup* GetTree() const { return m_tree; }

private:
    void Fill(const CBackupContents& contents);
    void OnDetails(wxCommandEvent& event);
    void OnExpand(wxCommandEvent& event);

    CTreeCtrlBackup* m_tree = nullptr;
    wxButton* m_details = nullptr;
    wxButton* m_expand = nullptr;
    wxStaticLine* m_line = nullptr;
    wxStaticText* m_treeTitle = nullptr;
    bool m_detailsShown = false;
    bool m_expanded = false;
};

} // namespace Orsk::FileManager::Feature
