#include "orsk/widget/filedialog.h"

namespace Orsk::Widget {

CFileDialog::CFileDialog(wxWindow* parent, const wxString& message, const wxString& defaultDir,
                         const wxString& defaultFile, const SFileFilter& filter, long style, const wxPoint& position)
    : wxFileDialog(parent, message, defaultDir, defaultFile, filter.GetWildcard(), style, position, wxDefaultSize,
                   "filedlg"),
      m_filter(filter),
      m_saveMode((style & wxFD_SAVE) != 0)
{
}

int CFileDialog::ShowModal() { return wxFileDialog::ShowModal(); }

wxString CFileDialog::GetPath() const
{
    if (HasFdFlag(wxFD_MULTIPLE))
        return wxString();
    const wxString path = wxFileDialog::GetPath();
    return m_saveMode ? m_filter.CompletePath(path) : path;
}

} // namespace Orsk::Widget
