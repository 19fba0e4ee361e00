#include "orsk/protocolmanager/queuereport.h"

#include "orsk/filemanager/feature/featurebase.h"
#include "orsk/protocolmanager/featurehandler/featurehandler.h"
#include "orsk/filemanager/filesession/filemanager.h"
#include "orsk/prompt/iprompt.h"
#include "orsk/protocolmanager/commandsession.h"
#include "orsk/protocolmanager/filecommands.h"

namespace Orsk::ProtocolManager {

CQueueReport::CQueueReport(const SServices& services) : m_services(services) {}

ProtocolManager::ICallback::EResult CQueueReport::QueueResult(IQueueProcessor::EStatus status)
{
    if (status == IQueueProcessor::STATUS_OK)
        return ProtocolManager::ICallback::RESULT_OK;
    return status == IQueueProcessor::STATUS_CANCELLED ? ProtocolManager::ICallback::RESULT_CANCELLED
                                                       : ProtocolManager::ICallback::RESULT_FAILED;
}

void CQueueReport::Start()
{
    m_firstFailureRecorded = false;
    m_firstFailure = SQueueFailure();
}

void CQueueReport::NoteFailure(const SQueueFailure& failure)
{
    if (!m_firstFailureRecorded) {
        m_firstFailure = failure;
        m_firstFailureRecorded = true;
    }
}

void CQueueReport::ReportQueueFailure()
{
    wxString text = m_firstFailure.detail;
    wxString title = m_firstFailure.title;
    FileManager::CFileManager* files = m_services.session.GetFileManager();
    if (files && files->GetState() == FileManager::Queue::STATE_DEVICE_GONE) {
        // Whatever failed on the way, the user learns the one thing that matters.
        text = files->GetErrorDetail();
        title = "Instrument Disconnected";
    } else if (text.empty() && title.empty()) {
        text = FileManager::ICommand::BoxText(files ? files->GetErrorDetail() : wxString(), m_firstFailure.message);
        title = "Operation Failed";
    }
    // A download that stopped may have emptied the bank or deleted the files it replaces
    // already: the user learns what the instrument lost and what it did not receive. A
    // plain download that lost nothing says only why it stopped.
    CBankPlaces& bankPlaces = m_services.commands.GetBankPlaces();
    if (bankPlaces.IsExpecting()) {
        const bool bank = bankPlaces.IsBankDownload();
        if (bank)
            title = "Bank Download Failed";
        if (!bank && !bankPlaces.HasLost(m_services.commands))
            bankPlaces.Clear();
        else if (const wxString losses = bankPlaces.TakeLosses(m_services.commands); !losses.empty())
            text += "\n\n" + losses;
    }
    const FileManager::Feature::CFeatureBase* feature = m_services.features.GetActiveFeature();
    if (feature == nullptr || !feature->ReportsQueueFailures())
        m_services.window.ShowError(text, title);
}

void CQueueReport::ReportBankPlaces(IQueueProcessor::EStatus status)
{
    CBankPlaces& bankPlaces = m_services.commands.GetBankPlaces();
    if (!bankPlaces.IsExpecting())
        return;
    if (status == IQueueProcessor::STATUS_CANCELLED && bankPlaces.HasLost(m_services.commands) &&
        m_services.prompt) {
        // A cancel after the bank was emptied or a replaced file deleted: the user learns
        // what it lost and what did not arrive. A cancel that changed nothing needs no words.
        const bool bank = bankPlaces.IsBankDownload();
        Prompt::SMessage message;
        message.text = wxString(bank ? "Bank download cancelled.\n\n" : "Download cancelled.\n\n") +
                       bankPlaces.TakeLosses(m_services.commands);
        message.caption = bank ? "Bank Download" : "Download";
        message.icon = bank ? Prompt::ICON_INFORMATION : Prompt::ICON_WARNING;
        m_services.prompt->ShowMessage(message);
        return;
    }
    // A plain download that completed keeps its own report.
    if (status != IQueueProcessor::STATUS_OK || !bankPlaces.IsBankDownload()) {
        bankPlaces.Clear();
        return;
    }
    const CBankPlaces::SReport report = bankPlaces.TakeReport(m_services.commands);
    m_services.window.SetStatusText(report.status, ProtocolManager::ICallback::kActivityField);
    if (!report.details.empty() && m_services.prompt) {
        Prompt::SMessage message;
        message.text = report.details;
        message.caption = "Bank Download";
        message.icon = Prompt::ICON_INFORMATION;
        m_services.prompt->ShowMessage(message);
    }
}

} // namespace Orsk::ProtocolManager
