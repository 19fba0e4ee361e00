/*
 * Runs a connection as a series of request queues, with m_state telling what the end of the
 * current one means. OnConnected selects the product, has the client check make the file manager,
 * and StartSession queues the first requests. A queue goes through RunQueue to the runner and ends
 * in OnQueueFinished, which leaves the state, then starts waiting work or gives the controls back.
 * The state must therefore be set before a queue runs. Disconnection drops session and runner
 * without that path; quitting with an open port is one more queue, whose end closes the window
 * unless a reselection was requested.
 */
#include "orsk/protocolmanager/manager.h"

#include <algorithm>

#include "orsk/filemanager/feature/featurebase.h"
#include "orsk/filemanager/filesession/filemanager.h"
#include "orsk/filemanager/localfile.h"
#include "orsk/filemanager/partition.h"
#include "orsk/port/portusb.h"
#include "orsk/product/currentproduct.h"
#include "orsk/product/factoryresult.h"
#include "orsk/product/productbase.h"
#include "orsk/product/webaddress.h"
#include "orsk/prompt/cancellingprompt.h"
#include "orsk/prompt/iprompt.h"
#include "orsk/protocol/instrctrl/instrctrl.h"
#include "orsk/protocol/midix/midix.h"
#include "orsk/protocolmanager/requestqueue/enableentries.h"
#include "orsk/protocolmanager/featurehandler/featurehandler.h"
#include "orsk/protocolmanager/requestqueue/ftentries.h"
#include "orsk/protocolmanager/icallback.h"
#include "orsk/protocolmanager/notificationrouter.h"
#include "orsk/protocolmanager/notify/invalidate.h"
#include "orsk/progress/iprogress.h"
#include "orsk/protocolmanager/portmanager/portmanager.h"
#include "orsk/protocolmanager/portmanager/portmanagermulti.h"
#include "orsk/protocolmanager/requestqueue/queuerunner.h"
#include "orsk/protocolmanager/requestqueue/requestqueue.h"
#include "orsk/protocolmanager/requestqueue/uientries.h"
#include "orsk/uimanager/uimanager.h"
#include "orsk/usb/portdeviceinfo.h"

// The session's life cycle: connection and its checks, the synchronisation queue, the end
// of every queue, disconnection, quitting and the about box's product list.

