#pragma once

#include <wx/dialog.h>

#include "orsk/protocol/filetransfer/filelocation.h"

class wxButton;
class wxListBox;
class wxStaticText;

namespace Orsk::FileManager {
class ICommandEx;
}

namespace Orsk::FileManager::Feature {

// Lists the dependencies of one program, one row each, and lets the user pick the one to
// relink. Modal: wxID_OK with a row selected, wxID_CANCEL otherwise.
class CDlgDepSelect : public wxDialog {
public:
    enum EId : int {
        ID_HEADER = wxID_HIGHEST + 1,
        ID_DEPENDENCIES,
    };

    // parent null: the application's top window.
    CDlgDepSelect(wxWindow* parent, ICommandEx& command, const Protocol::FileTransfer::SFileLocation& program);

    // The first selected row; -1 for none.
    int GetSelectedRow() const;
    unsigned GetRowCount() const;

private:
    void OnSelected(wxCommandEvent& event);

    wxStaticText* m_header = nullptr;
    wxListBox* m_list = nullptr;
    wxButton* m_ok = nullptr;
};

} // namespace Orsk::FileManager::Feature
