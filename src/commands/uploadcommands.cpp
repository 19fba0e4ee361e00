/*
 * Turns the upload menu items, toolbar buttons and a list's own event into upload calls on the
 * session. The two commands with a dialog share AskUploadSource, which copies the user's answer
 * into an SChoice; the handler then goes one way for a selection and another for a whole bank. The
 * live partition is looked up by index again after the dialog, and a connection guard taken before
 * each modal wait decides whether the answer still fits the instrument. The list's event skips the
 * dialog and sends the page's selection at once.
 */
#include "src/commands/uploadcommands.h"

#include "orsk/filemanager/icommandex.h"
#include "orsk/filemanager/partition.h"
#include "orsk/filemanager/view/fileview/filelistevents.h"
#include "orsk/prompt/iprompt.h"
#include "orsk/prompt/sfilechoice.h"
#include "orsk/product/currentproduct.h"
#include "orsk/product/productbase.h"
#include "orsk/product/spartition.h"
#include "orsk/upload/bankfiles.h"
#include "orsk/upload/dialog/dialogupload.h"
#include "src/instrumentsession.h"
#include "src/ipartitionpage.h"

using Orsk::FileManager::ICommand;
using Orsk::Upload::CDialogUpload;

namespace {

const char* const kChangedWhileChosen = "The instrument changed while the upload was chosen, so nothing was uploaded.";

} // namespace

// Each command's menu item and button share one handler. BindMenu and BindTool also record the
// ids, which is how OwnRows later finds this command's rows of the enable table.
CUploadCommands::CUploadCommands(ICommandHost& host, int soundUploadTool, int bundleUploadTool) : CWindowCommand(host)
{
    BindMenu("ID_MENUITEM_SOUND_UPLOAD", &CUploadCommands::OnSoundUpload);
    BindTool(soundUploadTool, &CUploadCommands::OnSoundUpload);
    BindMenu("ID_MENUITEM_BUNDLE_UPLOAD", &CUploadCommands::OnBundleUpload);
    BindTool(bundleUploadTool, &CUploadCommands::OnBundleUpload);
    BindPageEvent(Orsk::FileManager::View::EVT_FILE_LIST_UPLOAD_TO_BUNDLE, &CUploadCommands::OnListUploadToBundle);
}

// Null without a session or without its command object, so callers test the result before use. The
// pointer is meant for immediate use; code that waits for the user keeps the index and calls this
// again.
const Orsk::FileManager::CPartition* CUploadCommands::FindLivePartition(int partition) const
{
    IInstrumentSession* session = Host().GetSession();
    Orsk::FileManager::ICommandEx* command = session ? session->GetCommand() : nullptr;
    return command ? std::as_const(*command).GetPartition(partition) : nullptr;
}

// The result is written only after the last test, so on false the caller's SChoice keeps its
// defaults. True also means that the session was there and ready a moment ago, which the callers
// rely on when they dereference it.
bool CUploadCommands::AskUploadSource(Orsk::Upload::EUploadMode mode, SChoice& result) const
{
    IPartitionPage* page = Host().GetCurrentPage();
    const Orsk::Product::CProductBase* product = Orsk::Product::GetProduct();
    IInstrumentSession* session = Host().GetSession();
    if (!session || !session->IsReady() || !page || !product)
        return false;
    // Kept as a number, because the page may be gone once the dialog closes.
    const int partition = page->GetPartitionIndex();
    const Orsk::FileManager::CPartition* live = FindLivePartition(partition);
    if (!live)
        return false;
    const Orsk::Product::SPartition& model = product->GetPartitionByIndex(static_cast<unsigned>(partition));
    const bool bundle = mode == Orsk::Upload::UPLOAD_TO_BUNDLE;
    // The commands are off there; a key or a late event must not open a bundle upload
    // without a bundle name or kind.
    if (bundle && !model.HasBundle())
        return false;
    // For a bundle the stem is the bundle's name, for files the noun of a single item.
    const wxString titleStem = bundle ? model.GetShownBundleName() : model.GetItemNoun();
    CDialogUpload dialog(&Host().GetCommandWindow(), mode, partition, model.GetItemNoun(), model.GetNouns().ShownPlural(),
                         titleStem, product->HasSoundPartitions());
    dialog.Setup(*live, page->GetSelection(), page->GetCurrentBank());
    // Must be taken before ShowModal: a guard made afterwards would compare the new connection
    // with itself and accept any change.
    const Orsk::Prompt::CSameConnection connection = SameConnection();
    if (dialog.ShowModal() != CDialogUpload::ANSWER_UPLOAD)
        return false;
    // The selection and the bank are places of the instrument the dialog opened for.
    if (!connection.Holds(Host().GetPrompt(), kChangedWhileChosen, dialog.GetTitle()))
        return false;
    // Read again rather than reused from above the dialog. The same connection alone is not
    // enough: the session must still be ready and the partition still be found.
    session = Host().GetSession();
    if (!session->IsReady() || !FindLivePartition(partition))
        return false;
    result.partition = partition;
    result.bankSource = dialog.IsBankSource();
    result.bank = dialog.GetSelectedBank();
    result.selection = dialog.GetSelection();
    result.titleStem = dialog.GetChoice().GetTitleStem();
    return true;
}

