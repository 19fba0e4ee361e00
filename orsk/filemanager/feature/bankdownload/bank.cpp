#include "orsk/filemanager/feature/bankdownload/bank.h"

#include "orsk/filemanager/feature/bankdownload/ibankdownloaddialog.h"
#include "orsk/filemanager/feature/ifeature.h"
#include "orsk/filemanager/icommandex.h"
#include "orsk/filemanager/util/transfercheck/modelpartition.h"
#include "orsk/product/spartition.h"

namespace Orsk::FileManager::Feature {

CBank::CBank(ICommandEx* manager, IFeature* handler, IBankDownloadDialog& dialog)
    : CBankFeature(manager, handler), m_dialog(dialog)
{
}

CBank::EBankResult CBank::DownloadBank(const CLocalFileCollection& files, const Protocol::FileTransfer::SFileLocation& target)
{
    ICommandEx& manager = *GetManager();
    if (target.partition < 0 || target.partition >= manager.GetPartitionCount())
        return BANK_DONE;
    IBankDownloadDialog::SRequest request;
    request.partition = static_cast<unsigned>(target.partition);
    request.bank = target.bank;
    request.noun = Util::ModelPartition(manager, target.partition).GetItemNoun();
    m_source.Clear();
    IBankDownloadDialog::SAnswer answer;
    const Prompt::CSameConnection connection = SameConnection();
    const bool chosen = m_dialog.ChooseBankDownload(manager, files, request, answer);
    // The bank, its places and the files the instrument holds already were read from the
    // instrument the dialog opened for; whether the caller adds the files or this queues
    // the replacement, none of it may reach another.
    if (!SameInstrument(connection, wxS("The instrument changed while the bank was chosen, so nothing was downloaded."),
                        wxS("Bank Download")))
        return BANK_REFUSED;
    if (!chosen)
        return BANK_DONE;
    m_bank = answer.bank;
    m_files = answer.files;
    m_source = answer.source;
    if (!answer.replace)
        return BANK_ADD_FILES;

    const ICommand::EResult queued = manager.DownloadBank(m_files, target.partition, m_bank);
    // The session read the source while queueing; a later call must not take it for its own.
    m_source.Clear();
    if (queued == ICommand::RESULT_SUCCESS)
        return BANK_DONE;
    const wxString reason = manager.GetResultText(queued);
    const wxString detail = ICommand::BoxText(manager.GetErrorDetail(), reason);
    GetHandler()->SetStatusText(
        this, wxString::Format(wxS("Bank download failed: %s"), ICommand::StatusReason(queued, manager.GetErrorDetail())));
    GetHandler()->ShowError(this, detail, wxS("Bank Download Failed"));
    return BANK_REFUSED;
}

} // namespace Orsk::FileManager::Feature
