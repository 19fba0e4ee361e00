// The main window's commands that upload files from the instrument: single files or a bank
// to files on the computer, a selection or a bank to a bundle. They collect the choice in the
// upload dialog and hand the work to the session. Nothing of the page or the live partition
// is kept across a modal dialog: the instrument may go, and the pages with it, while one is
// open.
#include "orsk/filemanager/icommandex.h"
#include "orsk/filemanager/partition.h"
#include "orsk/prompt/sfilechoice.h"
#include "orsk/promptbox/wxprompt.h"
#include "orsk/product/currentproduct.h"
#include "orsk/product/productbase.h"
#include "orsk/product/spartition.h"
#include "orsk/upload/bankfiles.h"
#include "orsk/uploaddialog/dialogupload.h"
#include "src/frmmain.h"
#include "src/ipartitionpage.h"

using Orsk::Upload::CDialogUpload;

// The dialog's answer: what the command needs after it, so that nothing of the dialog's
// setting-up outlives it.
struct CFrmMain::SUploadChoiceResult {
    int partition = -1;
    bool bankSource = false;
    int bank = -1;
    std::vector<Orsk::Protocol::FileTransfer::SFileLocation> selection;
    wxString titleStem;
};

const Orsk::FileManager::CPartition* CFrmMain::FindLivePartition(int partition) const
{
    Orsk::FileManager::ICommandEx* command = m_manager ? m_manager->GetCommand() : nullptr;
    return command ? std::as_const(*command).GetPartition(partition) : nullptr;
}

bool CFrmMain::AskUploadSource(Orsk::Upload::EUploadMode mode, SUploadChoiceResult& result)
{
    IPartitionPage* page = GetCurrentPage();
    const Orsk::Product::CProductBase* product = Orsk::Product::GetProduct();
    if (!m_manager || !m_manager->IsReady() || !page || !product)
        return false;
    const int partition = page->GetPartitionIndex();
    const Orsk::FileManager::CPartition* live = FindLivePartition(partition);
    if (!live)
        return false;
    const Orsk::Product::SPartition& model = product->GetPartitionByIndex(static_cast<unsigned>(partition));
    const bool bundle = mode == Orsk::Upload::UPLOAD_TO_BUNDLE;
    const wxString titleStem = bundle ? model.GetBundleName() : model.GetItemNoun();
    CDialogUpload dialog(this, mode, partition, model.GetItemNoun(), model.GetPluralNoun(), titleStem,
                         product->HasSoundPartitions());
    dialog.Setup(*live, page->GetSelection(), page->GetCurrentBank());
    if (dialog.ShowModal() != CDialogUpload::ANSWER_UPLOAD)
        return false;
    // The instrument may have gone while the dialog was open: its partition and pages with it.
    if (!m_manager || !m_manager->IsReady() || !FindLivePartition(partition))
        return false;
    result.partition = partition;
    result.bankSource = dialog.IsBankSource();
    result.bank = dialog.GetSelectedBank();
    result.selection = dialog.GetSelection();
    result.titleStem = dialog.GetChoice().GetTitleStem();
    return true;
}

void CFrmMain::OnSoundUpload(wxCommandEvent&) { UploadSounds(); }

void CFrmMain::UploadSounds()
{
    SUploadChoiceResult choice;
    if (!AskUploadSource(Orsk::Upload::UPLOAD_TO_FILES, choice))
        return;
    if (!choice.bankSource) {
        // The session asks for the target folder itself.
        if (Orsk::FileManager::ICommandEx* command = m_manager->GetCommand())
            ReportUploadResult(command->Upload(choice.selection, 0, wxString()));
        return;
    }
    Orsk::Prompt::SFolderChoice folder;
    folder.title = "Please select where the bank folder should be created.";
    folder.folder = m_manager->GetWorkingFolder();
    wxString path;
    if (!m_libraryPrompt->ChooseFolder(folder, path))
        return;
    ReportUploadResult(
        static_cast<Orsk::FileManager::ICommand::EResult>(m_manager->UploadBank(choice.partition, choice.bank, path)));
}

void CFrmMain::ReportUploadResult(Orsk::FileManager::ICommand::EResult result)
{
    // Started, or left by the user: the session reports the rest.
    if (result == Orsk::FileManager::ICommand::RESULT_SUCCESS || result == Orsk::FileManager::ICommand::RESULT_CANCELLED)
        return;
    Orsk::FileManager::ICommandEx* command = m_manager ? m_manager->GetCommand() : nullptr;
    SetStatusText(wxString::Format("Upload failed: %s", command ? command->GetResultText(result) : wxString()));
}

void CFrmMain::OnBundleUpload(wxCommandEvent&)
{
    SUploadChoiceResult choice;
    if (!AskUploadSource(Orsk::Upload::UPLOAD_TO_BUNDLE, choice))
        return;
    if (!choice.bankSource) {
        m_manager->UploadToBundle(choice.selection, -1, choice.titleStem + " Selection");
        return;
    }
    // The partition as it is now: its files may have changed while the dialog was open.
    const Orsk::FileManager::CPartition* live = FindLivePartition(choice.partition);
    if (!live || choice.bank < 0 || static_cast<size_t>(choice.bank) >= live->GetInfo().RealBankCount())
        return;
    std::vector<Orsk::Protocol::FileTransfer::SFileLocation> locations;
    Orsk::Upload::CollectBankFiles(*live, choice.bank, locations);
    const wxString label = live->GetInfo().banks[choice.bank].GetLabel();
    m_manager->UploadToBundle(locations, choice.bank, label);
}

void CFrmMain::OnListUploadToBundle(wxCommandEvent&)
{
    IPartitionPage* page = GetCurrentPage();
    const Orsk::Product::CProductBase* product = Orsk::Product::GetProduct();
    if (!m_manager || !page || !product)
        return;
    const auto selection = page->GetSelection();
    if (selection.empty())
        return;
    const Orsk::Product::SPartition& model =
        product->GetPartitionByIndex(static_cast<unsigned>(page->GetPartitionIndex()));
    m_manager->UploadToBundle(selection, -1, model.GetBundleName() + " Selection");
}
