/*
 * Adapts the protocol manager to the window's session interface: the window's calls go down to the
 * manager's file commands, feature handler and port manager, and the manager's callbacks come back
 * up as ISessionEvents calls. The constructor builds the dialogs and the launcher first, because
 * the feature maker and the manager are given raw pointers to them. Once the partitions are known,
 * one shared listener is registered for each and the pages are built. Overall progress takes the
 * same way up, and the window's answer decides whether the transfer goes on.
 */
#include "src/session/protocolsession.h"

#include <wx/window.h>

#include "orsk/application/application.h"
#include "orsk/filemanager/feature/dialogs/backup/backupcontentsconfirm.h"
#include "orsk/filemanager/feature/bundledialog/bundlewizard.h"
#include "orsk/filemanager/feature/dialogs/bankdownload/bankdownloaddialogs.h"
#include "orsk/filemanager/feature/featuremaker.h"
#include "orsk/filemanager/progressinfo.h"
#include "orsk/protocolmanager/featurehandler/featurehandler.h"
#include "orsk/protocolmanager/portmanager/portmanagerbase.h"
#include "orsk/protocolmanager/supportedproducts.h"
#include "orsk/filemanager/feature/dialogs/replace/replacedialogs.h"
#include "orsk/filemanager/util/soundtransfer/sampleconversion.h"
#include "orsk/prompt/wxlauncher.h"
#include "orsk/prompt/box/wxprompt.h"
#include "orsk/progress/overallprogress.h"

using Orsk::ProtocolManager::CManager;

// Tells the window which partition's contents changed and which of the computer's files the
// instrument took.
class CProtocolSession::CPartitionListener : public Orsk::FileManager::ICallback {
public:
    explicit CPartitionListener(ISessionEvents& events) : m_events(events) {}

    void OnStateChanged(int, EState, const wxString&) override {}
    void OnOperationStarted(int, Orsk::FileManager::EFileOperation, const wxString&) override {}
    Orsk::Progress::EProgressAnswer OnProgress(int, Orsk::FileManager::EFileOperation,
                                               const Orsk::FileManager::SQueueProgress&) override
    {
        // This listener lets every operation run on; a cancel is answered in
        // CProtocolSession::OnProgress instead.
        return Orsk::Progress::PROGRESS_CONTINUE;
    }
    void OnOperationDone(const Orsk::FileManager::SProgressInfo& info) override
    {
        // A download runs towards the instrument. Other operations and other results are passed
        // over, so the window is told of no file whose transfer failed.
        if (info.operation == Orsk::FileManager::OPERATION_DOWNLOAD &&
            info.result == Orsk::FileManager::RESULT_KIND_SUCCESS)
            m_events.OnFileArrived(info.detail);
    }
    void OnPartitionUpdated(int partition, Orsk::FileManager::EResultKind,
                            const Orsk::Protocol::FileTransfer::SPartitionInfo&,
                            const Orsk::Protocol::FileTransfer::CFileMap&, const wxString&, bool) override
    {
        // The result is not looked at, so the window also hears of an update that failed. It gets
        // the index alone and has the page refresh its own contents.
        m_events.OnPartitionUpdated(partition);
    }
    void OnFileChanged(int, const Orsk::Protocol::FileTransfer::CFile&) override {}

private:
    ISessionEvents& m_events;
};

