#pragma once

#include <gtest/gtest.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/testing.h>

#include "tests/support/eventpump.h"

// The toolkit's file and folder choosers answered with a path, inside wxTEST_DIALOG.
//
// The toolkit's own choosers on this platform do not answer a path simply because one was
// set: the file chooser reads it back from its window, which knows it only once it has
// loaded the folder (later, on the event loop), and the folder chooser keeps the path only
// when the user accepts. wxExpectModal<wxFileDialog>(path) therefore leaves the code under
// test with an empty path, which it takes as a cancel, and nothing is written. These
// expectations wait until the chooser answers the path.
namespace Sorvel::Test {

// A file chooser answered with OK and the path; its title, when given, is checked.
class CExpectFile : public wxExpectModalBase<wxFileDialog, CExpectFile> {
public:
    explicit CExpectFile(const wxString& path, const wxString& title = wxString()) : m_path(path), m_title(title) {}

protected:
    int OnInvoked(wxFileDialog* dialog) const override
    {
        if (!m_title.empty()) {
            EXPECT_EQ(dialog->GetMessage(), m_title);
        }
        dialog->SetPath(m_path);
        EXPECT_TRUE(PumpUntil([&] { return Took(*dialog); })) << "the chooser never took " << m_path;
        return wxID_OK;
    }

private:
    // Whether the chooser answers a path; one that chooses several answers them as a list.
    static bool Took(wxFileDialog& dialog)
    {
        if (!dialog.HasFlag(wxFD_MULTIPLE))
            return !dialog.GetPath().empty();
        wxArrayString paths;
        dialog.GetPaths(paths);
        return !paths.empty();
    }

    wxString m_path;
    wxString m_title;
};

// A folder chooser answered with OK and the folder; its message is checked.
class CExpectFolder : public wxExpectModalBase<wxDirDialog, CExpectFolder> {
public:
    CExpectFolder(const wxString& message, const wxString& folder) : m_message(message), m_folder(folder) {}

protected:
    int OnInvoked(wxDirDialog* dialog) const override
    {
        EXPECT_EQ(dialog->GetMessage(), m_message);
        // The path the chooser answers is the one its base keeps.
        dialog->wxDirDialogBase::SetPath(m_folder);
        return wxID_OK;
    }

private:
    wxString m_message;
    wxString m_folder;
};

} // namespace Sorvel::Test
