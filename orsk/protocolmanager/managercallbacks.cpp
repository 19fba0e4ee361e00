/*
 * Routes what the file layer, the protocol clients and the features report to whoever should hear
 * it, and lets the same reports steer the running request queue. Target picks the receiver for
 * state, operation and progress reports, while partition updates and file changes go to the
 * notifier even when a feature is active. Failures and cancels are recorded on m_runner, and
 * several handlers end in DrainRunner so that the queue moves on once the session has acted on the
 * answer. Reported changes are collected in m_invalidate and turn into a queue of re-reads when
 * Invalidate finds the session idle.
 */
#include "orsk/feature/featurebase.h"
#include "orsk/filesession/filemanager.h"
#include "orsk/filemanager/fileoperation.h"
#include "orsk/filemanager/partition.h"
#include "orsk/filemanager/progressinfo.h"
#include "orsk/transfercheck/dependencies.h"
#include "orsk/filemanager/queueprogress.h"
#include "orsk/product/currentproduct.h"
#include "orsk/product/checklist.h"
#include "orsk/product/productbase.h"
#include "orsk/product/spartition.h"
#include "orsk/product/webaddress.h"
#include "orsk/featurehandler/featurehandler.h"
#include "orsk/requestqueue/ftentries.h"
#include "orsk/protocolmanager/icallback.h"
#include "orsk/notify/invalidate.h"
#include "orsk/requestqueue/invalidation.h"
#include "orsk/progress/iprogress.h"
#include "orsk/protocolmanager/manager.h"
#include "orsk/notify/notifyer.h"
#include "orsk/progress/overallprogress.h"
#include "orsk/requestqueue/queuerunner.h"
#include "orsk/requestqueue/requestqueue.h"
#include "orsk/soundlibrary/soundnames.h"
#include "orsk/uimanager/uimanager.h"

// What the session does with the notifications of the file layer, the display, the
// optional protocol clients, the features and the invalidation coalescer.

