#pragma once

#include <wx/testing.h>
#include <wx/textctrl.h>

#include "orsk/filemanager/view/renamedialog/dlgrename.h"

namespace Sorvel::Test {

// A rename dialog in which the user types a name and presses OK.
class CExpectRename : public wxExpectModalBase<Orsk::FileManager::View::CDlgRename, CExpectRename> {
public:
    explicit CExpectRename(const wxString& name) : m_name(name) {}

protected:
    int OnInvoked(Orsk::FileManager::View::CDlgRename* dialog) const override
    {
        dialog->GetNameField()->SetValue(m_name);
        return wxID_OK;
    }

private:
    wxString m_name;
};

} // namespace Sorvel::Test
