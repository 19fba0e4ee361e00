/*
 * Receives the file layer's notifications and hands them on, most of them to the active feature
 * or, without one, to the notifier. On the way it marks the running queue as failed or cancelled,
 * drives the instrument display, learns sound names and checks partition contents. During
 * synchronisation the content version and then the partition list let the queue go on. Files and
 * partitions reported changed are collected for a later re-read. OpenNotifier has to come before
 * AddListener, which registers nothing without a notifier.
 */
#include "orsk/protocolmanager/notificationrouter.h"

#include <vector>

#include "orsk/filemanager/feature/featurebase.h"
#include "orsk/filemanager/filesession/filemanager.h"
#include "orsk/filemanager/fileoperation.h"
#include "orsk/filemanager/partition.h"
#include "orsk/filemanager/progressinfo.h"
#include "orsk/filemanager/util/transfercheck/dependencies.h"
#include "orsk/filemanager/queueprogress.h"
#include "orsk/product/currentproduct.h"
#include "orsk/product/checklist.h"
#include "orsk/product/productbase.h"
#include "orsk/product/spartition.h"
#include "orsk/product/webaddress.h"
#include "orsk/protocolmanager/featurehandler/featurehandler.h"
#include "orsk/protocolmanager/requestqueue/ftentries.h"
#include "orsk/protocolmanager/icallback.h"
#include "orsk/protocolmanager/keepalive.h"
#include "orsk/protocolmanager/notify/invalidate.h"
#include "orsk/protocolmanager/commandsession.h"
#include "orsk/protocolmanager/filecommands.h"
#include "orsk/protocolmanager/protocolclients.h"
#include "orsk/protocolmanager/notify/notifier.h"
#include "orsk/protocolmanager/requestqueue/queuerunner.h"
#include "orsk/protocolmanager/requestqueue/requestqueue.h"
#include "orsk/soundlibrary/soundnames.h"
#include "orsk/uimanager/uimanager.h"