// The session owns every helper whose raw pointer goes into backup or services, so a new helper
// needs a member declared before m_manager. m_manager itself stays null until the manager's
// constructor returns; a callback that uses it, such as OnPartitionsDefined, has to come later
// than that.
CProtocolSession::CProtocolSession(const SSessionSettings& settings, ISessionEvents& events,
                                   CManager::PortManagerMaker portManagerMaker)
    : m_events(events), m_filter(settings.filter), m_listener(std::make_unique<CPartitionListener>(events)), m_prompt(std::make_unique<Orsk::Prompt::CWxPrompt>(dynamic_cast<wxWindow*>(&events)))
{
    CManager::SCacheSettings cache;
    cache.cacheEnabled = settings.cache.enabled;
    cache.folder = settings.cache.folder;
    cache.maxSizeMB = settings.cache.maxSizeMB;
    Orsk::FileManager::Feature::SBackupServices backup;
    m_backupContents = std::make_unique<Orsk::FileManager::Feature::CBackupContentsConfirm>(
        dynamic_cast<wxWindow*>(&events));
    backup.prompt = m_prompt.get();
    backup.contents = m_backupContents.get();
    const Orsk::CApplication* application = Orsk::CApplication::Get();
    // Get() may give null. The version and build then keep the defaults of SBackupServices, and
    // the creator below is made from a fixed name and build 0.
    if (application) {
        backup.managerVersion = application->GetVersion();
        backup.managerBuild = application->GetBuild();
    }
    // Set before the replace and bank dialogs are made, since both take it in their constructors.
    backup.creator = Orsk::FileManager::Util::CreatorOf(application ? application->GetName() : wxString("Sorvel"),
                                                        application ? application->GetBuild() : 0);
    m_replaceDialogs = std::make_unique<Orsk::FileManager::Feature::CReplaceDialogs>(
        dynamic_cast<wxWindow*>(&events), *m_prompt, backup.creator);
    backup.replaceDialogs = m_replaceDialogs.get();
    m_launcher = std::make_unique<Orsk::Prompt::CWxLauncher>();
    backup.launcher = m_launcher.get();
    m_bundleWizard = std::make_unique<Orsk::FileManager::Feature::BundleDialog::CBundleWizard>(
        dynamic_cast<wxWindow*>(&events), *m_launcher);
    backup.bundleWizard = m_bundleWizard.get();
    m_bankDialogs = std::make_unique<Orsk::FileManager::Feature::CBankDownloadDialogs>(
        dynamic_cast<wxWindow*>(&events), *m_prompt, backup.creator);
    backup.bankDialog = m_bankDialogs.get();
    // Built from the filled struct, so it comes after the last assignment to backup.
    m_featureMaker = std::make_unique<Orsk::FileManager::Feature::CFeatureMaker>(backup);
    CManager::SServices services;
    services.prompt = m_prompt.get();
    services.featureMaker = m_featureMaker.get();
    // The parameter is moved from here and must not be read below.
    services.portManagerMaker = std::move(portManagerMaker);
    // The session passes itself twice, once for the manager's reports and once for its progress.
    // If this construction throws, the helpers already made are destroyed and the exception goes
    // on to the caller.
    m_manager = std::make_unique<CManager>(
        settings.filter, settings.protocolOptions, static_cast<uint32_t>(settings.featureMask), this, this, cache,
        settings.multipleDevices ? CManager::PORT_MANAGER_MULTI : CManager::PORT_MANAGER_SINGLE, services);
}

// Defined here because the header only forward declares the helper classes, and unique_ptr needs
// their complete types to delete them.
CProtocolSession::~CProtocolSession() = default;

IInstrumentSession::EQuit CProtocolSession::RequestQuit()
{
    // Only QUIT_REFUSED is told apart: whatever else the manager answers counts as a quit that has
    // started.
    return m_manager->RequestQuit() == CManager::QUIT_REFUSED ? QUIT_REFUSED : QUIT_STARTED;
}

bool CProtocolSession::IsReady() const { return m_manager->GetFileCommands().IsReady(); }

wxString CProtocolSession::GetWorkingFolder() const { return m_manager->GetFileCommands().GetWorkingFolder(); }

void CProtocolSession::SetWorkingFolder(const wxString& folder)
{
    m_manager->GetFileCommands().SetWorkingFolder(folder);
}

int CProtocolSession::GetFileTransferVersion() const { return m_manager->GetFileTransferVersion(); }

Orsk::FileManager::ICommand::EResult CProtocolSession::UploadBank(int partition, int bank, const wxString& folder)
{
    // The bank's files go into a folder named after the bank, emptied first with the user's
    // consent.
    return m_manager->GetFileCommands().UploadBank(partition, bank, folder,
                                                   Orsk::FileManager::ICommand::BANK_FOLDER_LABEL);
}

void CProtocolSession::ConvertPrograms(const std::vector<std::uint32_t>& partitions)
{
    m_manager->GetFeatureHandler().ConvertPrograms(partitions);
}

void CProtocolSession::ShowChooser() { m_manager->GetPortManager()->ShowChooser(); }

void CProtocolSession::ReleaseInstrument() { m_manager->GetPortManager()->ReleaseInstrument(); }

