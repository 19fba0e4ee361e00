/*
 * Runs the bank download dialog modally and hands its choice back in the caller's answer.
 */
#include "orsk/filemanager/feature/dialogs/bankdownload/bankdownloaddialogs.h"

#include "orsk/filemanager/feature/dialogs/bankdownload/dlgbankdownload.h"

namespace Orsk::FileManager::Feature {

bool CBankDownloadDialogs::ChooseBankDownload(ICommandEx& command, const CLocalFileCollection& files,
                                              const SRequest& request, SAnswer& answer)
{
    CDlgBankDownload dialog(m_parent, command, m_prompt, m_creator, files, request);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    // Read while the dialog still exists, as the getters reach into its choice object. After a
    // cancel the answer is left untouched.
    answer.bank = dialog.GetSelectedBank();
    answer.replace = dialog.IsReplace();
    answer.files = dialog.GetFilesToDownload();
    answer.source = dialog.GetChoice().GetFileList().GetSource();
    return true;
}

} // namespace Orsk::FileManager::Feature
