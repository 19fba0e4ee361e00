#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <wx/event.h>
#include <wx/string.h>

#include "orsk/protocolmanager/commandsession.h"
#include "orsk/protocolmanager/devicerelease.h"
#include "orsk/protocolmanager/featurereports.h"
#include "orsk/protocolmanager/filecommands.h"
#include "orsk/protocolmanager/icallback.h"
#include "orsk/protocolmanager/keepalive.h"
#include "orsk/protocolmanager/keptprompt.h"
#include "orsk/protocolmanager/protocolclients.h"
#include "orsk/protocolmanager/queuereport.h"
#include "orsk/protocolmanager/sessionfilecache.h"
#include "orsk/protocolmanager/soundlibrarylink.h"
#include "orsk/protocolmanager/notify/iinvalidate.h"
#include "orsk/protocolmanager/portmanager/iportmanager.h"
#include "orsk/protocolmanager/requestqueue/iqueueprocessor.h"
#include "orsk/usb/usbdevicefilter.h"

namespace Orsk::Protocol::FileTransfer {
class IFileTransfer;
class IFileTransferClient;
}
namespace Orsk::FileManager {
class CFileManager;
}
namespace Orsk::FileManager::Feature {
class IFeatureMaker;
}
namespace Orsk::Progress {
class IProgress;
}
namespace Orsk::Prompt {
class IPrompt;
}

namespace Orsk::ProtocolManager {

class CFeatureHandler;
class CInvalidate;
class CNotificationRouter;
class CPortManagerBase;
class CQueueEntry;
class CQueueRunner;
class CRequestQueue;

// The session with the connected instrument. It owns the port manager; for each instrument
// the port manager reports it checks model, OS and protocol versions, builds the file
// manager, the notifier and the optional protocol clients, and synchronises the live
// partitions with the instrument through a request queue; on disconnection it tears all
// that down again. The file layer's notifications reach it through its router
// (GetNotificationRouter). It decides whether the application may quit, and tells the instrument
// that the session ends before it does. Everything runs on the GUI thread, except the
// sound library's additions to the file cache (GetLibraryLink), made on its worker.
//
// States: idle between queues; synchronising while the first queue of a connection runs;
// busy while a command's or a re-read's queue runs; shutting down while the queue that
// ends the session runs. The file commands (GetFileCommands) arriving while the state is
// not idle either run at once inside the current work or are refused.
class CManager : public IPortManager, public ICommandSession, public IQueueProcessor, public IInvalidate {
public:
    using EResult = FileManager::ICommand::EResult;
    using SFileLocation = Protocol::FileTransfer::SFileLocation;
    // The session's states, not the file layer's of the same names.
    using EState = ICommandSession::EState;
    using enum ICommandSession::EState;

    // The port managers: one instrument at a time, or a chooser among several.
    enum EPortManagerKind : int {
        PORT_MANAGER_SINGLE = 0,
        PORT_MANAGER_MULTI = 1,
    };

    // The answers of RequestQuit.
    enum EQuit : int {
        QUIT_ACCEPTED = 0,
        QUIT_REFUSED = 2,  // an operation runs
    };

    // The file-cache settings of the main window.
    using SCacheSettings = CSessionFileCache::SSettings;

    using PortManagerMaker =
        std::function<std::unique_ptr<CPortManagerBase>(IPortManager* owner, const USB::SUSBDeviceFilter& filter)>;
    // Makes each connection's file-transfer client over its port.
    using FileClientMaker = std::function<std::unique_ptr<Protocol::FileTransfer::IFileTransferClient>(
        Protocol::FileTransfer::IFileTransfer& listener)>;
    using FileClientPortMaker = std::function<FileClientMaker(Port::CPortUSB* port)>;

    // What the session works with besides the main window's settings; none is owned.
    struct SServices {
        // Every box and question the session shows; measures texts for the about box.
        Prompt::IPrompt* prompt = nullptr;
        // Makes each connection's features; null: no feature is made.
        FileManager::Feature::IFeatureMaker* featureMaker = nullptr;
        // Makes the port manager; empty: the manager of the kind given, on the program's USB
        // backend.
        PortManagerMaker portManagerMaker;
        // Makes each connection's file-transfer client (tests pace its timers); empty: the
        // program's own client over the port.
        FileClientPortMaker fileClientMaker;
    };

    // options: CProtocolClients::EOption bits; featureMask: the feature handler's flags. The
    // callback and progress targets are not owned. The port manager is made here and
    // schedules its own first scan.
    CManager(const USB::SUSBDeviceFilter& filter, int options, uint32_t featureMask,
             ProtocolManager::ICallback* callback, Progress::IProgress* progress, const SCacheSettings& cacheSettings,
             EPortManagerKind kind, const SServices& services);
    ~CManager() override;