CProtocolSession::CBackupFeature::EBackupResult CProtocolSession::Backup()
{
    return m_manager->GetFeatureHandler().Backup();
}

CProtocolSession::CBackupFeature::EBackupResult CProtocolSession::Restore()
{
    return m_manager->GetFeatureHandler().Restore();
}

CProtocolSession::CExportFeature::EExportResult CProtocolSession::ExportSoundLists()
{
    return m_manager->GetFeatureHandler().ExportSoundLists();
}

void CProtocolSession::GetBankFeatureFiles(Orsk::FileManager::CLocalFileCollection& files)
{
    // The assignment replaces what the collection held; nothing is added to it.
    files = m_manager->GetFeatureHandler().GetBankFiles();
}

CProtocolSession::CReplaceFeature::EReplaceResult CProtocolSession::Substitute(
    const Orsk::Protocol::FileTransfer::SFileLocation& location)
{
    return m_manager->GetFeatureHandler().Substitute(location);
}

CProtocolSession::CReplaceFeature::EReplaceResult CProtocolSession::SubstituteWithChoice(const Locations& selection)
{
    return m_manager->GetFeatureHandler().SubstituteOrRelink(selection);
}

CProtocolSession::CReplaceFeature::EReplaceResult CProtocolSession::Relink(const Locations& programs, unsigned row)
{
    return m_manager->GetFeatureHandler().Relink(programs, row);
}

void CProtocolSession::OnPartitionsDefined()
{
    // The manager keeps its listeners for the whole connection: the session's own listener
    // outlives any page the window rebuilds.
    for (int partition = 0; partition < m_manager->GetFileCommands().GetPartitionCount(); ++partition)
        m_manager->GetFileCommands().AddCallback(partition, m_listener.get());
    // Comes after the loop, so the listener is in place before the pages exist. With three
    // partitions it is registered for 0, 1 and 2; with none the loop does nothing and the views
    // are still built.
    m_events.BuildPartitionViews();
}

void CProtocolSession::OnPartitionCheck(int partition, EVerdict verdict, const wxString& text)
{
    // The cast carries over the number and not the name, so EVerdict and EContentCheck must keep
    // the same values for the same states. A change to one enum needs the same change in the
    // other.
    m_events.OnPartitionContentCheck(partition, static_cast<EContentCheck>(verdict), text);
}

void CProtocolSession::OnSessionReady(EResult result)
{
    // A failed or cancelled synchronisation has put its reason in the status bar: it stays.
    m_events.OnInstrumentReady(result != RESULT_OK);
}

// Goes through the prompt and not through m_events.ShowError, so it appears as a warning and is
// not taken for the error of a running operation.
void CProtocolSession::OnProtocolNotSupported(const wxString& text)
{
    Orsk::Prompt::SMessage message;
    message.text = text;
    message.caption = "Protocol Not Supported";
    message.icon = Orsk::Prompt::ICON_WARNING;
    m_prompt->ShowMessage(message);
}

Orsk::Progress::EProgressAnswer CProtocolSession::OnProgress(const Orsk::Progress::SOverallProgress& progress)
{
    STransferProgress transfer;
    transfer.percent = progress.percent;
    transfer.rate = progress.rate;
    transfer.estimateValid = progress.estimateValid;
    transfer.secondsLeft = progress.secondsLeft;
    // The window answers true to stop, so true becomes PROGRESS_CANCEL and false lets the transfer
    // continue.
    return m_events.OnTransferProgress(transfer) ? Orsk::Progress::PROGRESS_CANCEL : Orsk::Progress::PROGRESS_CONTINUE;
}

CSessionMaker MakeProtocolSessionMaker(CManager::PortManagerMaker portManagerMaker)
{
    // The port manager maker is captured by value and copied into each session, so the returned
    // maker can be called more than once. The events are held by reference in the session and must
    // outlive it.
    return [portManagerMaker](const SSessionSettings& settings, ISessionEvents& events) {
        return std::make_unique<CProtocolSession>(settings, events, portManagerMaker);
    };
}

wxString CProtocolSession::GetSupportedProductsText() const
{
    // Works from the filter copied at construction, so later changes to the caller's settings do
    // not show here.
    return Orsk::ProtocolManager::SupportedProductsText(m_filter, m_prompt.get(), Orsk::ProtocolManager::COLUMNS_MINIMUM, {});
}