namespace Orsk::ProtocolManager {

using FileManager::SQueueProgress;
using Protocol::FileTransfer::CFile;
using Protocol::FileTransfer::CFileMap;
using Protocol::FileTransfer::SPartitionInfo;

// Receives the file layer's notifications while nobody else does.
class CManager::CDummyNotifyer : public FileManager::ICallback {
public:
    // One shared instance is enough because it holds no state. Being static, it outlives a queued
    // CFTNotifyState that was given its address by Target.
    static CDummyNotifyer& Get()
    {
        static CDummyNotifyer dummy;
        return dummy;
    }
    void OnStateChanged(int, EState, const wxString&) override {}
    void OnOperationStarted(int, FileManager::EFileOperation, const wxString&) override {}
    int OnProgress(int, FileManager::EFileOperation, const SQueueProgress&) override { return 0; }
    void OnOperationDone(const FileManager::SProgressInfo&) override {}
    void OnPartitionUpdated(int, int, const SPartitionInfo&, const CFileMap&, const wxString&, bool) override {}
    void OnFileChanged(int, const CFile&) override {}
};

// Chooses the receiver at the moment of the call: an active feature takes precedence over the
// notifier, and the dummy stands in when there is neither. Callers can therefore use the result
// without a null check, but a stored pointer to it does not follow a later change of receiver.
FileManager::ICallback& CManager::Target()
{
    if (FileManager::ICallback* feature = m_featureHandler->GetActiveFeature())
        return *feature;
    if (m_notifyer)
        return *m_notifyer;
    return CDummyNotifyer::Get();
}

// --- File layer ---------------------------------------------------------------------------

// The file layer notifies the session once a partition has a listener; the session hands the
// notifications on.
CManager::EResult CManager::AddListener(int partition, FileManager::ICallback* listener)
{
    // Without a notifier nothing is registered, yet the caller still gets success.
    if (!m_notifyer)
        return FileManager::ICommand::RESULT_SUCCESS;
    // The session hooks itself to the file manager when the partition's listener count reaches
    // one. A second listener brings the count to 2 and skips AddCallback, so the session is not
    // registered again for a partition it already hears.
    const EResult added = m_notifyer->AddListener(static_cast<unsigned>(partition), listener);
    if (added == FileManager::ICommand::RESULT_SUCCESS &&
        m_notifyer->GetListenerCount(static_cast<unsigned>(partition)) == 1 && m_fileManager)
        m_fileManager->AddCallback(partition, this);
    return added;
}

// A ready state waits in the running queue, so that the listeners hear it after the
// requests queued before it have completed.
void CManager::OnStateChangedEx(int partition, FileManager::ICallback::EState state,
                                FileManager::ICallback::EState otherState, const wxString& text)
{
    // Without a runner, or with a runner that has no queue, a ready state falls through and is
    // delivered directly below.
    if (m_runner && state == FileManager::ICallback::STATE_READY && m_runner->GetQueue()) {
        // Target is evaluated now, not when the entry runs, so the state goes to the receiver that
        // was active when it was queued. That receiver has to stay alive until the entry has run.
        m_runner->GetQueue()->PushBack(
            std::make_unique<CFTNotifyState>(&Target(), partition, state, otherState, text));
        DrainRunner();
        return;
    }
    // The file manager reports the user's own cancel as a failure with the text
    // "Cancelled": the queue ends cancelled, not failed, and no failure box follows.
    if (m_runner && state == FileManager::ICallback::STATE_FAILED) {
        // The comparison is exact, including case: "Cancelled" ends the queue as cancelled, while
        // a text such as "Cancelled by user" would count as an error.
        if (text == wxS("Cancelled"))
            m_runner->SetCancelled();
        else
            m_runner->SetError();
    }
    // An active feature is told through the short form and does not get otherState; the notifier
    // and the dummy get both states.
    if (FileManager::ICallback* feature = m_featureHandler->GetActiveFeature())
        feature->OnStateChanged(partition, state, text);
    else
        Target().OnStateChangedEx(partition, state, otherState, text);
}

void CManager::OnStateChanged(int partition, FileManager::ICallback::EState state, const wxString& text)
{
    // The short form carries a single state, so it is passed as both states and takes the same
    // path through the queue and the runner's result.
    OnStateChangedEx(partition, state, state, text);
}

void CManager::OnOperationStarted(int partition, FileManager::EFileOperation operation, const wxString& text)
{
    // The option alone is not enough: Display() can be null, so both are tested before the
    // instrument's display is used.
    if (m_clients.HasOption(CProtocolClients::OPTION_DISPLAY) && m_clients.Display()) {
        m_clients.Display()->ResetProgress();
        switch (operation) {
        case FileManager::OPERATION_DOWNLOAD: m_clients.Display()->SetText("Downloading..."); break;
        case FileManager::OPERATION_UPLOAD: m_clients.Display()->SetText("Uploading..."); break;
        case FileManager::OPERATION_DELETE: m_clients.Display()->SetText("Deleting..."); break;
        case FileManager::OPERATION_CLEAN: m_clients.Display()->SetText("Cleaning..."); break;
        case FileManager::OPERATION_FORMAT: m_clients.Display()->SetText("Formatting..."); break;
        case FileManager::OPERATION_CONVERT: m_clients.Display()->SetText("Converting..."); break;
        // Any other operation sets the text to sixteen spaces, so no wording is shown for it.
        default: m_clients.Display()->SetText(wxString(' ', 16)); break;
        }
    }
    Target().OnOperationStarted(partition, operation, text);
}

// The receiver's return value goes back to the file layer unchanged, and is 0 when the dummy
// answers. The display is updated for the same six operations that have a text in
// OnOperationStarted; others leave its progress alone.
int CManager::OnProgress(int partition, FileManager::EFileOperation operation, const SQueueProgress& progress)
{
    if (m_clients.HasOption(CProtocolClients::OPTION_DISPLAY) && m_clients.Display()) {
        switch (operation) {
        case FileManager::OPERATION_DOWNLOAD:
        case FileManager::OPERATION_UPLOAD:
        case FileManager::OPERATION_DELETE:
        case FileManager::OPERATION_CLEAN:
        case FileManager::OPERATION_FORMAT:
        case FileManager::OPERATION_CONVERT:
            m_clients.Display()->SetProgress(static_cast<int>(progress.overallPercent));
            break;
        default: break;
        }
    }
    return Target().OnProgress(partition, operation, progress);
}

void CManager::OnOperationDone(const FileManager::SProgressInfo& info)
{
    // The result is recorded on the runner before the receiver hears of it. A cancel is kept apart
    // from an error, and success leaves the runner's result untouched, so it does not erase an
    // earlier failure.
    if (m_runner) {
        if (info.result == FileManager::RESULT_KIND_CANCELLED)
            m_runner->SetCancelled();
        else if (info.result != FileManager::RESULT_KIND_SUCCESS)
            m_runner->SetError();
    }
    Target().OnOperationDone(info);
}

void CManager::OnPartitionUpdated(int partition, int resultKind, const SPartitionInfo& info, const CFileMap& files,
                                  const wxString& text, bool localUpdate)
{
    if (resultKind != FileManager::RESULT_KIND_SUCCESS && m_runner)
        m_runner->SetError();
    // Updates marked as local skip both the learning of names and the content check, so neither
    // the known names nor the verdict on the page changes for them.
    if (!localUpdate) {
        LearnSoundNames(info, files);
        CheckPartitionContent(partition);
    }
    // The live partition's info is preferred over the argument because CheckPartitionContent may
    // just have cleared its dependencies flag. Forwarding info instead would hand the listeners
    // the flag as it was before the check, so this has to stay after the check.
    const FileManager::CPartition* live = m_commands->GetPartition(partition);
    FileManager::ICallback& notifyer = m_notifyer ? static_cast<FileManager::ICallback&>(*m_notifyer)
                                                  : CDummyNotifyer::Get();
    notifyer.OnPartitionUpdated(partition, resultKind, live ? live->GetInfo() : info, files, text, false);
}

// The names of the instrument's piano and sample files identify the sounds that programs
// refer to by id.
void CManager::LearnSoundNames(const SPartitionInfo& info, const CFileMap& files)
{
    // The partition's name decides the kind of sound; a partition whose name gives no kind teaches
    // nothing.
    int kind = 0;
    if (!SoundLibrary::CSoundNames::KindFromPartitionName(info.name, &kind))
        return;
    for (const auto& [location, file] : files)
        m_soundNames->Learn(kind, file->GetName());
}

// A partition whose files the program cannot handle as they are gets a notice on its page;
// files of an older format may be offered for conversion, and until then their
// dependencies are not read.
void CManager::CheckPartitionContent(int partition)
{
    const Product::CProductBase* model = Product::GetProduct();
    FileManager::CPartition* live = m_commands->GetPartition(partition);
    // A negative partition is turned away before the cast to unsigned below, which would turn -1
    // into a huge index.
    if (!model || !live || partition < 0)
        return;
    // The model's partitions are shared and read only: the checks run on copies.
    Product::CCheckList checks;
    for (const auto& check : model->GetPartitionByIndex(static_cast<unsigned>(partition)).GetChecks())
        checks.Add(*check);
    ProtocolManager::ICallback::EVerdict verdict = ProtocolManager::ICallback::CHECK_PASSED;
    // A failed run starts as CHECK_FAILED and becomes CHECK_CONVERTIBLE when the code is
    // CHECK_FILE_VERSION. In that case the info is copied, its dependencies flag set to 0 and the
    // copy written back, after which RefreshMissingDependencies passes over the partition.
    if (!checks.Run(live->GetFiles())) {
        verdict = ProtocolManager::ICallback::CHECK_FAILED;
        if (checks.GetCode() == Product::CCheck::CHECK_FILE_VERSION) {
            verdict = ProtocolManager::ICallback::CHECK_CONVERTIBLE;
            SPartitionInfo info = live->GetInfo();
            info.flags[SPartitionInfo::FLAG_DEPENDENCIES] = 0;
            live->SetInfo(info);
        }
    }
    // Reported for a passed check too, so that the window also learns when a partition is in
    // order.
    m_callback->OnPartitionCheck(partition, verdict, checks.GetMessage());
}

void CManager::OnFileChanged(int partition, const CFile& file)
{
    if (m_notifyer)
        m_notifyer->OnFileChanged(partition, file);
}

// A content layout the model does not know cannot be shown safely: the instrument is let go.
void CManager::OnContentVersion(uint32_t version, uint32_t, uint32_t)
{
    // Outside synchronisation the version is ignored, and the queue is not drained on its account.
    if (m_state != STATE_SYNCHRONISING)
        return;
    Product::CProductBase* model = Product::GetProduct();
    if (!model)
        return;
    // The model is given the version before it is asked whether it supports it. A supported
    // version lets the synchronisation queue continue; otherwise the box is shown first and the
    // session ended after it, without draining the queue.
    model->SetContentVersion(static_cast<int>(version));
    if (model->IsContentVersionSupported(static_cast<int>(version))) {
        DrainRunner();
        return;
    }
    ShowMessage("Your version of Sorvel cannot handle the content layout of the connected Ulvo instrument.\n\n"
                "Please upgrade Sorvel by visiting " +
                    Product::GetMakerWebAddress() + ".",
                "Sorvel Is Outdated");
    EndRefusedSession();
}

void CManager::OnPartitionListReceived()
{
    if (m_state != STATE_SYNCHRONISING)
        return;
    // The names are passed in the file manager's index order, and the model's index is updated
    // before the rules are applied, because ApplyPartitionRules asks the model for flags by that
    // same index.
    if (Product::CProductBase* model = Product::GetProduct(); model && m_fileManager) {
        wxArrayString names;
        const int count = m_fileManager->GetPartitionCount();
        for (int index = 0; index < count; ++index)
            names.Add(m_fileManager->GetPartitionName(index));
        model->UpdatePartitionIndex(names);
        for (int index = 0; index < count; ++index)
            if (FileManager::CPartition* live = m_fileManager->GetPartition(index))
                live->SetListener(model->GetPostInfoHook(live->GetName()));
        ApplyPartitionRules(*model);
    }
    // The callback learns that the partitions are defined before the queue is drained, so it hears
    // this ahead of whatever the drain sets going.
    m_callback->OnPartitionsDefined();
    DrainRunner();
}

// The model's rules the planning of downloads keeps: the partition whose files may take
// four locations (the first such, where a model named several), and the partitions whose
// files stay in their own bank.
void CManager::ApplyPartitionRules(const Product::CProductBase& model)
{
    // -1 means that no partition has been found yet, and is passed on as such if none has the
    // flag. With the flag on partitions 2 and 5, 2 is stored and 5 no longer matches the test. The
    // bank rule is set for each partition, whether on or off.
    int multiLocation = -1;
    for (int index = 0; index < m_fileManager->GetPartitionCount(); ++index) {
        const Product::SPartitionFlags& flags = model.GetPartitionByIndex(static_cast<unsigned>(index)).GetFlags();
        if (flags.multiLocationFiles && multiLocation == -1)
            multiLocation = index;
        m_fileManager->SetBankBound(index, flags.categoryBanks);
    }
    m_fileManager->SetMultiLocationPartition(multiLocation);
}

// The location is just noted here; the reading happens when Invalidate builds a queue.
void CManager::OnInvalidateFile(const SFileLocation& location) { m_invalidate->AddFile(location); }

void CManager::OnInvalidatePartition(int32_t partition, int32_t) { m_invalidate->AddPartition(partition); }

// --- Features -----------------------------------------------------------------------------

void CManager::OnFeatureStarting(int)
{
    // Opens the busy period that OnFeatureReady closes with OnBusyEnd.
    m_callback->OnBusyStart();
    Target().OnStateChanged(FileManager::ICallback::kInstrument, FileManager::ICallback::STATE_BUSY_DOWNLOAD, "Feature starting...");
}

bool CManager::OnFeatureReady(int)
{
    // With no open port the feature gets false, and neither the ready state nor the end of the
    // busy period is reported from here.
    if (!IsPortOpen())
        return false;
    Target().OnStateChanged(FileManager::ICallback::kInstrument, FileManager::ICallback::STATE_READY, "Feature ready");
    m_callback->OnBusyEnd(ProtocolManager::ICallback::RESULT_OK);
    return true;
}

void CManager::ShowError(const wxString& text, const wxString& title) { m_progress->ShowError(text, title); }

void CManager::SetProgressMode(bool measurable) { m_progress->SetProgressMode(measurable); }

void CManager::RefreshLocations(const std::vector<SFileLocation>& locations) { m_progress->RefreshLocations(locations); }

bool CManager::OnFeatureProgress(const SQueueProgress& progress)
{
    Progress::SOverallProgress overall;
    overall.percent = progress.overallPercent;
    overall.rate = progress.rate;
    overall.estimateValid = progress.timeLeftValid;
    overall.secondsLeft = progress.secondsLeft;
    overall.operation = Progress::kFeatureOperation;
    // Exactly 1 from the progress target gives true; 0 or any other value gives false.
    return m_progress->OnProgress(overall) == 1;
}

// Programs that play a sound just downloaded still show it missing until they are read
// again.
void CManager::RefreshMissingDependencies(unsigned partition)
{
    // Goes on only if the given partition is one that dependencies can point to. It then looks
    // through partitions that have a listener, are not sound partitions themselves and carry the
    // dependencies flag.
    const Product::CProductBase* model = Product::GetProduct();
    if (!model || !m_notifyer || !model->GetPartitionByIndex(partition).GetFlags().dependencyTarget ||
        m_commands->GetPartitionCount() < 1)
        return;
    for (int index = 0; index < m_commands->GetPartitionCount(); ++index) {
        const FileManager::CPartition* live = m_commands->GetPartition(index);
        if (!live || m_notifyer->GetListenerCount(static_cast<unsigned>(index)) == 0 ||
            model->GetPartitionByIndex(static_cast<unsigned>(index)).GetFlags().soundPartition ||
            !live->GetInfo().HasFlag(SPartitionInfo::FLAG_DEPENDENCIES))
            continue;
        for (auto it = live->FilesBegin(); it != live->FilesEnd(); ++it) {
            std::vector<Protocol::FileTransfer::SDepSpec> resolved;
            std::vector<Protocol::FileTransfer::SDepSpec> missing;
            FileManager::Util::SplitDependencies(*m_commands, *it->second, resolved, missing);
            // One missing dependency is enough to have the file read again: a program with three
            // resolved sounds and one missing is added, one with all four resolved is not.
            if (!missing.empty())
                m_invalidate->AddFile(it->first);
        }
    }
}

// --- Invalidations ------------------------------------------------------------------------

// Taken only while nothing else runs; the re-reads run as a queue of their own without
// announcing a busy start.
bool CManager::Invalidate(const std::vector<SInvalidation>& invalidations)
{
    // Returning false leaves the collected invalidations uncleared, so they are still there for a
    // later attempt. A snapshot in progress holds the re-reads back just as a running operation
    // does.
    if (m_state != STATE_IDLE || !m_fileManager || !m_fileManager->IsIdle() || m_fileManager->IsSnapshotActive())
        return false;
    // The queue is built before Clear, since invalidations is a reference and must still hold its
    // entries while they are turned into requests.
    std::unique_ptr<CRequestQueue> queue = MakeInvalidationQueue(m_fileManager.get(), invalidations);
    m_invalidate->Clear();
    // The state turns busy before the runner starts, so a nested call to Invalidate is refused.
    // m_rereading is set before the drain, so that whatever the drain runs already sees the queue
    // as a re-read and not as a user's command.
    m_state = STATE_BUSY;
    StartRunner(std::move(queue));
    m_rereading = true;
    DrainRunner();
    return true;
}

} // namespace Orsk::ProtocolManager
