/*
 * Runs each choice as a modal dialog on the stack and turns its answer into a bool, writing the
 * output value only on acceptance. m_open points at the dialog while ShowModal runs, which lets
 * CancelChoice, called from inside the modal loop, end it as if the user had cancelled.
 */
#include "orsk/filemanager/feature/dialogs/replace/replacedialogs.h"

#include "orsk/filemanager/feature/dialogs/replace/dlgdepselect.h"
#include "orsk/filemanager/feature/dialogs/replace/dlgreplace.h"

namespace Orsk::FileManager::Feature {

bool CReplaceDialogs::ChooseReplacement(ICommandEx& command, const SRequest& request, SSelection& selection)
{
    CDlgReplace dialog(m_parent, command, m_prompt, m_creator, request);
    m_open = &dialog;
    const int answer = dialog.ShowModal();
    // Cleared before the dialog is destroyed, so CancelChoice never reaches a dead window.
    m_open = nullptr;
    if (answer != wxID_OK)
        return false;
    selection = dialog.GetSelection();
    return true;
}

bool CReplaceDialogs::ChooseDependency(ICommandEx& command, const Protocol::FileTransfer::SFileLocation& program,
                                       unsigned& row)
{
    CDlgDepSelect dialog(m_parent, command, program);
    m_open = &dialog;
    const int answer = dialog.ShowModal();
    m_open = nullptr;
    // OK without a selected row counts as cancelled, which also keeps a negative index out of the
    // unsigned cast.
    if (answer != wxID_OK || dialog.GetSelectedRow() < 0)
        return false;
    row = static_cast<unsigned>(dialog.GetSelectedRow());
    return true;
}

void CReplaceDialogs::CancelChoice()
{
    if (auto* dialog = dynamic_cast<wxDialog*>(m_open); dialog != nullptr && dialog->IsModal())
        dialog->EndModal(wxID_CANCEL);
}

} // namespace Orsk::FileManager::Feature