namespace Orsk::ProtocolManager {

using FileManager::SQueueProgress;
using Protocol::FileTransfer::CFile;
using Protocol::FileTransfer::CFileMap;
using Protocol::FileTransfer::SFileLocation;
using Protocol::FileTransfer::SPartitionInfo;

// Drops the file layer's notifications while nobody listens to them.
class CNotificationRouter::CDiscardingNotifier : public FileManager::ICallback {
public:
    // One shared instance is enough because it holds no state. It is created on first use and
    // lives until the program ends, so references to it stay valid.
    static CDiscardingNotifier& Get()
    {
        static CDiscardingNotifier discarding;
        return discarding;
    }
    void OnStateChanged(int, EState, const wxString&) override {}
    void OnOperationStarted(int, FileManager::EFileOperation, const wxString&) override {}
    Progress::EProgressAnswer OnProgress(int, FileManager::EFileOperation, const SQueueProgress&) override
    {
        // With nobody there to cancel, the operation is told to go on.
        return Progress::PROGRESS_CONTINUE;
    }
    void OnOperationDone(const FileManager::SProgressInfo&) override {}
    void OnPartitionUpdated(int, FileManager::EResultKind, const SPartitionInfo&, const CFileMap&, const wxString&,
                            bool) override {}
    void OnFileChanged(int, const CFile&) override {}
};

CNotificationRouter::CNotificationRouter(ICommandSession& session, SServices services)
    : m_session(session), m_services(std::move(services)), m_soundNames(SoundLibrary::CSoundNames::Get())
{
}

CNotificationRouter::~CNotificationRouter() = default;

void CNotificationRouter::OpenNotifier() { m_notifier = std::make_unique<CNotifier>(m_services.progress); }

// The notifier is handed to the keep-alive and not destroyed on the spot, because closing may be
// triggered from inside a report that is still using it. The reports below announce themselves
// there with a CCall.
void CNotificationRouter::CloseNotifier() { m_services.keepAlive.Release(std::move(m_notifier)); }

// Looked up again for each report, so the receiver changes as soon as a feature starts or ends.
// There is a receiver in every case, which spares the callers a null test.
FileManager::ICallback& CNotificationRouter::Target()
{
    if (FileManager::ICallback* feature = m_services.features.GetActiveFeature())
        return *feature;
    if (m_notifier)
        return *m_notifier;
    return CDiscardingNotifier::Get();
}

void CNotificationRouter::DrainRunner()
{
    if (CQueueRunner* runner = m_services.runner())
        runner->Drain();
}

// The file layer notifies the session once a partition has a listener; the session hands the
// notifications on.
FileManager::ICommand::EResult CNotificationRouter::AddListener(int partition, FileManager::ICallback* listener)
{
    if (!m_notifier)
        return FileManager::ICommand::RESULT_SUCCESS;
    const FileManager::ICommand::EResult added = m_notifier->AddListener(static_cast<unsigned>(partition), listener);
    // Just the first listener of a partition makes the router register with the file layer; later
    // ones are served by the notifier from that one registration.
    if (added == FileManager::ICommand::RESULT_SUCCESS &&
        m_notifier->GetListenerCount(static_cast<unsigned>(partition)) == 1)
        if (FileManager::CFileManager* files = m_session.GetFileManager())
            files->AddCallback(partition, this);
    return added;
}

// A ready state waits in the running queue, so that the listeners hear it after the
// requests queued before it have completed.
void CNotificationRouter::OnStateChangedEx(int partition, FileManager::ICallback::EState state,
                                           FileManager::ICallback::EState otherState, const wxString& text)
{
    // Lives to the end of the method, since draining the queue or calling a listener may close the
    // notifier while this report is still running.
    const CKeepAlive::CCall report(m_services.keepAlive);
    CQueueRunner* runner = m_services.runner();
    if (runner && state == FileManager::ICallback::STATE_READY && runner->GetQueue()) {
        runner->GetQueue()->PushBack(std::make_unique<CFTNotifyState>(&Target(), partition, state, otherState, text));
        runner->Drain();
        // The queued entry does the telling, so going on from here would report the same state
        // twice.
        return;
    }
    // The file manager reports the user's own cancel as a failure with the text
    // "Cancelled": the queue ends cancelled, not failed, and no failure box follows.
    if (runner && state == FileManager::ICallback::STATE_FAILED) {
        // The text is all that separates a cancel from a failure here, so the comparison depends
        // on the file manager's exact wording.
        if (text == wxS("Cancelled"))
            runner->SetCancelled();
        else
            runner->SetError();
        // Nothing the queue still holds can reach an instrument that has gone; each would
        // only add its own refusal to the one box the loss is worth.
        const FileManager::CFileManager* files = m_session.GetFileManager();
        if (files && files->GetState() == FileManager::Queue::STATE_DEVICE_GONE && runner->GetQueue())
            runner->GetQueue()->Clear();
    }
    const CFeatureHandler::CCallGuard held(m_services.features);
    // A feature is given the single state through OnStateChanged and does not learn otherState;
    // the other receivers get both.
    if (FileManager::ICallback* feature = m_services.features.GetActiveFeature())
        feature->OnStateChanged(partition, state, text);
    else
        Target().OnStateChangedEx(partition, state, otherState, text);
}

void CNotificationRouter::OnStateChanged(int partition, FileManager::ICallback::EState state,
                                         const wxString& text)
{
    // There is no second state to pass, so the one given stands in for both.
    OnStateChangedEx(partition, state, state, text);
}

void CNotificationRouter::OnOperationStarted(int partition, FileManager::EFileOperation operation,
                                             const wxString& text)
{
    const CKeepAlive::CCall report(m_services.keepAlive);
    // The option may be set while no display exists, so both are tested. The progress is reset
    // before the new text is set, and the bar does not start from the value of the previous
    // operation.
    if (m_services.clients.HasOption(CProtocolClients::OPTION_DISPLAY) && m_services.clients.Display()) {
        m_services.clients.Display()->ResetProgress();
        switch (operation) {
        case FileManager::OPERATION_DOWNLOAD: m_services.clients.Display()->SetText("Downloading..."); break;
        case FileManager::OPERATION_UPLOAD: m_services.clients.Display()->SetText("Uploading..."); break;
        case FileManager::OPERATION_DELETE: m_services.clients.Display()->SetText("Deleting..."); break;
        case FileManager::OPERATION_CLEAN: m_services.clients.Display()->SetText("Cleaning..."); break;
        case FileManager::OPERATION_FORMAT: m_services.clients.Display()->SetText("Formatting..."); break;
        case FileManager::OPERATION_CONVERT: m_services.clients.Display()->SetText("Converting..."); break;
        // Blanks replace the text of the operation before, so that "Downloading..." does not stay
        // on the display during something else.
        default: m_services.clients.Display()->SetText(wxString(' ', 16)); break;
        }
    }
    const CFeatureHandler::CCallGuard held(m_services.features);
    Target().OnOperationStarted(partition, operation, text);
}

Progress::EProgressAnswer CNotificationRouter::OnProgress(int partition, FileManager::EFileOperation operation,
                                                          const SQueueProgress& progress)
{
    const CKeepAlive::CCall report(m_services.keepAlive);
    if (m_services.clients.HasOption(CProtocolClients::OPTION_DISPLAY) && m_services.clients.Display()) {
        // Covers the same six operations that OnOperationStarted names on the display. For others
        // the text is blank and the bar is left where it was.
        switch (operation) {
        case FileManager::OPERATION_DOWNLOAD:
        case FileManager::OPERATION_UPLOAD:
        case FileManager::OPERATION_DELETE:
        case FileManager::OPERATION_CLEAN:
        case FileManager::OPERATION_FORMAT:
        case FileManager::OPERATION_CONVERT:
            m_services.clients.Display()->SetProgress(static_cast<int>(progress.overallPercent));
            break;
        default: break;
        }
    }
    const CFeatureHandler::CCallGuard held(m_services.features);
    // The receiver's answer goes back to the file layer unchanged, which is how a listener or
    // feature can stop the operation.
    return Target().OnProgress(partition, operation, progress);
}

void CNotificationRouter::OnOperationDone(const FileManager::SProgressInfo& info)
{
    const CKeepAlive::CCall report(m_services.keepAlive);
    if (CQueueRunner* runner = m_services.runner()) {
        // A cancel is kept apart from a failure so that the queue ends accordingly. The runner is
        // told before the receiver, and so already knows the outcome when the receiver reacts.
        if (info.result == FileManager::RESULT_KIND_CANCELLED)
            runner->SetCancelled();
        else if (info.result != FileManager::RESULT_KIND_SUCCESS)
            runner->SetError();
    }
    const CFeatureHandler::CCallGuard held(m_services.features);
    Target().OnOperationDone(info);
}

void CNotificationRouter::OnPartitionUpdated(int partition, FileManager::EResultKind resultKind,
                                             const SPartitionInfo& info,
                                             const CFileMap& files, const wxString& text, bool localUpdate)
{
    const CKeepAlive::CCall report(m_services.keepAlive);
    if (CQueueRunner* runner = m_services.runner(); runner && resultKind != FileManager::RESULT_KIND_SUCCESS)
        runner->SetError();
    // A local update skips both steps: no names are learnt from it and the content is not checked
    // again.
    if (!localUpdate) {
        LearnSoundNames(info, files);
        CheckPartitionContent(partition);
    }
    // Fetched after the content check, which may have cleared the dependency flag in the live
    // partition. The listeners thus get the corrected information, and the received info serves
    // only when no live partition exists.
    const FileManager::CPartition* live = m_services.commands.GetPartition(partition);
    // Sent to the notifier and not to Target(), so an active feature does not take partition
    // updates away from the partition's listeners. OnFileChanged does the same.
    FileManager::ICallback& notifier = m_notifier ? static_cast<FileManager::ICallback&>(*m_notifier)
                                                  : CDiscardingNotifier::Get();
    notifier.OnPartitionUpdated(partition, resultKind, live ? live->GetInfo() : info, files, text, false);
}

// The names of the instrument's piano and sample files identify the sounds that programs
// refer to by id.
void CNotificationRouter::LearnSoundNames(const SPartitionInfo& info, const CFileMap& files)
{
    // The partition's name decides what kind of sound its files are. A partition whose name gives
    // no kind is passed over, so its files add nothing to the names.
    int kind = 0;
    if (!SoundLibrary::CSoundNames::KindFromPartitionName(info.name, &kind))
        return;
    for (const auto& [location, file] : files)
        m_soundNames.Learn(kind, file->GetName());
}

// A partition whose files the program cannot handle as they are gets a notice on its page;
// files of an older format may be offered for conversion, and until then their
// dependencies are not read.
void CNotificationRouter::CheckPartitionContent(int partition)
{
    const Product::CProductBase* model = Product::GetProduct();
    FileManager::CPartition* live = m_services.commands.GetPartition(partition);
    if (!model || !live || partition < 0)
        return;
    // The model's partitions are shared and read only: the checks run on copies.
    Product::CCheckList checks;
    for (const auto& check : model->GetPartitionByIndex(static_cast<unsigned>(partition)).GetChecks())
        checks.Add(*check);
    ProtocolManager::ICallback::EVerdict verdict = ProtocolManager::ICallback::CHECK_PASSED;
    if (!checks.Run(live->GetFiles())) {
        verdict = ProtocolManager::ICallback::CHECK_FAILED;
        // Of the failures, the one about the file version is the one reported as convertible; the
        // others stay CHECK_FAILED.
        if (checks.GetCode() == Product::CCheck::CHECK_FILE_VERSION) {
            verdict = ProtocolManager::ICallback::CHECK_CONVERTIBLE;
            // Information is changed on a copy and written back through SetInfo. Clearing the flag
            // also makes RefreshMissingDependencies pass this partition over.
            SPartitionInfo info = live->GetInfo();
            info.flags[SPartitionInfo::FLAG_DEPENDENCIES] = 0;
            live->SetInfo(info);
        }
    }
    // Sent for a passed check as well, so the window also learns when a partition that failed
    // before is in order.
    m_services.window.OnPartitionCheck(partition, verdict, checks.GetMessage());
}

void CNotificationRouter::OnFileChanged(int partition, const CFile& file)
{
    const CKeepAlive::CCall report(m_services.keepAlive);
    if (m_notifier)
        m_notifier->OnFileChanged(partition, file);
}

// A content layout the model does not know cannot be shown safely: the instrument is let go.
void CNotificationRouter::OnContentVersion(uint32_t version, uint32_t, uint32_t)
{
    // Reports that arrive outside synchronisation are ignored, and so is the partition list below.
    if (m_session.GetState() != ICommandSession::STATE_SYNCHRONISING)
        return;
    Product::CProductBase* model = Product::GetProduct();
    if (!model)
        return;
    // Stored in the model before the support test. The queue is drained only for a supported
    // layout; otherwise the session is refused and its next request is not started from here.
    model->SetContentVersion(static_cast<int>(version));
    if (model->IsContentVersionSupported(static_cast<int>(version))) {
        DrainRunner();
        return;
    }
    m_services.refuse("Your version of Sorvel cannot handle the content layout of the connected Ulvo instrument.\n\n"
                      "Please upgrade Sorvel by visiting " +
                          Product::GetMakerWebAddress() + ".",
                      "Sorvel Is Outdated");
}

void CNotificationRouter::OnPartitionListReceived()
{
    if (m_session.GetState() != ICommandSession::STATE_SYNCHRONISING)
        return;
    FileManager::CFileManager* files = m_session.GetFileManager();
    if (Product::CProductBase* model = Product::GetProduct(); model && files) {
        wxArrayString names;
        const int count = files->GetPartitionCount();
        for (int index = 0; index < count; ++index)
            names.Add(files->GetPartitionName(index));
        // The model is given the instrument's partition names in their order first, because the
        // steps that follow ask it about partitions by that index.
        model->UpdatePartitionIndex(names);
        for (int index = 0; index < count; ++index)
            if (FileManager::CPartition* live = files->GetPartition(index))
                live->SetListener(model->GetPostInfoHook(live->GetName()));
        ApplyPartitionRules(*files, *model);
    }
    // The window is told before the queue goes on, so it knows the partitions by the time the next
    // requests bring their contents.
    m_services.window.OnPartitionsDefined();
    DrainRunner();
}

// The model's rules the planning of downloads keeps: the partition whose files may take
// four locations (the first such, where a model named several), and the partitions whose
// files stay in their own bank.
void CNotificationRouter::ApplyPartitionRules(FileManager::CFileManager& files, const Product::CProductBase& model)
{
    // Starts at -1 for no such partition, and that value is passed to the planner too, replacing
    // any earlier setting. If partitions 1 and 3 both carry the flag, 1 is kept. The loop still
    // runs to the end, because the bank rule has to reach each live partition.
    int multiLocation = -1;
    for (int index = 0; index < files.GetPartitionCount(); ++index) {
        const Product::SPartitionFlags& flags = model.GetPartitionByIndex(static_cast<unsigned>(index)).GetFlags();
        if (flags.multiLocationFiles && multiLocation == -1)
            multiLocation = index;
        if (FileManager::CPartition* live = files.GetPartition(index))
            live->SetBankBound(flags.categoryBanks);
    }
    files.GetPlanner().SetMultiLocationPartition(multiLocation);
}

// Merely noted here. The re-read is a queue of its own, started once nothing else runs, so a
// change reported in the middle of a transfer does not disturb it.
void CNotificationRouter::OnInvalidateFile(const SFileLocation& location) { m_services.invalidate.AddFile(location); }

void CNotificationRouter::OnInvalidatePartition(int32_t partition, int32_t)
{
    m_services.invalidate.AddPartition(partition);
}

// Programs that play a sound just downloaded still show it missing until they are read
// again.
void CNotificationRouter::RefreshMissingDependencies(unsigned partition)
{
    // Nothing is done unless the partition is one that others depend on; a download elsewhere
    // cannot supply a missing sound.
    const Product::CProductBase* model = Product::GetProduct();
    if (!model || !m_notifier || !model->GetPartitionByIndex(partition).GetFlags().dependencyTarget ||
        m_services.commands.GetPartitionCount() < 1)
        return;
    for (int index = 0; index < m_services.commands.GetPartitionCount(); ++index) {
        const FileManager::CPartition* live = m_services.commands.GetPartition(index);
        // Passes over partitions that nobody listens to, the sound partitions themselves and those
        // without dependency information, as none of them shows a missing sound that could be
        // corrected.
        if (!live || m_notifier->GetListenerCount(static_cast<unsigned>(index)) == 0 ||
            model->GetPartitionByIndex(static_cast<unsigned>(index)).GetFlags().soundPartition ||
            !live->GetInfo().HasFlag(SPartitionInfo::FLAG_DEPENDENCIES))
            continue;
        for (auto it = live->FilesBegin(); it != live->FilesEnd(); ++it) {
            std::vector<Protocol::FileTransfer::SDepSpec> resolved;
            std::vector<Protocol::FileTransfer::SDepSpec> missing;
            FileManager::Util::SplitDependencies(m_services.commands, *it->second, resolved, missing);
            // One missing dependency is enough: a program with two sounds found and one missing is
            // read again, one with all three found is not. Whether the missing sound is the one
            // just downloaded is not tested, so a file may be read again without any change.
            if (!missing.empty())
                m_services.invalidate.AddFile(it->first);
        }
    }
}

} // namespace Orsk::ProtocolManager
