/*
 * Joins the bank page and the auto delete page into one modal wizard. Both pages work on the
 * restorer's suggested files: while that list is empty the wizard has a single page, otherwise
 * Next leads to the second. The pages report back through callbacks, which store their verdicts
 * and end in UpdateButtons, where the visible page, the labels and the enabled buttons are worked
 * out afresh. Callbacks also arrive during construction, before the controls exist, and m_built
 * holds those off.
 */
#include "orsk/filemanager/feature/bundledialog/dlgbundledownload.h"

#include <wx/button.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>

#include "orsk/application/dpiscale.h"
#include "orsk/filemanager/feature/bundledialog/bankselectionpage.h"
#include "orsk/filemanager/feature/bundledialog/fit/bundlecontents.h"
#include "orsk/filemanager/util/autodelete/autodeletepage.h"
#include "orsk/filemanager/util/soundtransfer/autodeletereport.h"
#include "orsk/filemanager/util/soundtransfer/autodeletetexts.h"
#include "orsk/filemanager/util/soundtransfer/restore.h"
#include "orsk/filemanager/util/autodelete/unopenedreport.h"

namespace Orsk::FileManager::Feature::BundleDialog {

CDlgBundleDownload::CDlgBundleDownload(wxWindow* parent, const CBankFitCheck::SSetup& setup,
                                       const wxString& bundleFileName, const wxString& dependencyNouns,
                                       bool replaceByDefault, Prompt::ILauncher& launcher)
    : wxDialog(parent, wxID_ANY, setup.bundleTitle + " Download", wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER, "dialog"),
      m_setup(setup), m_launcher(launcher)
{
    const int border = DpiScale(10);
    const wxSize pageSize = DpiScaleSize(500, 330);
    // The wizard starts from nothing: suggestions of an earlier run do not count.
    m_setup.restore->ResetSuggestions();
    // The setup's own path wins; the parameter only fills an empty one.
    if (m_setup.bundleFile.empty())
        m_setup.bundleFile = bundleFileName;
    SetEscapeId(ID_CANCEL_BUTTON);
    SetAffirmativeId(ID_AFFIRMATIVE);

    // The bank page gets title-cased texts in a copy, while m_setup keeps the original wording for
    // the second page and the lists.
    CBankFitCheck::SSetup titled = m_setup;
    titled.bundleTitle = Util::MakeTitleCase(m_setup.bundleTitle);
    titled.itemTitle = Util::MakeTitleCase(m_setup.itemNoun);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // The page's constructor runs a check and calls back into this dialog while m_bankPage,
    // m_spacePage and the buttons are still unset.
    m_bankPage = new CBankSelectionPage(this, this, titled, bundleFileName, replaceByDefault, border, pageSize);
    sizer->Add(m_bankPage, 1, wxEXPAND);
    m_spacePage = new Util::CAutoDeletePage(Util::CAutoDeleteTexts::FORM_WIZARD, this, this, *m_setup.command,
                                            m_setup.restore->GetSuggestedFiles(), m_setup.itemNoun, dependencyNouns);
    sizer->Add(m_spacePage, 1, wxEXPAND);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->SetMinSize(DpiScaleSize(500, 20));
    m_list = new wxButton(this, ID_LIST_BUTTON, "Show Auto Delete List...");
    buttons->Add(m_list, 0, wxALL, border);
    buttons->AddStretchSpacer();
    m_previous = new wxButton(this, ID_PREVIOUS_BUTTON, "Previous");
    m_previous->Disable();
    buttons->Add(m_previous, 0, wxALL, border);
    m_next = new wxButton(this, ID_NEXT_BUTTON, "Next");
    buttons->Add(m_next, 0, wxALL, border);
    buttons->Add(new wxButton(this, ID_CANCEL_BUTTON, "Cancel"), 0, wxALL, border);
    sizer->Add(buttons, 0, wxEXPAND);
    CentreOnParent(wxBOTH);
    SetSizerAndFit(sizer);

    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnList(); }, ID_LIST_BUTTON);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnNext(); }, ID_NEXT_BUTTON);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnPrevious(); }, ID_PREVIOUS_BUTTON);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_CANCEL); }, ID_CANCEL_BUTTON);
    // The close box counts as Cancel. A modal dialog must leave through EndModal, so that
    // ShowModal returns to its caller.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) {
        if (IsModal())
            EndModal(wxID_CANCEL);
        else
            Destroy();
    });

    // From here on callbacks are heard. The first page's verdict was ignored when it came, so it
    // is fetched from the page, and the second page is calculated once before the buttons are set.
    m_built = true;
    m_pageOneValid = m_bankPage->GetLastResult().Ok();
    m_spacePage->Recalculate();
    UpdateButtons();
    Raise();
}

