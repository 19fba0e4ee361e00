#pragma once

#include <gtest/gtest.h>
#include <wx/listbox.h>
#include <wx/testing.h>

#include "orsk/filemanager/feature/dialogs/replace/dlgdepselect.h"
#include "orsk/filemanager/feature/dialogs/replace/dlgreplace.h"
#include "tests/support/windowtest.h"

// The replace feature's dialogs answered as a user does.
namespace Sorvel::Test {

// The replace dialog: the row naming the file is chosen as a user clicks it, then the action
// button; a picture is taken of it.
class CExpectReplace : public wxExpectModalBase<Orsk::FileManager::Feature::CDlgReplace, CExpectReplace> {
public:
    CExpectReplace(const wxString& file, const char* screenshot) : m_file(file), m_screenshot(screenshot) {}

protected:
    int OnInvoked(Orsk::FileManager::Feature::CDlgReplace* dialog) const override
    {
        auto* files = dynamic_cast<wxListBox*>(dialog->FindWindow(Orsk::FileManager::Feature::CDlgReplace::ID_FILES));
        EXPECT_NE(files, nullptr);
        if (!files)
            return wxID_CANCEL;
        int row = wxNOT_FOUND;
        for (unsigned i = 0; i < files->GetCount(); ++i)
            if (files->GetString(i).Contains(m_file))
                row = static_cast<int>(i);
        EXPECT_NE(row, wxNOT_FOUND) << m_file << " is not offered";
        if (row == wxNOT_FOUND)
            return wxID_CANCEL;
        files->SetSelection(row);
        wxCommandEvent selected(wxEVT_LISTBOX, Orsk::FileManager::Feature::CDlgReplace::ID_FILES);
        selected.SetEventObject(files);
        selected.SetInt(row);
        dialog->GetEventHandler()->ProcessEvent(selected);
        EXPECT_FALSE(Sorvel::Test::SaveScreenshot(dialog, m_screenshot).empty());
        dialog->Hide();
        return wxID_OK;
    }

private:
    wxString m_file;
    const char* m_screenshot;
};

// The question which of a program's dependencies is relinked, answered with a row.
class CExpectDependency : public wxExpectModalBase<Orsk::FileManager::Feature::CDlgDepSelect, CExpectDependency> {
public:
    explicit CExpectDependency(int row) : m_row(row) {}

protected:
    int OnInvoked(Orsk::FileManager::Feature::CDlgDepSelect* dialog) const override
    {
        auto* rows = dynamic_cast<wxListBox*>(
            dialog->FindWindow(Orsk::FileManager::Feature::CDlgDepSelect::ID_DEPENDENCIES));
        EXPECT_NE(rows, nullptr);
        if (!rows || static_cast<unsigned>(m_row) >= rows->GetCount())
            return wxID_CANCEL;
        rows->SetSelection(m_row);
        EXPECT_FALSE(Sorvel::Test::SaveScreenshot(dialog, "relink-dependency-dialog").empty());
        dialog->Hide();
        return wxID_OK;
    }

private:
    int m_row;
};

} // namespace Sorvel::Test
