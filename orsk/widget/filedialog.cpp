#include "orsk/widget/filedialog.h"

#include <wx/filename.h>
#include <wx/msgdlg.h>

namespace Orsk::Widget {

CFileDialog::CFileDialog(wxWindow* parent, const wxString& message, const wxString& defaultDir,
                         const wxString& defaultFile, const SFileFilter& filter, long style, const wxPoint& position)
    : wxFileDialog(parent, message, defaultDir, defaultFile, filter.GetWildcard(), style,
                   position, wxDefaultSize, "filedlg"),
      m_filter(filter),
      m_saveMode((style & wxFD_SAVE) != 0),
      // The toolkit asks before replacing the file whose name was typed; the dialog itself
      // asks for the name it completed. A caller that offers its own choice for an existing
      // file (the backup offers to update it) asks neither.
      m_confirmOverwrite((style & wxFD_OVERWRITE_PROMPT) != 0)
{
}

int CFileDialog::ShowModal()
{
    for (;;) {
        const int result = wxFileDialog::ShowModal();
        if (result != wxID_OK || !m_saveMode || !m_confirmOverwrite)
            return result;
        const wxString typed = wxFileDialog::GetPath();
        const wxString completed = GetPath();
        if (completed == typed || !wxFileName::Exists(completed))
            return result;
        const wxString question = wxString::Format("The file %s already exists.\nDo you want to replace it?",
                                                   wxFileName(completed).GetFullName());
        if (wxMessageBox(question, GetMessage(), wxYES_NO | wxNO_DEFAULT | wxICON_WARNING, GetParent()) == wxYES)
            return result;
        // Not replaced: the user chooses again.
        SetPath(completed);
    }
}

wxString CFileDialog::GetPath() const
{
    if (HasFdFlag(wxFD_MULTIPLE))
        return wxString();
    const wxString path = wxFileDialog::GetPath();
    return m_saveMode ? m_filter.CompletePath(path) : path;
}

} // namespace Orsk::Widget
