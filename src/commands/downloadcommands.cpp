/*
 * Starts the downloads into the instrument. A sound download goes either to the library's panel
 * or, with an empty collection, to the session's file commands; a bundle is chosen, converted if
 * needed and handed to the session. The bundle path can be held up by boxes, so after the choice
 * and again after the conversion it checks the connection and looks up the page. A successful bank
 * download and a bundle download both end by giving their files to the library's transfers, if
 * there is a library.
 */
#include "src/commands/downloadcommands.h"

#include "orsk/filemanager/icommandex.h"
#include "orsk/filemanager/localfile.h"
#include "orsk/filemanager/localfilecollection.h"
#include "orsk/soundlibrary/view/libraryview/soundlibrarypanel.h"
#include "orsk/product/currentproduct.h"
#include "orsk/product/productbase.h"
#include "orsk/product/spartition.h"
#include "orsk/prompt/iprompt.h"
#include "orsk/soundlibrary/soundlibrary.h"
#include "orsk/filemanager/util/soundtransfer/selectfilestodownload.h"
#include "programconverter/service/programconverter.h"
#include "src/instrumentsession.h"
#include "src/ipartitionpage.h"
#include "src/soundlibrarypanes.h"
#include "src/windowlogic/bundleconversion.h"

using Orsk::FileManager::ICommand;

CDownloadCommands::CDownloadCommands(ICommandHost& host, int soundDownloadTool, int bundleDownloadTool)
    : CWindowCommand(host)
{
    BindMenu("ID_MENUITEM_SOUND_DOWNLOAD", &CDownloadCommands::OnSoundDownload);
    BindTool(soundDownloadTool, &CDownloadCommands::OnSoundDownload);
    BindMenu("ID_MENUITEM_BUNDLE_DOWNLOAD", &CDownloadCommands::OnBundleDownload);
    BindTool(bundleDownloadTool, &CDownloadCommands::OnBundleDownload);
}

void CDownloadCommands::OnSoundDownload(wxCommandEvent&)
{
    // The menu's check mark decides, not whether there are panes: while it is set the bank
    // download is not started, even if no panes are found to send from.
    if (Host().IsMenuChecked("ID_MENUITEM_SOUND_LIBRARY")) {
        if (CSoundLibraryPanes* panes = Host().GetSoundLibraryPanes())
            panes->GetPanel()->TransferToInstrument();
        return;
    }
    DownloadToBank();
}

void CDownloadCommands::DownloadToBank()
{
    IPartitionPage* page = Host().GetCurrentPage();
    IInstrumentSession* session = Host().GetSession();
    Orsk::FileManager::ICommandEx* command = session ? session->GetCommand() : nullptr;
    // A missing session leaves the command null, so the order of these tests keeps IsReady from
    // being called without a session.
    if (!command || !session->IsReady() || !page)
        return;
    const Orsk::FileManager::SDownloadTarget target({page->GetPartitionIndex(), page->GetCurrentBank(), -1});
    // An empty collection to be filled from a folder: the session asks for the folder and the
    // bank in its bank download dialog.
    Orsk::FileManager::CLocalFileCollection files;
    files.SetFromPath(true);
    const ICommand::EResult result = command->DownloadFiles(target, files, ICommand::REPLACE_ASK);
    switch (result) {
    case ICommand::RESULT_SUCCESS:
        session->GetBankFeatureFiles(files);
        if (Orsk::SoundLibrary::CSoundLibrary* library = Host().GetSoundLibrary())
            library->GetTransfers().AddDroppedFiles(files);
        break;
    case ICommand::RESULT_UP_TO_DATE: Host().SetStatusText("All files already downloaded."); break;
    case ICommand::RESULT_CANCELLED: break;
    // A result without a case of its own counts as a failure and is told twice, in the status bar
    // and in a box. Cancelling stays silent.
    default: {
        const wxString reason = command->GetResultText(result);
        Host().SetStatusText(
            wxString::Format("Bank download failed: %s", ICommand::StatusReason(result, command->GetErrorDetail())));
        Host().ShowError(ICommand::BoxText(command->GetErrorDetail(), reason), "Download Failed");
        break;
    }
    }
}

