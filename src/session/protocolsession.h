#pragma once

#include <memory>

#include "orsk/protocolmanager/icallback.h"
#include "orsk/progress/iprogress.h"
#include "orsk/protocolmanager/manager.h"
#include "src/instrumentsession.h"

namespace Orsk::FileManager::Feature {
class CBackupContentsConfirm;
class CBankDownloadDialogs;
class CReplaceDialogs;
class CFeatureMaker;
}
namespace Orsk::FileManager::Feature::BundleDialog {
class CBundleWizard;
}

namespace Orsk::Prompt {
class CWxLauncher;
class CWxPrompt;
}

// The session with the instrument as the main window sees it: the protocol manager, with
// its reports turned into the window's events. The session itself listens to every
// partition and tells the window which one changed: the manager keeps its listeners for the
// whole connection, longer than a page that a rebuild of the pages deletes.
class CProtocolSession : public IInstrumentSession,
                         public Orsk::ProtocolManager::ICallback,
                         public Orsk::Progress::IProgress {
public:
    // Makes the manager; its boxes and questions are shown over the window when the events'
    // receiver is one. Throws what the manager's construction throws.
    CProtocolSession(const SSessionSettings& settings, ISessionEvents& events,
                     Orsk::ProtocolManager::CManager::PortManagerMaker portManagerMaker = {});
    ~CProtocolSession() override;

    Orsk::ProtocolManager::CManager& GetManager() const { return *m_manager; }

    // IInstrumentSession
    EQuit RequestQuit() override;
    bool IsReady() const override;
    wxString GetWorkingFolder() const override;
    void SetWorkingFolder(const wxString& folder) override;
    Orsk::SoundLibrary::IManager* GetLibraryManager() override { return &m_manager->GetLibraryLink(); }
    wxString GetSupportedProductsText() const override;
    Orsk::FileManager::ICommandEx* GetCommand() override { return &m_manager->GetFileCommands(); }
    Orsk::Progress::IProgress* GetProgress() override { return this; }
    int GetFileTransferVersion() const override;
    void ConvertPrograms(const std::vector<std::uint32_t>& partitions) override;
    void ShowChooser() override;
    void ReleaseInstrument() override;
    Orsk::FileManager::CFileCache* GetFileCache() override { return &m_manager->GetFileCache().Cache(); }
    bool GetFileCacheSettings(Orsk::FileManager::SFileCacheSettings& settings) override
    {
        m_manager->GetFileCache().GetSettings(settings);
        return true;
    }
    Orsk::FileManager::ECacheResult SetFileCacheSettings(const Orsk::FileManager::SFileCacheSettings& settings) override
    {
        Orsk::FileManager::ECacheResult failure = Orsk::FileManager::CACHE_OK;
        m_manager->GetFileCache().SetSettings(settings, &failure);
        return failure;
    }
    CBackupFeature::EBackupResult Backup() override;
    CBackupFeature::EBackupResult Restore() override;
    CExportFeature::EExportResult ExportSoundLists() override;
    Orsk::FileManager::ICommand::EResult UploadBank(int partition, int bank, const wxString& folder) override;
    void UploadToBundle(const Locations& locations, int bank, const wxString& name) override
    {
        m_manager->GetFileCommands().UploadToBundle(locations, bank, name);
    }
    void DownloadBundle(const Orsk::FileManager::CLocalFilePtr& bundle,
                        const Orsk::Protocol::FileTransfer::SFileLocation& target,
                        Orsk::FileManager::CLocalFileCollection& files) override
    {
        m_manager->GetFileCommands().GetFeatureDrops().DownloadBundle(bundle, target, files);
    }
    void GetBankFeatureFiles(Orsk::FileManager::CLocalFileCollection& files) override;
    CReplaceFeature::EReplaceResult Substitute(const Orsk::Protocol::FileTransfer::SFileLocation& location) override;
    CReplaceFeature::EReplaceResult SubstituteWithChoice(const Locations& selection) override;
    CReplaceFeature::EReplaceResult Relink(const Locations& programs, unsigned row) override;
    void ReplaceWithFile(const Orsk::Protocol::FileTransfer::SFileLocation& location,
                         const Orsk::FileManager::CLocalFilePtr& file) override
    {
        m_manager->GetLibraryLink().ReplaceWithFile(location, file);
    }

    // ICallback
    void OnPartitionsDefined() override;
    void OnSessionReady(EResult result) override;
    void OnDisconnected() override { m_events.OnInstrumentDisconnected(); }
    void OnProtocolNotSupported(const wxString& text) override;
    void OnBusyEnd(EResult) override { m_events.OnOperationEnd(); }
    void OnBusyStart() override { m_events.OnOperationStart(); }
    void CloseWindow() override { m_events.CloseWindow(); }
    void SetStatusText(const wxString& text, int field) override { m_events.SetStatus(text, field); }
    void OnInstrumentEvent(wxEvent&) override {}
    void ShowError(const wxString& text, const wxString& title) override { m_events.ShowError(text, title); }
    void OnPartitionCheck(int partition, EVerdict verdict, const wxString& text) override;

    // IProgress
    void SetStatusText(const wxString& text) override { m_events.SetStatus(text, kActivityField); }
    void SetProgressMode(bool on) override { m_events.SetCancellable(on); }
    void RefreshLocations(const std::vector<Orsk::Protocol::FileTransfer::SFileLocation>& locations) override
    {
        m_events.SelectFiles(locations);
    }
    void ShowPartition(int partition, int bank) override { m_events.ShowPartition(partition, bank); }
    Orsk::Progress::EProgressAnswer OnProgress(const Orsk::Progress::SOverallProgress& progress) override;

private:
    class CPartitionListener;

    ISessionEvents& m_events;
    // The instruments the about box lists.
    Orsk::USB::SUSBDeviceFilter m_filter;
    std::unique_ptr<CPartitionListener> m_listener;
    std::unique_ptr<Orsk::Prompt::CWxPrompt> m_prompt;
    std::unique_ptr<Orsk::FileManager::Feature::CBackupContentsConfirm> m_backupContents;
    std::unique_ptr<Orsk::FileManager::Feature::CReplaceDialogs> m_replaceDialogs;
    std::unique_ptr<Orsk::Prompt::CWxLauncher> m_launcher;
    std::unique_ptr<Orsk::FileManager::Feature::BundleDialog::CBundleWizard> m_bundleWizard;
    std::unique_ptr<Orsk::FileManager::Feature::CBankDownloadDialogs> m_bankDialogs;
    std::unique_ptr<Orsk::FileManager::Feature::CFeatureMaker> m_featureMaker;
    // Last, so that it goes first: it may still report while it ends.
    std::unique_ptr<Orsk::ProtocolManager::CManager> m_manager;
};

// The maker of protocol sessions for SetInstrumentSessionMaker; the port manager is the
// program's own unless one is given.
CSessionMaker MakeProtocolSessionMaker(Orsk::ProtocolManager::CManager::PortManagerMaker portManagerMaker = {});