// A bundle error during construction came too early for EndModal, so it is turned into the result
// here and the window is never shown.
int CDlgBundleDownload::ShowModal()
{
    if (m_aborted)
        return wxID_ABORT;
    return wxDialog::ShowModal();
}

bool CDlgBundleDownload::IsReplaceMode() const
{
    return m_bankPage->IsReplaceMode();
}

int CDlgBundleDownload::GetSelectedBank() const
{
    return m_bankPage->GetSelectedBank();
}

// The option lies on the second page, so it counts only while that page is part of the wizard.
bool CDlgBundleDownload::IsDownloadOnly() const
{
    return HasSecondPage() && m_spacePage->IsDownloadOnly();
}

// Asked afresh each time, because the suggested files can change with the bank or mode.
bool CDlgBundleDownload::HasSecondPage() const
{
    return m_setup.restore->GetSuggestedFiles().GetCount() != 0;
}

// The message appears either way. Without a modal loop there is nothing to end, so the abort is
// remembered for ShowModal.
void CDlgBundleDownload::OnBundleError(const wxString& message)
{
    wxMessageBox(message, "Bundle Error", wxOK | wxICON_ERROR, nullptr);
    if (IsModal())
        EndModal(wxID_ABORT);
    else
        m_aborted = true;
}

void CDlgBundleDownload::OnFitChecked(bool fits)
{
    if (!m_built)
        return;
    m_pageOneValid = fits;
    UpdateButtons();
}

void CDlgBundleDownload::OnSelectionChanged()
{
    if (m_built)
        m_spacePage->Recalculate();
}

void CDlgBundleDownload::OnSpaceChecked(bool enough)
{
    if (!m_built)
        return;
    m_pageTwoFits = enough;
    UpdateButtons();
}

void CDlgBundleDownload::OnOptionChanged()
{
    if (m_built)
        UpdateButtons();
}

// With a single page, or on the second (m_page 1), the button reads "Download" and accepts the
// wizard; otherwise it only turns the page.
void CDlgBundleDownload::OnNext()
{
    if (!HasSecondPage() || m_page == 1) {
        EndModal(wxID_OK);
        return;
    }
    m_page = 1;
    UpdateButtons();
}

void CDlgBundleDownload::OnPrevious()
{
    if (HasSecondPage() && m_page == 1)
        m_page = 0;
    UpdateButtons();
}

// The choice by page must match the label that UpdateButtons gives this button.
void CDlgBundleDownload::OnList()
{
    if (m_page == 0)
        Util::TellUnopenedReport(this, ShowBundleContents(m_setup, m_launcher));
    else
        Util::TellUnopenedReport(
            this, Util::ShowAutoDeleteList(*m_setup.command, m_setup.restore->GetSuggestedFiles(), m_launcher));
}

// Holds the rules for both pages in one place, so it can be called after any change. m_next is
// created after m_list and m_previous, so checking it covers those two as well.
void CDlgBundleDownload::UpdateButtons()
{
    if (m_bankPage == nullptr || m_spacePage == nullptr || m_next == nullptr)
        return;
    Freeze();
    // Changes of bank or mode can only be made on page 1, so a list that empties while page
    // 2 is shown cannot happen; going back keeps the wizard consistent all the same.
    if (!HasSecondPage())
        m_page = 0;
    if (m_page == 0) {
        m_next->Enable(m_pageOneValid);
        m_list->SetLabel("Show Bundle Contents...");
        m_list->Enable();
    } else {
        const bool downloadOnly = IsDownloadOnly();
        // Download needs enough space or the choice to keep every sound. With too little space and
        // that choice made, Download is enabled but the list button is not, as nothing is to be
        // deleted then.
        m_next->Enable(m_pageTwoFits || downloadOnly);
        m_list->Enable(m_pageTwoFits && !downloadOnly);
        m_list->SetLabel("Show Auto Delete List...");
    }
    if (HasSecondPage()) {
        m_previous->Show();
        m_previous->Enable(m_page == 1);
        m_next->SetLabel(m_page == 0 ? "Next" : "Download");
        m_bankPage->Show(m_page == 0);
        m_spacePage->Show(m_page == 1);
    } else {
        m_bankPage->Show();
        m_spacePage->Hide();
        m_next->SetLabel("Download");
        m_previous->Hide();
    }
    Layout();
    // The shown page and its texts may need another size, so the window's minimum is renewed
    // before it is fitted.
    GetSizer()->SetSizeHints(this);
    Fit();
    Refresh();
    Thaw();
    Update();
}

} // namespace Orsk::FileManager::Feature::BundleDialog