void CDownloadCommands::OnBundleDownload(wxCommandEvent&)
{
    IPartitionPage* page = Host().GetCurrentPage();
    IInstrumentSession* session = Host().GetSession();
    Orsk::FileManager::ICommandEx* command = session ? session->GetCommand() : nullptr;
    Orsk::Prompt::IPrompt* prompt = Host().GetPrompt();
    const Orsk::Product::CProductBase* model = Orsk::Product::GetProduct();
    if (!command || !page || !prompt || !model)
        return;
    const int partition = page->GetPartitionIndex();
    // The command is off there; a key or a late event must not offer a chooser without a
    // bundle kind to filter by.
    if (!model->GetPartitionByIndex(static_cast<unsigned>(partition)).HasBundle())
        return;
    // Taken before the chooser opens, so that it stands for the instrument the bundle is chosen
    // for.
    const Orsk::Prompt::CSameConnection connection = SameConnection();
    Orsk::FileManager::CLocalFileCollection chosen;
    // Any outcome but SELECT_OK ends the command, and so does an accepted choice without files:
    // At(0) further down relies on there being at least one.
    if (Orsk::FileManager::Util::SelectFilesToDownload(*command, *prompt, {partition, -1, -1}, chosen, true, false) !=
            Orsk::FileManager::Util::SELECT_OK ||
        chosen.Size() == 0)
        return;
    // The chooser was modal: the bundle would go to the partition and bank of another
    // instrument than the one it was chosen for.
    const auto stillConnected = [&] {
        return connection.Holds(prompt, "The instrument changed while the bundle was chosen, so nothing was downloaded.",
                                "Bundle Download");
    };
    if (!stillConnected())
        return;
    // The page and the product are fetched anew, since what was current before the chooser need
    // not be now. A page of another partition ends the command, because the bundle was chosen for
    // the first one.
    page = Host().GetCurrentPage();
    const Orsk::Product::CProductBase* product = Orsk::Product::GetProduct();
    if (!session->IsReady() || !page || page->GetPartitionIndex() != partition || !product)
        return;

    // Only the first chosen file is sent. The same variable goes through the conversion and on to
    // the download, so one call serves both a bundle as chosen and a converted one.
    Orsk::FileManager::CLocalFilePtr bundle = chosen.At(0);
    const int productId = Orsk::Product::GetProductId();
    programConverter::CProgramConverter& converter = programConverter::CProgramConverter::GetInstance();
    const wxString itemNoun = product->GetPartitionByIndex(static_cast<unsigned>(partition)).GetItemNoun();
    // Whether the extension is one the converter takes is worked out before the call; the
    // converting itself is handed over as a function.
    const EBundleConversion conversion = ConvertBundleForDownload(
        bundle, converter.IsSourceExtension(productId, bundle->GetExt()),
        [&](const Orsk::FileManager::CLocalFileCollection& in, Orsk::FileManager::CLocalFileCollection& out) {
            return converter.ConvertFiles(itemNoun, productId, in, out);
        });
    switch (conversion) {
    case BUNDLE_NOT_CONVERTED: return;  // the converter has told the user
    case BUNDLE_NO_OUTPUT:
        Host().SetStatusText("The bundle could not be converted: no converted file was made.");
        return;
    case BUNDLE_AS_CHOSEN:
    case BUNDLE_CONVERTED: break;
    }
    // The conversion may have shown its report: the page is looked up once more.
    if (!stillConnected())
        return;
    page = Host().GetCurrentPage();
    if (!session->IsReady() || !page || page->GetPartitionIndex() != partition)
        return;
    Orsk::FileManager::CLocalFileCollection used;
    // The bank is read only now, so if the user changed banks while a box was open, the bundle
    // goes to the bank shown last; the partition is still the one from the start.
    session->DownloadBundle(bundle, {partition, page->GetCurrentBank(), -1}, used);
    if (Orsk::SoundLibrary::CSoundLibrary* library = Host().GetSoundLibrary())
        library->GetTransfers().AddDroppedFiles(used);
}