namespace Orsk::ProtocolManager {

using enum CProtocolClients::EOption;

namespace {

// The port manager of the kind, on the program's USB backend.
CManager::PortManagerMaker DefaultPortManagerMaker(int kind)
{
    // The kind is captured by value, since the maker outlives this call. Any kind but
    // PORT_MANAGER_MULTI gets the single port manager.
    return [kind](IPortManager* owner, const USB::SUSBDeviceFilter& filter) -> std::unique_ptr<CPortManagerBase> {
        if (kind == CManager::PORT_MANAGER_MULTI)
            return std::make_unique<CPortManagerMulti>(owner, filter);
        return std::make_unique<CPortManager>(owner, filter);
    };
}

// Without a prompt of the window's, every question is answered as cancelled.
Prompt::IPrompt& PromptOrCancelling(Prompt::IPrompt* prompt)
{
    return prompt ? *prompt : Prompt::CCancellingPrompt::Get();
}

} // namespace

// callback and progress are dereferenced here and must not be null; only the prompt may be.
// Several members receive lambdas instead of references because what they reach, such as m_router,
// m_runner or m_portManager, is made later or replaced during the session.
CManager::CManager(const USB::SUSBDeviceFilter& filter, int options, uint32_t featureMask,
                   ProtocolManager::ICallback* callback, Progress::IProgress* progress, const SCacheSettings& cacheSettings,
                   EPortManagerKind kind, const SServices& services)
    : m_progress(progress),
      m_callback(callback),
      m_fileCache(*this, cacheSettings),
      m_featureReports({*callback, *progress, [this]() -> FileManager::ICallback& { return m_router->Target(); },
                        [this] { return IsPortOpen(); }}),
      m_featureHandler(std::make_unique<CFeatureHandler>(featureMask, &m_featureReports, services.featureMaker)),
      m_release(kind == PORT_MANAGER_MULTI),
      m_clients(options, {callback, [this] { DrainRunner(); }, [this] { return m_state == STATE_SYNCHRONISING; }}),
      m_invalidate(std::make_unique<CInvalidate>(this)),
      m_prompt(services.prompt),
      m_keptPrompt(PromptOrCancelling(m_prompt), m_keepAlive),
      m_fileClientMaker(services.fileClientMaker),
      m_commands(std::make_unique<CFileCommands>(
          *this, CFileCommands::SServices{m_clients, *m_featureHandler, *callback, *progress, m_keptPrompt})),
      m_router(std::make_unique<CNotificationRouter>(
          *this, CNotificationRouter::SServices{
                     m_clients, *m_featureHandler, *callback, *m_commands, *m_invalidate, m_keepAlive, progress,
                     [this] { return m_runner.get(); },
                     [this](const wxString& text, const wxString& title) {
                         // The box comes first and the device is let go after it. Without a prompt
                         // no box appears, but the session still ends.
                         ShowMessage(text, title);
                         EndRefusedSession();
                     }})),
      m_libraryLink({*this, m_fileCache.Cache(), *m_commands, *m_featureHandler}),
      m_queueReport({*this, *m_commands, *m_featureHandler, *callback, m_prompt})
{
    // The port manager is made in the body, once the other members named above exist, because it
    // receives this object as its owner.
    const PortManagerMaker makePortManager =
        services.portManagerMaker ? services.portManagerMaker : DefaultPortManagerMaker(kind);
    m_portManager = makePortManager(this, filter);

    const wxString unusable = m_fileCache.Cache().GetUnusableFolder();
    if (!unusable.empty())
        PromptOrCancelling(m_prompt).ShowMessage(Prompt::SMessage::Notice(
            wxString::Format("The file cache folder %s cannot be created.\n\nFiles are cached in %s "
                             "until it can be used again.",
                             unusable, m_fileCache.Cache().GetFolder()),
            "File Cache"));
}

CManager::~CManager()
{
    // The order matters: the features go first, then the session while m_router and m_clients
    // still stand, and the port manager only after everything that may use its port.
    m_featureHandler.reset();
    CloseSession();
    m_runner.reset();
    // A file manager kept for a box of an earlier connection unregisters its file transfer
    // from the port as it goes.
    m_keepAlive.DeleteKept();
    m_portManager.reset();
    m_invalidate.reset();
}

// --- Connection -----------------------------------------------------------------------------

void CManager::OnConnected()
{
    // An instrument reported while the last one's session still stands replaces it: that
    // session ends as a disconnection ends it, before the model it works with is replaced.
    if (m_fileManager || m_clients.Any() || m_runner)
        OnDisconnected();
    // An OnDisconnected still waiting in the event loop from a refused session must not end the
    // new one; clearing the flag turns it into a no-op.
    m_refusedSession = false;
    m_invalidate->Clear();
    const USB::SPortDeviceInfo& device = m_portManager->GetDeviceDescription();
    Product::SCaps caps;
    caps.productId = static_cast<uint32_t>(device.GetProductId());
    caps.osVersion = device.GetFirmware().GetOsVersion();
    caps.osBuild = device.GetFirmware().GetBuildNumber();
    caps.fileTransferVersion = static_cast<uint32_t>(device.GetProtocolVersion(CProtocolClients::kSlotFileTransfer));
    caps.variant = device.GetFirmware().GetVariant();

    // What a refused instrument's checks made goes with it: letting it go reports no
    // disconnection, and the next instrument may open on the same port.
    const Product::EFactoryResult selected = Product::SelectProduct(caps);
    // The session is closed before the error is shown, and the device is let go last.
    if (selected != Product::FACTORY_CREATED) {
        CloseSession();
        m_progress->ShowError(Product::GetFactoryResultText(selected, device.GetProductName()),
                              Product::GetFactoryResultTitle());
        m_release.LetGo(*m_portManager);
        return;
    }
    // The check calls back with the file transfer version to use. The file manager has to exist
    // when it returns, since StartSession hands it to the queue entries.
    if (!m_clients.Check(device, m_portManager->GetPort(), [this](int version) { CreateFileManager(version); })) {
        CloseSession();
        m_release.LetGo(*m_portManager);
        return;
    }

    // The version is held in hundredths, and odd ones also show their build: 123 with build 7
    // reads "v1.23 b7", while 124 reads just "v1.24".
    wxString connected = wxString::Format("Connected to %s v%.02f", device.GetProductName(),
                                          device.GetFirmware().GetOsVersion() / 100.0);
    if (device.GetFirmware().GetOsVersion() % 2 != 0)
        connected += wxString::Format(" b%d", static_cast<int>(device.GetFirmware().GetBuildNumber()));
    m_callback->SetStatusText(connected, ProtocolManager::ICallback::kConnectionField);
    m_callback->SetStatusText("Synchronizing...", ProtocolManager::ICallback::kActivityField);
    StartSession();
}

// Called from the client check in OnConnected, after a product was selected, so GetProduct is used
// without a null test.
void CManager::CreateFileManager(int version)
{
    Port::CPortUSB* port = m_portManager->GetPort();
    Product::CProductBase* model = Product::GetProduct();
    m_fileManager.reset();
    // Must precede the reading of the session settings, because modelOption below is taken from
    // replaceSameNamed.
    m_fileCache.SetReplaceSameNamed(model->HasUniqueFileNames());
    const SCacheSettings& cache = m_fileCache.GetSessionSettings();
    FileManager::CFileManager::SSettings settings;
    settings.modelOption = cache.replaceSameNamed;
    settings.cacheEnabled = cache.cacheEnabled;
    settings.cacheFolder = cache.folder;
    settings.cacheMaximumMB = static_cast<int32_t>(cache.maxSizeMB);
    settings.hook = m_router.get();
    settings.endCheck = true;
    // A maker given in the services supplies the client in place of the one on the port; settings
    // and cache are the same either way.
    m_fileManager = m_fileClientMaker ? std::make_unique<FileManager::CFileManager>(m_fileClientMaker(port), settings,
                                                                                    &m_fileCache.Cache())
                                      : std::make_unique<FileManager::CFileManager>(FileManager::ClientOnPort(port),
                                                                                    settings, &m_fileCache.Cache());
    // Raised for each file manager made, so a serial noted under an earlier connection no longer
    // matches.
    ++m_connectionSerial;
    // The working folder is kept by the commands, which outlive the connection, and is handed to
    // each new file manager.
    m_fileManager->SetWorkingFolder(m_commands->GetWorkingFolder());
    // The file manager asks through the kept prompt, so it survives a disconnection that arrives
    // while its own question is up.
    m_fileManager->GetCollectionChecks().SetPrompt(&m_keptPrompt);
    if (version != CProtocolClients::kMaxFileTransferVersion)
        m_fileManager->SetProtocolVersion(version);
    m_router->OpenNotifier();
}

// Lets the device go at once but ends the session from the event loop, because the router's call
// may come from inside the runner or file manager that OnDisconnected drops. If a disconnection or
// a new connection comes first, it clears the flag and the deferred call does nothing.
void CManager::EndRefusedSession()
{
    m_release.LetGo(*m_portManager);
    m_refusedSession = true;
    m_deferred.CallAfter([this] {
        if (m_refusedSession)
            OnDisconnected();
    });
}

// Queues what a fresh connection needs, in this order: the display is opened, the partition list
// comes before the partition states, and the display is closed last. An option that is off adds no
// entries; display and file transfer alone give eight. The entries borrow the file manager and
// clients.
void CManager::StartSession()
{
    auto queue = std::make_unique<CRequestQueue>();
    FileManager::CFileManager* files = m_fileManager.get();
    if (m_clients.HasOption(OPTION_DISPLAY)) {
        queue->PushBack(std::make_unique<CUIReqInfo>(m_clients.Display()));
        queue->PushBack(std::make_unique<CUIReqBegin>(m_clients.Display()));
        queue->PushBack(std::make_unique<CUIReqText>(m_clients.Display(), "Synchronizing..."));
    }
    if (m_clients.HasOption(OPTION_FILE_TRANSFER)) {
        queue->PushBack(std::make_unique<CFTReqPartList>(files));
        queue->PushBack(std::make_unique<CFTQryContentVersion>(files));
        queue->PushBack(std::make_unique<CFTReqInvalidateEnable>(files, true));
        queue->PushBack(std::make_unique<CFTReqPartStates>(files));
    }
    if (m_clients.HasOption(OPTION_INSTRCTRL))
        queue->PushBack(std::make_unique<CInstrCtrlEnable>(m_clients.InstrCtrl(), true));
    if (m_clients.HasOption(OPTION_MIDIX))
        queue->PushBack(std::make_unique<CMIDIXEnable>(m_clients.MIDIX(), true));
    if (m_clients.HasOption(OPTION_DISPLAY))
        queue->PushBack(std::make_unique<CUIReqEnd>(m_clients.Display()));
    // Set before the queue runs: RunQueue drains at once, and LeaveQueueState needs this state to
    // create the features and report the session ready.
    m_state = STATE_SYNCHRONISING;
    RunQueue(std::move(queue));
}

// Ends the session without going through OnQueueFinished, so what that would reset, the state, the
// runner and the noted download partitions, is reset here. The window hears OnDisconnected instead
// of OnBusyEnd.
void CManager::OnDisconnected()
{
    m_refusedSession = false;
    m_state = STATE_IDLE;
    CloseSession();
    m_runner.reset();
    m_rereading = false;
    m_commands->GetPosting().ForgetDownloadPartitions();
    m_callback->SetStatusText("Not connected", ProtocolManager::ICallback::kConnectionField);
    m_callback->OnDisconnected();
    // CloseSession has cleared these already; this drops what came in since, for instance during
    // the window's OnDisconnected.
    m_invalidate->Clear();
    m_featureHandler->EndFeatures();
}

// Shared by disconnection, refusal and destruction, and harmless when nothing is open, since
// Release ignores an empty pointer. It leaves m_state and the runner alone; callers that need them
// reset do so themselves.
void CManager::CloseSession()
{
    if (m_invalidate)
        m_invalidate->Clear();
    // The instrument may go while a box of the file manager's own report or question is up.
    m_keepAlive.Release(std::move(m_fileManager));
    m_router->CloseNotifier();
    m_clients.Close();
}

// The port manager is null until the constructor's body has made it, and it may have no port; both
// count as closed.
bool CManager::IsPortOpen() const
{
    const Port::CPortUSB* port = m_portManager ? m_portManager->GetPort() : nullptr;
    return port && port->IsOpen();
}

// --- Queues ---------------------------------------------------------------------------------

void CManager::StartRunner(std::unique_ptr<CRequestQueue> queue)
{
    // The old runner is destroyed before the report starts afresh and the new one is made. Nothing
    // runs until DrainRunner.
    m_runner.reset();
    m_rereading = false;
    m_queueReport.Start();
    m_runner = std::make_unique<CQueueRunner>(std::move(queue), this);
}

// The busy notice goes out before draining, because the queue may end within DrainRunner and its
// OnBusyEnd must not come first. A feature handler that returns true takes the notice in the
// window's place. Do not rely on m_runner after this call.
void CManager::RunQueue(std::unique_ptr<CRequestQueue> queue)
{
    StartRunner(std::move(queue));
    if (!m_featureHandler->NotifyQueueStarted())
        m_callback->OnBusyStart();
    DrainRunner();
}

// For queues that are a command's work: STATE_BUSY goes back to idle in LeaveQueueState when the
// queue ends.
void CManager::RunCommandQueue(std::unique_ptr<CRequestQueue> queue)
{
    m_state = STATE_BUSY;
    RunQueue(std::move(queue));
}

// Also called by the clients through the callback given in the constructor, possibly when no queue
// is running, hence the test.
void CManager::DrainRunner()
{
    if (m_runner)
        m_runner->Drain();
}

// Opens no box while the queue is running; the failure is noted for the report OnQueueFinished
// makes, and only the status text and the features hear of it now.
void CManager::OnEntryFailed(int, const SQueueFailure& failure)
{
    m_queueReport.NoteFailure(failure);
    m_callback->SetStatusText(failure.message, ProtocolManager::ICallback::kActivityField);
    m_featureHandler->NotifyFailure(failure);
}

// The queue's end, in order: its result and any failure box, the state it leaves, the
// re-reads a download calls for, the bank download's report, then the invalidations that
// waited, and only when none runs, the controls come back.
void CManager::OnQueueFinished(IQueueProcessor::EStatus status)
{
    // The finished runner goes first, because steps below may start another queue, whose runner a
    // later reset would destroy.
    m_runner.reset();
    m_rereading = false;
    m_queueReport.End();

    const ProtocolManager::ICallback::EResult result = CQueueReport::QueueResult(status);
    // A cancelled queue gets no failure box.
    if (result == ProtocolManager::ICallback::RESULT_FAILED)
        m_queueReport.ReportQueueFailure();
    // False means the session was shutting down: the window may be closing, so nothing more is
    // reported or started.
    if (!LeaveQueueState(result))
        return;

    // Only a queue that succeeded triggers re-reads. The partitions must be read here, before
    // ForgetDownloadPartitions empties the list.
    if (status == IQueueProcessor::STATUS_OK)
        for (const unsigned partition : m_commands->GetPosting().GetDownloadPartitions())
            m_router->RefreshMissingDependencies(partition);
    m_queueReport.ReportBankPlaces(status);
    m_commands->GetPosting().ForgetDownloadPartitions();
    // True means waiting invalidations have started work of their own, whose end will bring the
    // controls back.
    if (m_invalidate->Flush())
        return;
    // OnSessionReady or another call above may have started a new queue, so the state is tested
    // again before the controls are released.
    if (m_state == STATE_IDLE && !m_featureHandler->NotifyReady())
        m_callback->OnBusyEnd(result);
}

// Returns whether OnQueueFinished may go on. The state is idle before any callback is made, so a
// callback that asks for work finds the session free.
bool CManager::LeaveQueueState(ProtocolManager::ICallback::EResult result)
{
    switch (m_state) {
    case STATE_SYNCHRONISING:
        m_state = STATE_IDLE;
        // The features are created before the window hears that the session is ready, and whatever
        // the result was.
        if (Product::CProductBase* model = Product::GetProduct())
            m_featureHandler->CreateFeatures(*m_commands, *model);
        m_callback->OnSessionReady(result);
        return true;
    case STATE_BUSY:
        m_state = STATE_IDLE;
        return true;
    case STATE_SHUTTING_DOWN:
        m_state = STATE_IDLE;
        // The same shutdown queue serves quitting and releasing the device; the window closes only
        // if no reselection was requested.
        if (!m_release.ReselectRequested(*m_portManager))
            m_callback->CloseWindow();
        return false;
    // A queue run without a state of its own leaves the session idle and ends normally.
    default:
        return true;
    }
}

// --- Quitting -------------------------------------------------------------------------------

CManager::EQuit CManager::RequestQuit()
{
    // With the port open, quitting needs an idle session and goes through a queue, so
    // QUIT_ACCEPTED means under way, and CloseWindow follows from LeaveQueueState. With the port
    // closed there is nothing to switch off, and the window is closed at once.
    if (IsPortOpen()) {
        if (m_state != STATE_IDLE) {
            ShowMessage("There is an operation in progress. Please cancel this before quitting.",
                        "Operation In Progress");
            return QUIT_REFUSED;
        }
        // Switches off what StartSession enabled. The pointers are tested as well as the options
        // because an open port does not imply a complete session.
        auto queue = std::make_unique<CRequestQueue>();
        if (m_clients.HasOption(OPTION_DISPLAY) && m_clients.Display())
            queue->PushBack(std::make_unique<CUIShutdownNoAck>(m_clients.Display()));
        if (m_clients.HasOption(OPTION_INSTRCTRL) && m_clients.InstrCtrl())
            queue->PushBack(std::make_unique<CInstrCtrlEnable>(m_clients.InstrCtrl(), false));
        if (m_clients.HasOption(OPTION_MIDIX) && m_clients.MIDIX())
            queue->PushBack(std::make_unique<CMIDIXEnable>(m_clients.MIDIX(), false));
        if (m_clients.HasOption(OPTION_FILE_TRANSFER) && m_fileManager)
            queue->PushBack(std::make_unique<CFTReqInvalidateEnable>(m_fileManager.get(), false));
        m_state = STATE_SHUTTING_DOWN;
        RunQueue(std::move(queue));
        return QUIT_ACCEPTED;
    }
    if (!m_release.ReselectRequested(*m_portManager))
        m_callback->CloseWindow();
    return QUIT_ACCEPTED;
}

// The request is noted before quitting starts, since RequestQuit may reach ReselectRequested
// before it returns. After a refusal it is withdrawn; otherwise a later ordinary quit would
// reselect the device instead of closing the window.
IPortManager::ERelease CManager::ReleaseDevice()
{
    m_release.Request();
    if (RequestQuit() == QUIT_ACCEPTED)
        return RELEASE_STARTED;
    m_release.Withdraw();
    return RELEASE_REFUSED;
}

// --- What the port manager reports besides ----------------------------------------------------

void CManager::SetStatusText(const wxString& text)
{
    m_callback->SetStatusText(text, ProtocolManager::ICallback::kActivityField);
}

// Without a prompt the message is dropped and the caller goes on; RequestQuit, for one, still
// refuses.
void CManager::ShowMessage(const wxString& text, const wxString& title)
{
    if (!m_prompt)
        return;
    Prompt::SMessage message;
    message.text = text;
    message.caption = title;
    message.icon = Prompt::ICON_WARNING;
    m_prompt->ShowMessage(message);
}

// --- What the main window asks ----------------------------------------------------------------

int CManager::GetFileTransferVersion() const
{
    // Reads the version the device describes, from the slot OnConnected uses for the product's
    // caps, so no file manager is needed.
    return m_portManager->GetDeviceDescription().GetProtocolVersion(CProtocolClients::kSlotFileTransfer);
}

} // namespace Orsk::ProtocolManager
