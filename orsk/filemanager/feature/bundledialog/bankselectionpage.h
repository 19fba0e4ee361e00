#pragma once

#include <wx/panel.h>

#include "orsk/filemanager/feature/bundledialog/fit/bankfitcheck.h"

class wxChoice;
class wxRadioButton;
class wxSizer;
class wxStaticBitmap;

namespace Orsk::Widget {
class CStaticText;
}

namespace Orsk::FileManager::Feature::BundleDialog {

class IBankSelection;

// Page 1 of the bundle download wizard: where the bundle comes from, the destination bank,
// add or replace, and whether that fits. Checks on construction and after every change of
// bank or mode, and reports each check to its owner.
class CBankSelectionPage : public wxPanel {
public:
    enum EControl : int {
        ID_BANK = wxID_HIGHEST + 201,
        ID_ADD,
        ID_REPLACE,
        ID_RESULT_TEXT,
        ID_SOURCE_NAME,
        ID_PAGE_COUNT,
    };

    // setup's titles are shown as they are; bundleFileName names the archive.
    CBankSelectionPage(wxWindow* parent, IBankSelection* owner, const CBankFitCheck::SSetup& setup,
                       const wxString& bundleFileName, bool replaceByDefault, int border, const wxSize& pageSize);

    bool IsReplaceMode() const;
    int GetSelectedBank() const;
    // Runs the check and shows it; the owner hears of it.
    void Recheck();
    const SFitResult& GetLastResult() const { return m_last; }

private:
    void Build(const CBankFitCheck::SSetup& setup, const wxString& bundleFileName);
    // The bundle's icon, the title with the page count and the question.
    wxSizer* BuildHeader(const CBankFitCheck::SSetup& setup);
    // Add or Replace, and the result of the check under them.
    wxSizer* BuildModeBox();
    int ResultWidth() const;

    IBankSelection* m_owner;
    CBankFitCheck m_check;
    Util::CRestore* m_restore;
    int m_border;
    wxSize m_size;
    SFitResult m_last;
    wxChoice* m_bank = nullptr;
    wxRadioButton* m_add = nullptr;
    wxRadioButton* m_replace = nullptr;
    wxStaticBitmap* m_resultIcon = nullptr;
    Widget::CStaticText* m_resultText = nullptr;
    Widget::CStaticText* m_pageCount = nullptr;
};

} // namespace Orsk::FileManager::Feature::BundleDialog
