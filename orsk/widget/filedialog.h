#pragma once

#include <wx/filedlg.h>

#include "orsk/widget/records/sfilefilter.h"

namespace Orsk::Widget {

// The program's open and save dialog: built from one filter instead of a wildcard, and in
// save mode it completes a name typed without one of the filter's extensions. Created on
// the stack for one question, on the GUI thread.
class CFileDialog : public wxFileDialog {
public:
    CFileDialog(wxWindow* parent, const wxString& message, const wxString& defaultDir, const wxString& defaultFile,
                const SFileFilter& filter, long style, const wxPoint& position = wxDefaultPosition);

    // wxID_OK or wxID_CANCEL; the path is read only after OK. In save mode with
    // wxFD_OVERWRITE_PROMPT an existing file is replaced only when the user agreed, also
    // under the name the dialog completed; otherwise the user chooses again.
    int ShowModal() override;
    // The chosen path, completed in save mode; empty with multiple selection (read the
    // toolkit's paths then).
    wxString GetPath() const override;

private:
    SFileFilter m_filter;
    bool m_saveMode;
    bool m_confirmOverwrite;
};

} // namespace Orsk::Widget