    CManager(const CManager&) = delete;
    CManager& operator=(const CManager&) = delete;

    // QUIT_REFUSED while an operation runs (after a box saying so); QUIT_ACCEPTED
    // otherwise, when the window is closed at once or once the instrument has been told
    // that the session ends.
    EQuit RequestQuit();
    // The file-transfer version in the connected instrument's protocol table.
    int GetFileTransferVersion() const;
    // The file commands of the window, its panes, the features and the sound library.
    CFileCommands& GetFileCommands() { return *m_commands; }
    // The port manager; its chooser among several instruments takes the device commands.
    CPortManagerBase* GetPortManager() const { return m_portManager.get(); }
    CInvalidate& GetInvalidate() const { return *m_invalidate; }
    // The features and their operations (backup, restore, export, conversion, substitute,
    // relink, the bank download's files).
    CFeatureHandler& GetFeatureHandler() const { return *m_featureHandler; }
    // The file cache and the main window's settings of it.
    CSessionFileCache& GetFileCache() { return m_fileCache; }
    // What the sound library asks of the session.
    CSoundLibraryLink& GetLibraryLink() { return m_libraryLink; }
    // The file manager's listener and hook: what the file layer tells the session.
    CNotificationRouter& GetNotificationRouter() { return *m_router; }

    // IPortManager
    void OnConnected() override;
    void OnDisconnected() override;
    void SetStatusText(const wxString& text) override;
    void ShowMessage(const wxString& text, const wxString& title) override;
    ERelease ReleaseDevice() override;

    // ICommandSession
    EState GetState() const override { return m_state; }
    bool IsRereading() const override { return m_rereading; }
    FileManager::CFileManager* GetFileManager() const override { return m_fileManager.get(); }
    unsigned GetConnectionSerial() const override { return m_connectionSerial; }
    EResult AddListener(int partition, FileManager::ICallback* listener) override;
    void RunCommandQueue(std::unique_ptr<CRequestQueue> queue) override;

    // IQueueProcessor
    void OnQueueFinished(IQueueProcessor::EStatus status) override;
    void OnEntryFailed(int code, const SQueueFailure& failure) override;

    // IInvalidate
    bool Invalidate(const std::vector<SInvalidation>& invalidations) override;

private:
    // Connection.
    // A file manager for the connected model, speaking the instrument's file-transfer version.
    void CreateFileManager(int version);
    // Refuses the instrument in the middle of its synchronisation. Letting it go reports no
    // disconnection, so the session is ended as a disconnection ends it, once the file
    // layer's call that brought the refusal has returned.
    void EndRefusedSession();
    void StartSession();
    void CloseSession();

    // Queues.
    void RunQueue(std::unique_ptr<CRequestQueue> queue);
    // A new runner over the queue, after forgetting the last queue's failure.
    void StartRunner(std::unique_ptr<CRequestQueue> queue);
    void DrainRunner();
    // False when the queue ended the session.
    bool LeaveQueueState(ProtocolManager::ICallback::EResult result);
    // Whether the port manager holds an open instrument.
    bool IsPortOpen() const;

    EState m_state = STATE_IDLE;
    // The running queue only reads again what the instrument reported changed: nothing of
    // the user's is under way, and a feature started now waits for its end.
    bool m_rereading = false;
    Progress::IProgress* m_progress;
    ProtocolManager::ICallback* m_callback;
    std::unique_ptr<FileManager::CFileManager> m_fileManager;
    unsigned m_connectionSerial = 0;
    CSessionFileCache m_fileCache;
    std::unique_ptr<CQueueRunner> m_runner;
    std::unique_ptr<CPortManagerBase> m_portManager;
    CFeatureReports m_featureReports;
    std::unique_ptr<CFeatureHandler> m_featureHandler;
    CDeviceRelease m_release;
    CProtocolClients m_clients;
    std::unique_ptr<CInvalidate> m_invalidate;
    Prompt::IPrompt* m_prompt;
    // What the session lets go of stays while a box of its own is up, and the questions the
    // session and its file manager ask directly are such boxes.
    CKeepAlive m_keepAlive;
    CKeptPrompt m_keptPrompt;
    FileClientPortMaker m_fileClientMaker;
    std::unique_ptr<CFileCommands> m_commands;
    std::unique_ptr<CNotificationRouter> m_router;
    CSoundLibraryLink m_libraryLink;
    CQueueReport m_queueReport;
    // Runs what must wait until the current call has returned.
    wxEvtHandler m_deferred;
    bool m_refusedSession = false;
};

} // namespace Orsk::ProtocolManager
