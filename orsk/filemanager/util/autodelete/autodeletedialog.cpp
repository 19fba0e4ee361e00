/*
 * Shows a CAutoDeletePage as a modal question and turns the user's choice into wxID_OK or
 * wxID_CANCEL. The page calls back through IAutoDelete, and both callbacks end in UpdateButtons,
 * which sets the list button's state and refits the dialog. The page reads the dialog's own copy
 * of the list, so the caller's list is needed only during construction. AskRemovalsInDialog packs
 * the whole exchange into a callback for the restore.
 */
#include "orsk/filemanager/util/autodelete/autodeletedialog.h"

#include <wx/button.h>
#include <wx/sizer.h>

#include "orsk/application/dpiscale.h"
#include "orsk/filemanager/util/autodelete/autodeletepage.h"
#include "orsk/filemanager/util/soundtransfer/autodeletereport.h"
#include "orsk/filemanager/util/autodelete/unopenedreport.h"

namespace Orsk::FileManager::Util {

CAutoDeleteDialog::CAutoDeleteDialog(wxWindow* parent, ICommandEx& command, Prompt::ILauncher& launcher,
                                     const CSuggestedFileList& list, const wxString& itemNoun,
                                     const wxString& dependencyNouns)
    : wxDialog(parent, wxID_ANY, wxString::Format("Restore %ss", MakeTitleCase(itemNoun)), wxDefaultPosition,
               wxDefaultSize, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER, "dialog"),
      m_command(command), m_launcher(launcher), m_list(list)
{
    const int border = DpiScale(10);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_page = new CAutoDeletePage(CAutoDeleteTexts::FORM_RESTORE, this, this, command, m_list, itemNoun, dependencyNouns);
    sizer->Add(m_page, 1, wxEXPAND);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->SetMinSize(DpiScaleSize(500, 20));
    buttons->Add(new wxButton(this, ID_LIST_BUTTON, "Show Auto Delete List..."), 0, wxALL, border);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, ID_OK_BUTTON, "Ok"), 0, wxALL, border);
    buttons->Add(new wxButton(this, ID_CANCEL_BUTTON, "Cancel"), 0, wxALL, border);
    sizer->Add(buttons, 0, wxEXPAND);
    SetMinSize(DpiScaleSize(500, 350));
    SetSizerAndFit(sizer);
    CentreOnParent(wxBOTH);
    // Escape acts as a click on this button and so ends in the same wxID_CANCEL handler.
    SetEscapeId(ID_CANCEL_BUTTON);
    SetAffirmativeId(ID_OK_BUTTON);

    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        TellUnopenedReport(this, ShowAutoDeleteList(m_command, m_list, m_launcher));
    }, ID_LIST_BUTTON);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        // The manual option removes nothing, so even Ok answers wxID_CANCEL with it.
        EndModal(m_page->GetOption() == CAutoDeleteTexts::OPTION_MANUAL ? wxID_CANCEL : wxID_OK);
    }, ID_OK_BUTTON);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_CANCEL); }, ID_CANCEL_BUTTON);
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) {
        // EndModal belongs to a modal loop; a dialog shown without one has to destroy itself.
        if (IsModal())
            EndModal(wxID_CANCEL);
        else
            Destroy();
    });

    // Needs m_page to be set, since it calls back into OnSpaceChecked. With an empty list it
    // returns without that call, so UpdateButtons runs here as well.
    m_page->Recalculate();
    UpdateButtons();
}

void CAutoDeleteDialog::OnSpaceChecked(bool enough)
{
    // Kept because a later OnOptionChanged brings no space result of its own.
    m_okAllowed = enough;
    if (wxWindow* ok = FindWindow(ID_OK_BUTTON))
        ok->Enable(enough);
    UpdateButtons();
}

void CAutoDeleteDialog::OnOptionChanged() { UpdateButtons(); }

void CAutoDeleteDialog::UpdateButtons()
{
    // The manual option is preselected, so this button starts out disabled.
    if (wxWindow* list = FindWindow(ID_LIST_BUTTON))
        list->Enable(m_okAllowed && m_page != nullptr && m_page->GetOption() != CAutoDeleteTexts::OPTION_MANUAL);
    Layout();
    GetSizer()->SetSizeHints(this);
    Fit();
    Refresh();
}

CRestore::AskRemovals AskRemovalsInDialog(wxWindow* parent, ICommandEx& command, Prompt::ILauncher& launcher)
{
    // The function returned holds references to command and launcher and the bare parent pointer,
    // so all three must outlive it.
    return [parent, &command, &launcher](const CSuggestedFileList& list, const wxString& itemNoun,
                                         const wxString& dependencyNouns) {
        CAutoDeleteDialog dialog(parent, command, launcher, list, itemNoun, dependencyNouns);
        dialog.Raise();
        return dialog.ShowModal() == wxID_OK;
    };
}

} // namespace Orsk::FileManager::Util