// A selection starts at once through the session's command object. A bank first needs a target
// folder from the prompt, then goes through the session's UploadBank.
void CUploadCommands::OnSoundUpload(wxCommandEvent&)
{
    SChoice choice;
    if (!AskUploadSource(Orsk::Upload::UPLOAD_TO_FILES, choice))
        return;
    // No null test is needed here, as AskUploadSource returned true only after using the session
    // itself.
    IInstrumentSession& session = *Host().GetSession();
    if (!choice.bankSource) {
        // The session asks for the target folder itself.
        if (Orsk::FileManager::ICommandEx* command = session.GetCommand())
            ReportUploadResult(command->Upload(choice.selection, ICommand::BANK_FOLDER_NONE, wxString()));
        return;
    }
    Orsk::Prompt::IPrompt* prompt = Host().GetPrompt();
    Orsk::Prompt::SFolderChoice folder;
    folder.title = "Please select where the bank folder should be created.";
    folder.folder = session.GetWorkingFolder();
    wxString path;
    // The folder prompt is a second modal wait and needs a guard of its own; the one in
    // AskUploadSource covered only the upload dialog.
    const Orsk::Prompt::CSameConnection connection = SameConnection();
    if (!prompt || !prompt->ChooseFolder(folder, path))
        return;
    if (!connection.Holds(prompt, "The instrument changed while the folder was chosen, so nothing was uploaded.",
                          "Upload"))
        return;
    ReportUploadResult(session.UploadBank(choice.partition, choice.bank, path));
}

// Used for sound uploads only. If the command object has gone by now, the status bar shows "Upload
// failed: " with nothing after it.
void CUploadCommands::ReportUploadResult(ICommand::EResult result) const
{
    // Started, or left by the user: the session reports the rest.
    if (result == ICommand::RESULT_SUCCESS || result == ICommand::RESULT_CANCELLED)
        return;
    IInstrumentSession* session = Host().GetSession();
    Orsk::FileManager::ICommandEx* command = session ? session->GetCommand() : nullptr;
    Host().SetStatusText(wxString::Format(
        "Upload failed: %s", command ? command->GetResultText(result) : wxString()));
}

// A selection is sent as it was chosen. For a bank only the index comes from the dialog; its files
// and its label are read from the live partition afterwards.
void CUploadCommands::OnBundleUpload(wxCommandEvent&)
{
    SChoice choice;
    if (!AskUploadSource(Orsk::Upload::UPLOAD_TO_BUNDLE, choice))
        return;
    IInstrumentSession& session = *Host().GetSession();
    if (!choice.bankSource) {
        // Bank -1 says that the files come from no single bank. With a stem of "Performance" the
        // title becomes "Performance Selection".
        session.UploadToBundle(choice.selection, -1, choice.titleStem + " Selection");
        return;
    }
    // The partition as it is now: its files may have changed while the dialog was open.
    const Orsk::FileManager::CPartition* live = FindLivePartition(choice.partition);
    // The index is used on the banks array below, so it must be checked against the partition as
    // it is now. With four real banks 0 to 3 pass, while -1 and 4 end the command without a
    // message.
    if (!live || choice.bank < 0 || static_cast<size_t>(choice.bank) >= live->GetInfo().RealBankCount())
        return;
    std::vector<Orsk::Protocol::FileTransfer::SFileLocation> locations;
    Orsk::Upload::CollectBankFiles(*live, choice.bank, locations);
    const wxString label = live->GetInfo().banks[choice.bank].GetLabel();
    session.UploadToBundle(locations, choice.bank, label);
}

// Nothing modal happens between reading the selection and sending it, so no connection guard is
// needed. The event itself is not read: the files are those selected on the current page, and an
// empty selection does nothing.
void CUploadCommands::OnListUploadToBundle(wxCommandEvent&)
{
    IPartitionPage* page = Host().GetCurrentPage();
    const Orsk::Product::CProductBase* product = Orsk::Product::GetProduct();
    IInstrumentSession* session = Host().GetSession();
    if (!session || !page || !product)
        return;
    const auto selection = page->GetSelection();
    if (selection.empty())
        return;
    const Orsk::Product::SPartition& model =
        product->GetPartitionByIndex(static_cast<unsigned>(page->GetPartitionIndex()));
    // The title below is built from the bundle's name, so a partition without a bundle stops here.
    if (!model.HasBundle())
        return;
    session->UploadToBundle(selection, -1, model.GetShownBundleName() + " Selection");
}
