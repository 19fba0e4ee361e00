// The main window's commands that download into the instrument: a bank filled from a folder
// through the bank download, and a bundle, converted first when it is one of an older model.
// The session's features show their own dialogs, refusals and failures.
#include "orsk/filemanager/icommandex.h"
#include "orsk/filemanager/localfile.h"
#include "orsk/filemanager/localfilecollection.h"
#include "orsk/soundtransfer/selectfilestodownload.h"
#include "orsk/product/currentproduct.h"
#include "orsk/product/productbase.h"
#include "orsk/product/spartition.h"
#include "orsk/promptbox/wxprompt.h"
#include "orsk/soundlibrary/soundlibrary.h"
#include "programconverter/service/programconverter.h"
#include "src/windowlogic/bundleconversion.h"
#include "src/frmmain.h"
#include "src/ipartitionpage.h"

using Orsk::FileManager::ICommand;

void CFrmMain::OnSoundDownload(wxCommandEvent& event)
{
    if (IsMenuChecked("ID_MENUITEM_SOUND_LIBRARY")) {
        OnLibraryTransfer(event);
        return;
    }
    DownloadToBank();
}

void CFrmMain::DownloadToBank()
{
    IPartitionPage* page = GetCurrentPage();
    Orsk::FileManager::ICommandEx* command = m_manager ? m_manager->GetCommand() : nullptr;
    if (!command || !m_manager->IsReady() || !page)
        return;
    const Orsk::FileManager::SDownloadTarget target({page->GetPartitionIndex(), page->GetCurrentBank(), -1});
    // An empty collection to be filled from a folder: the session asks for the folder and the
    // bank in its bank download dialog.
    Orsk::FileManager::CLocalFileCollection files;
    files.SetFromPath(true);
    const ICommand::EResult result = command->DownloadFiles(target, files, ICommand::REPLACE_ASK);
    switch (result) {
    case ICommand::RESULT_SUCCESS:
        m_manager->GetBankFeatureFiles(files);
        if (m_soundLibrary)
            m_soundLibrary->AddDroppedFiles(files);
        break;
    case ICommand::RESULT_UP_TO_DATE: SetStatusText("All files already downloaded."); break;
    case ICommand::RESULT_CANCELLED: break;
    default: {
        const wxString reason = command->GetResultText(result);
        SetStatusText(wxString::Format("Bank download failed: %s", reason));
        ShowError(ICommand::BoxText(command->GetErrorDetail(), reason), "Download Failed");
        break;
    }
    }
}

void CFrmMain::OnBundleDownload(wxCommandEvent&)
{
    IPartitionPage* page = GetCurrentPage();
    Orsk::FileManager::ICommandEx* command = m_manager ? m_manager->GetCommand() : nullptr;
    if (!command || !page || !m_libraryPrompt)
        return;
    const int partition = page->GetPartitionIndex();
    Orsk::FileManager::CLocalFileCollection chosen;
    if (Orsk::FileManager::Util::SelectFilesToDownload(*command, *m_libraryPrompt, {partition, -1, -1}, chosen, true,
                                                       false) != Orsk::FileManager::Util::SELECT_OK ||
        chosen.Size() == 0)
        return;
    // The chooser was modal: the page may have gone with the instrument meanwhile.
    page = GetCurrentPage();
    const Orsk::Product::CProductBase* product = Orsk::Product::GetProduct();
    if (!m_manager->IsReady() || !page || page->GetPartitionIndex() != partition || !product)
        return;

    Orsk::FileManager::CLocalFilePtr bundle = chosen.At(0);
    const int productId = Orsk::Product::GetProductId();
    programConverter::CProgramConverter& converter = programConverter::CProgramConverter::GetInstance();
    const wxString itemNoun = product->GetPartitionByIndex(static_cast<unsigned>(partition)).GetItemNoun();
    const EBundleConversion conversion = ConvertBundleForDownload(
        bundle, converter.IsSourceExtension(productId, bundle->GetExt()),
        [&](const Orsk::FileManager::CLocalFileCollection& in, Orsk::FileManager::CLocalFileCollection& out) {
            return converter.ConvertFiles(itemNoun, productId, in, out);
        });
    switch (conversion) {
    case BUNDLE_NOT_CONVERTED: return;  // the converter has told the user
    case BUNDLE_NO_OUTPUT: SetStatusText("The bundle could not be converted: no converted file was made."); return;
    case BUNDLE_AS_CHOSEN:
    case BUNDLE_CONVERTED: break;
    }
    // The conversion may have shown its report: the page is looked up once more.
    page = GetCurrentPage();
    if (!m_manager->IsReady() || !page || page->GetPartitionIndex() != partition)
        return;
    Orsk::FileManager::CLocalFileCollection used;
    m_manager->DownloadBundle(bundle, {partition, page->GetCurrentBank(), -1}, used);
    if (m_soundLibrary)
        m_soundLibrary->AddDroppedFiles(used);
}
