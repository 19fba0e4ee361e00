// The bundle download: the archive is unpacked, the wizard asks where its files go, what was
// agreed to go is deleted, and every file the instrument does not hold in the same form is
// downloaded, sounds before the programs that use them, inside one snapshot of the session's
// queue. When the last file has arrived, programs are relinked where the model needs it and
// the sounds the archive lacks are fetched from the sound library.
#include "orsk/filemanager/feature/bundle/bundledownloadrun.h"

#include <algorithm>
#include <set>

#include <wx/dir.h>
#include <wx/filename.h>

#include "orsk/filemanager/endcheck/endcheck.h"
#include "orsk/filemanager/feature/bundle/bundleservices.h"
#include "orsk/filemanager/feature/bundle/ibundlerunhost.h"
#include "orsk/filemanager/feature/bundle/ibundlewizard.h"
#include "orsk/filemanager/feature/featurebase.h"
#include "orsk/filemanager/feature/progresssteps.h"
#include "orsk/filemanager/downloadtarget.h"
#include "orsk/filemanager/progressinfo.h"
#include "orsk/filemanager/queueprogress.h"
#include "orsk/filemanager/icommandex.h"
#include "orsk/filemanager/localfile.h"
#include "orsk/filemanager/localfilecollection.h"
#include "orsk/filemanager/partition.h"
#include "orsk/filemanager/util/depinfo/depinfo.h"
#include "orsk/filemanager/util/transfercheck/filecompare.h"
#include "orsk/filemanager/util/transfercheck/modelpartition.h"
#include "orsk/filemanager/util/soundtransfer/restore.h"
#include "orsk/filemanager/util/filenames/namechecks.h"
#include "orsk/filestream/metadata.h"
#include "orsk/filesystem/filesystem.h"
#include "orsk/product/currentproduct.h"
#include "orsk/product/productbase.h"
#include "orsk/product/sbundlesettings.h"
#include "orsk/product/spartition.h"
#include "orsk/prompt/iprompt.h"
#include "orsk/protocol/filetransfer/file.h"
#include "orsk/protocol/filetransfer/spartitioninfo.h"
#include "programconverter/service/resultbox.h"

namespace Orsk::FileManager::Feature {

using SDepSpec = ICommand::SDepSpec;
using Protocol::FileTransfer::SFileLocation;

namespace {

// What the run answers for a plan that sends nothing, or DOWNLOAD_STARTED for one to issue.
CBundleDownloadRun::EResult ResultOf(CBundleDownloadPlan::EPlanned planned)
{
    switch (planned) {
    case CBundleDownloadPlan::PLANNED: return CBundleFeature::DOWNLOAD_STARTED;
    case CBundleDownloadPlan::PLANNED_CANCELLED: return CBundleFeature::DOWNLOAD_CANCELLED;
    case CBundleDownloadPlan::PLANNED_UP_TO_DATE: return CBundleFeature::DOWNLOAD_UP_TO_DATE;
    case CBundleDownloadPlan::PLANNED_FAILED: return CBundleFeature::DOWNLOAD_REFUSED;
    case CBundleDownloadPlan::PLANNED_UNPLACED: return CBundleFeature::DOWNLOAD_UNREADABLE;
    }
    return CBundleFeature::DOWNLOAD_FAILED;
}

// Where a sound of the bundle that the instrument may place freely starts looking: the first
// place from the one it had where the instrument holds nothing now and that is not given:
// given holds the places of this run's earlier files and those its deletions leave, which
// the instrument's programs that played the deleted file by its place would play the
// newcomer in. The target as it was when there is none.
SFileLocation UnheldPlace(const CPartition& live, const SFileLocation& target, const FileStream::CMetaData& meta,
                          std::set<SFileLocation>& given)
{
    const Protocol::FileTransfer::SPartitionInfo& info = live.GetInfo();
    const auto banks = static_cast<int32_t>(info.RealBankCount());
    const int32_t first = info.HasFlag(Protocol::FileTransfer::SPartitionInfo::FLAG_LOCATIONS_FROM_ONE) ? 1 : 0;
    const int32_t fromBank = meta.GetBank() >= 0 ? meta.GetBank() : 0;
    const int32_t lastBank = live.IsBankBound() ? fromBank : banks - 1;
    for (int32_t bank = fromBank; bank <= lastBank && bank < banks; ++bank) {
        const int32_t from = bank == fromBank && meta.GetBank() >= 0 ? std::max(meta.GetLocation(), first) : first;
        for (int32_t location = from; location < info.banks[static_cast<size_t>(bank)].size; ++location) {
            const SFileLocation here{target.partition, bank, location};
            Protocol::FileTransfer::CFile* held = nullptr;
            if (live.FindFileByLocation(here, held) != CPartition::PARTITION_DONE && given.insert(here).second)
                return here;
        }
    }
    return target;
}

// Every empty place a program of the instrument names by place: the sound that was there
// went (an earlier run let it go for room, or stopped before its copy came in), and a sound
// put there would be played in its stead.
void AddPlayedEmptyPlaces(ICommandEx& manager, std::set<SFileLocation>& given)
{
    for (int index = 0; index < manager.GetPartitionCount(); ++index) {
        const CPartition* live = std::as_const(manager).GetPartition(index);
        if (live == nullptr)
            continue;
        for (auto it = live->FilesBegin(); it != live->FilesEnd(); ++it) {
            const Protocol::FileTransfer::CFile& file = *it->second;
            if (file.GetDependencyStatus() != Protocol::FileTransfer::CFile::DEPENDENCIES_VALID)
                continue;
            for (const SDepSpec& entry : file.GetDependencies()) {
                const SFileLocation place{entry.partition, entry.bank, entry.location};
                const CPartition* sounds = std::as_const(manager).GetPartition(entry.partition);
                Protocol::FileTransfer::CFile* held = nullptr;
                if (entry.depType == SDepSpec::DEP_BY_LOCATION && entry.status != SDepSpec::STATUS_NONE &&
                    sounds != nullptr && sounds->FindFileByLocation(place, held) != CPartition::PARTITION_DONE)
                    given.insert(place);
            }
        }
    }
}

// Whether the run removes the file at that place: in the bank it replaces, or for a file of
// the bundle.
bool IsRemoved(const SFileLocation& where, const std::vector<SFileLocation>& deletes,
               const CBundleDownloadPlan::Records& records)
{
    return std::find(deletes.begin(), deletes.end(), where) != deletes.end() ||
           std::any_of(records.begin(), records.end(), [&](const CBundleDownloadPlan::SRecord& other) {
               return other.replace && other.existing == where;
           });
}

} // namespace

CBundleDownloadRun::CBundleDownloadRun(IBundleRunHost& host)
    : CBundleRun(host, "The instrument changed before anything of the bundle was sent to it, so nothing was downloaded."),
      m_plan(host.Manager(), *this, host.Services().prompt, host.Services().library),
      m_relink(host.Manager()),
      m_removals(host.Manager()),
      m_owed(host.Services().owedRelinks != nullptr ? *host.Services().owedRelinks : m_ownOwed)
{
    const SBundleServices& services = host.Services();
    if (services.prompt != nullptr) {
        m_restore = std::make_unique<Util::CRestore>(this, *services.prompt, services.creator, services.library);
        m_restore->SetCommand(&host.Manager());
    }
}

CBundleDownloadRun::~CBundleDownloadRun() = default;

CBundleDownloadRun::EResult CBundleDownloadRun::Start(CLocalFilePtr bundle, const SFileLocation& target,
                                                      CLocalFileCollection& collection)
{
    Begin(std::move(bundle), target);
    // The wizard and the questions run nested event loops until the downloads are committed.
    CEventsLetThrough dialogs(Host());
    UpdateBundleName();
    Host().BeginRun();
    if (const EResult unpacked = UnpackDownload())
        return unpacked;
    int bank = -1;
    bool downloadOnly = false;
    if (const EResult asked = AskWizard(bank, downloadOnly))
        return asked;
    Locations deletes;
    if (const EResult removed = PlanRemovals(bank, downloadOnly, deletes))
        return removed;
    return StartDownloads(bank, downloadOnly, deletes, collection, dialogs);
}

CBundleDownloadRun::EResult CBundleDownloadRun::StartDownloads(int bank, bool downloadOnly, const Locations& deletes,
                                                               CLocalFileCollection& collection,
                                                               CEventsLetThrough& dialogs)
{
    SetActive(true);
    m_pendingTransfers = 0;
    CBundleDownloadPlan::SRequest request;
    request.tree = m_tree.get();
    request.root = Host().TempPath();
    request.archive = BundleFile()->GetFullPath();
    request.bundleName = BundleName();
    request.dropped = Location();
    request.bank = bank;
    request.replaceBank = m_replaceBank;
    request.downloadOnly = downloadOnly;
    Records records;
    EResult started = ResultOf(m_plan.Make(request, records));
    // Its questions let events through.
    if (EndIfGone())
        return CBundleFeature::DOWNLOAD_FAILED;
    if (started == CBundleFeature::DOWNLOAD_STARTED || started == CBundleFeature::DOWNLOAD_UP_TO_DATE)
        NoteOwedUsers(records, deletes);
    if (started == CBundleFeature::DOWNLOAD_STARTED)
        started = IssueDownloads(records, deletes, downloadOnly, collection);
    // A bank to replace does not hold the mending back: with every file in place, nothing of
    // the bank is deleted either way, and a run that stopped before the end would otherwise
    // leave a program of the bundle playing another sound while this one said up to date.
    if (started == CBundleFeature::DOWNLOAD_UP_TO_DATE && (m_relink.HasReplaced() || m_relink.NeedsRepair(*m_tree)))
        return RepairLinks(dialogs);
    if (started != CBundleFeature::DOWNLOAD_STARTED)
        return EndUnstarted(started);

    ShowConversionResult();
    if (EndIfGone())
        return CBundleFeature::DOWNLOAD_FAILED;
    dialogs.End();
    m_state = STATE_DOWNLOADING;
    // Without the commit nothing is sent and no result would ever end the run.
    if (!Manager().CommitSnapshot()) {
        FailWithDetail("Unable to start the downloads");
        return CBundleFeature::DOWNLOAD_REFUSED;
    }
    return CBundleFeature::DOWNLOAD_STARTED;
}

// --- Notifications ----------------------------------------------------------------------------

void CBundleDownloadRun::OnOperationStarted(int partition, EFileOperation operation, const wxString& text)
{
    if (!IsIdle() && operation == OPERATION_DELETE)
        m_removals.Deleting(partition);
    CBundleRun::OnOperationStarted(partition, operation, text);
}

CBundleRun::EPhase CBundleDownloadRun::Phase() const
{
    switch (m_state) {
    case STATE_IDLE: return PHASE_IDLE;
    case STATE_CANCELLED: return PHASE_CANCELLED;
    case STATE_FAILING: return PHASE_FAILING;
    default: return PHASE_GOING;
    }
}

void CBundleDownloadRun::OnDone(const SProgressInfo& info)
{
    const bool succeeded = info.result == RESULT_KIND_SUCCESS;
    if (info.operation == OPERATION_DELETE && succeeded)
        m_removals.Deleted(info.location.partition);
    switch (info.operation) {
    case OPERATION_DOWNLOAD:
    case OPERATION_CLEAN:
        if (m_state != STATE_DOWNLOADING)
            return;
        if (info.result == RESULT_KIND_CANCELLED)
            m_state = STATE_CANCELLED;
        else if (!succeeded)
            FailWhenReady(info.message, Detail(info.message));
        else if (info.operation == OPERATION_DOWNLOAD)
            OnFileDownloaded(info.location, info.detail);
        return;
    case OPERATION_SET_DEPENDENCY:
        if (m_state != STATE_RELINKING)
            return;
        if (!succeeded)
            FailWhenReady(info.message, Detail(info.message));
        else
            TakeRelinkStep(m_relink.OnProgramRelinked());
        return;
    case OPERATION_GET_DEPENDENCY:
        if (m_state != STATE_READING_LINKS && m_state != STATE_CHECKING)
            return;
        if (!succeeded)
            FailWhenReady(info.message, Detail(info.message));
        else if (m_state == STATE_READING_LINKS)
            TakeRelinkStep(m_relink.OnProgramRead());
        else
            TakeRelinkStep(m_relink.OnProgramChecked(info.location));
        return;
    default: return;
    }
}

void CBundleDownloadRun::Step()
{
    switch (m_state) {
    case STATE_DOWNLOADING:
        // Nothing was sent that a result would answer (the bundle's programs were only
        // moved into the bank): the programs are relinked as after the last download.
        if (m_pendingTransfers != 0)
            return;
        m_state = STATE_RELINKING;
        TakeRelinkStep(m_relink.RelinkUsers());
        // A relink that asks nothing of the session hears no ready state after it.
        if (m_state == STATE_DOWNLOADED)
            ListForEnd();
        return;
    case STATE_DOWNLOADED: ListForEnd(); return;
    case STATE_LISTED: CompareEnd(); return;
    case STATE_CANCELLED: {
        // Removals and files that came in before the cancel stay: the user is told which.
        const wxString changed = DescribeStop();
        End("Bundle download cancelled.");
        if (!changed.empty() && Host().Services().prompt != nullptr) {
            Prompt::SMessage notice;
            notice.caption = BundleName() + " Download";
            notice.icon = Prompt::ICON_INFORMATION;
            notice.text = "Bundle download cancelled.\n\n" + changed;
            Host().Services().prompt->ShowMessage(notice);
        }
        return;
    }
    default: return;
    }
}

void CBundleDownloadRun::ResetRun()
{
    m_state = STATE_IDLE;
    m_tree.reset();
    m_srcBank = -1;
    m_replaceBank = false;
    m_downloaded.clear();
    m_pendingTransfers = 0;
    m_relink.Reset();
    m_removals.Clear();
    m_awaited.clear();
    m_end.Reset();
}

void CBundleDownloadRun::End(const wxString& text)
{
    if (!m_downloaded.empty())
        Host().RefreshLocations(m_downloaded);
    Complete(text);
}

void CBundleDownloadRun::ListForEnd()
{
    m_state = STATE_LISTED;
    if (const ICommand::EResult refused = Manager().RefreshAllPartitions()) {
        const wxString text = "Bundle download failed: the instrument could not be listed again to check what the "
                              "run left: " +
                              Manager().GetResultText(refused);
        Fail(text, Detail(text));
    }
}

void CBundleDownloadRun::CompareEnd()
{
    const EndCheck::CEndCheckResult result = EndCheck::CEndCheck::Check(Manager(), m_end.Make(m_relink));
    if (!result.IsEqual()) {
        // The differences are the whole of what the user learns: what a stop would name
        // (files lost on the way, files not received) is among them.
        m_removals.Clear();
        m_awaited.clear();
        const wxString text = "Bundle download failed: " + CFeatureBase::EndDiffers(result);
        Fail(text, text);
        return;
    }
    const bool missing = m_plan.HasMissingSounds() && m_restore;
    End("Bundle downloaded successfully.");
    if (missing)
        RestoreMissingSounds();
}

void CBundleDownloadRun::RestoreMissingSounds()
{
    const std::map<int, std::set<wxString>> missing = m_plan.TakeMissingSounds();
    for (const auto& [partition, sources] : missing) {
        const wxString name = Util::ModelPartition(Manager(), partition).GetName();
        for (const wxString& source : sources)
            if (!m_restore->QueueRestore(source, name))
                Status("Unable to restore " + source);
    }
}

void CBundleDownloadRun::OnRestoreMessage(const wxString& text) { Status(text); }

void CBundleDownloadRun::OnRestoreProgress(int percent)
{
    SQueueProgress record;
    record.overallPercent = percent;
    record.stepPercent = percent;
    Host().ShowProgress(record);
}

// --- Steps ------------------------------------------------------------------------------------

CBundleDownloadRun::EResult CBundleDownloadRun::UnpackDownload()
{
    CProgressSteps& steps = Host().Steps();
    steps.AddStep(kWeightVerify);
    steps.AddStep(kWeightTransfer);
    steps.AddStep(kWeightDependencies);
    if (Host().Services().wizard == nullptr || m_restore == nullptr || Host().Services().prompt == nullptr) {
        Fail("Bundle download is not available.", "Bundle download is not available in this version.");
        return CBundleFeature::DOWNLOAD_REFUSED;
    }
    switch (Verify(m_tree, m_srcBank)) {
    case VERIFIED: break;
    case VERIFY_CANCELLED: return CBundleFeature::DOWNLOAD_CANCELLED;
    case VERIFY_FAILED: return CBundleFeature::DOWNLOAD_FAILED;
    case VERIFY_META_REFUSED: return CBundleFeature::DOWNLOAD_META_REFUSED;
    }
    if (!CheckContents())
        return CBundleFeature::DOWNLOAD_FAILED;
    steps.NextStep();
    Manager().SetWorkingFolder(wxFileName(BundleFile()->GetFullPath()).GetPath());
    return CBundleFeature::DOWNLOAD_STARTED;
}

CBundleDownloadRun::EResult CBundleDownloadRun::PlanRemovals(int bank, bool downloadOnly, Locations& deletes)
{
    if (!BuildDeleteList(bank, deletes))
        return CBundleFeature::DOWNLOAD_REFUSED;
    m_end.Begin(EndCheck::CInstrumentState::Read(Manager()));
    if (!Manager().BeginSnapshot()) {
        FailWithDetail("Unable to lock queue");
        return CBundleFeature::DOWNLOAD_REFUSED;
    }
    const size_t suggested = downloadOnly ? 0 : m_restore->GetSuggestedFiles().GetCount();
    if (!deletes.empty() || suggested != 0) {
        const bool confirmed = ConfirmReplace(bank, deletes.size(), suggested);
        if (EndIfGone())
            return CBundleFeature::DOWNLOAD_FAILED;
        if (!confirmed) {
            Manager().RollbackSnapshot();
            Stop();
            ReportProgress(0);
            Status("Bundle download cancelled.");
            return CBundleFeature::DOWNLOAD_CANCELLED;
        }
        if (!deletes.empty() && Manager().Delete(deletes) != ICommand::RESULT_SUCCESS) {
            Manager().RollbackSnapshot();
            FailWithDetail("Unable to perform pre-download delete");
            return CBundleFeature::DOWNLOAD_REFUSED;
        }
    }
    // The decisions are taken with the removals planned, as the instrument will be.
    if (!downloadOnly && !DeleteSuggested())
        return CBundleFeature::DOWNLOAD_REFUSED;
    return CBundleFeature::DOWNLOAD_STARTED;
}

CBundleDownloadRun::EResult CBundleDownloadRun::RepairLinks(CEventsLetThrough& dialogs)
{
    // Nothing is sent: the programs the instrument holds are only pointed at their sounds.
    if (Manager().IsSnapshotActive())
        Manager().RollbackSnapshot();
    m_end.ForgetSteps();
    dialogs.End();
    if (m_relink.HasReplaced()) {
        // Programs an earlier run left on an empty place go first, as after the downloads.
        m_state = STATE_RELINKING;
        TakeRelinkStep(m_relink.RelinkUsers());
    } else {
        m_state = STATE_READING_LINKS;
        TakeRelinkStep(m_relink.ReadDownloadedPrograms(*m_tree));
    }
    return CBundleFeature::DOWNLOAD_STARTED;
}

CBundleDownloadRun::EResult CBundleDownloadRun::EndUnstarted(EResult started)
{
    // Without a snapshot a rollback would abort whatever the session runs next.
    if (Manager().IsSnapshotActive())
        Manager().RollbackSnapshot();
    const wxString name = BundleName();
    Prompt::SMessage notice;
    notice.caption = name + " Download";
    notice.icon = Prompt::ICON_INFORMATION;
    if (started == CBundleFeature::DOWNLOAD_UP_TO_DATE) {
        Stop();
        ReportProgress(0);
        Status("Instrument is up to date.");
        notice.text = "All files are already downloaded to instrument.";
        Host().Services().prompt->ShowMessage(notice);
    } else if (started == CBundleFeature::DOWNLOAD_CANCELLED) {
        Stop();
        ReportProgress(0);
        Status("Bundle download cancelled.");
        notice.text = name + " download cancelled.";
        Host().Services().prompt->ShowMessage(notice);
    }
    // Any other answer ended the run with its own report.
    return started;
}

CBundleDownloadRun::EResult CBundleDownloadRun::AskWizard(int& bank, bool& downloadOnly)
{
    SFileLocation where = Location();
    if (where.bank == -1 || where.bank == SDownloadTarget::kEveryBank)
        where.bank = m_srcBank;
    const Product::SPartition& model = Util::ModelPartition(Manager(), Location().partition);
    IBundleWizard::SRequest request;
    request.command = &Manager();
    request.restore = m_restore.get();
    request.tree = m_tree.get();
    request.bundleFile = BundleFile()->GetFullPath();
    request.bundleName = BundleName();
    request.itemNoun = model.GetItemNoun();
    request.dependencyNouns = model.GetNouns().ShownPlural();
    request.contentVersion = Meta().GetContentVersion();
    request.target = where;
    request.replaceByDefault = m_srcBank != -1 && m_srcBank != SDownloadTarget::kEveryBank;
    const IBundleWizard::SAnswer answer = Host().Services().wizard->Ask(request);
    if (EndIfGone())
        return CBundleFeature::DOWNLOAD_FAILED;
    if (answer.result != IBundleWizard::WIZARD_DOWNLOAD) {
        Stop();
        ReportProgress(0);
        Status(answer.result == IBundleWizard::WIZARD_CANCEL ? "Bundle download cancelled." : "Unknown error occurred");
        return CBundleFeature::DOWNLOAD_CANCELLED;
    }
    m_replaceBank = answer.replace;
    bank = answer.bank;
    downloadOnly = answer.downloadOnly;
    return CBundleFeature::DOWNLOAD_STARTED;
}

bool CBundleDownloadRun::BuildDeleteList(int bank, Locations& deletes)
{
    std::vector<CBundleFileTree::CNode*> listed;
    m_tree->Collect(CBundleFileTree::COLLECT_LISTED, listed);
    const CPartition* destination =
        listed.empty() ? nullptr : CBundleDownloadPlan::FindBundlePartition(Manager(), listed.front()->GetName());
    if (destination == nullptr) {
        const wxString text = m_replaceBank ? "Unable to build delete list: Internal error" : "Unable to get partition";
        Fail(text, text);
        return false;
    }
    // The bank picks the files to delete and the targets of the downloads: it must be one
    // of the destination's banks (in add mode, none at all is allowed too).
    const bool inRange = bank >= 0 && size_t(bank) < destination->GetInfo().RealBankCount();
    if (!inRange && (m_replaceBank || bank != -1)) {
        Fail("Meta data srcBank out of range", "Meta data srcBank out of range");
        return false;
    }
    if (!m_replaceBank)
        return true;
    for (auto it = destination->FilesBegin(); it != destination->FilesEnd(); ++it)
        if (it->second->GetBank() == bank)
            deletes.push_back(it->second->GetFileLocation());
    return true;
}

bool CBundleDownloadRun::ConfirmReplace(int bank, size_t deleteCount, size_t suggestedCount)
{
    std::vector<CBundleFileTree::CNode*> listed;
    m_tree->Collect(CBundleFileTree::COLLECT_LISTED, listed);
    const CPartition* destination = CBundleDownloadPlan::FindBundlePartition(Manager(), listed.front()->GetName());
    wxString text;
    if (deleteCount != 0 && bank >= 0) {
        text = wxString::Format("The entire contents of %s will be replaced",
                                destination->GetInfo().banks[size_t(bank)].GetLabel());
        if (suggestedCount != 0)
            text += " and ";
    }
    if (suggestedCount > 1)
        text += wxString::Format("%zu samples/pianos will be deleted", suggestedCount);
    else if (suggestedCount == 1)
        text += wxString::Format("%zu sample/piano will be deleted", suggestedCount);
    text += ".\n\nDo you wish to continue?";
    Prompt::SMessage question;
    question.text = text;
    question.caption = BundleName() + " Download";
    question.buttons = Prompt::BUTTONS_YES_NO;
    question.noDefault = true;
    question.icon = Prompt::ICON_QUESTION;
    return Host().Services().prompt->ShowMessage(question) == Prompt::ANSWER_YES;
}

bool CBundleDownloadRun::DeleteSuggested()
{
    // Sounds that changed or went since the wizard suggested them are left alone.
    const Locations unchanged = m_restore->GetSuggestedFiles().LocationsStillUnchanged(Manager());
    if (m_restore->DeleteSuggested() == Util::CRestore::DELETE_QUEUED) {
        m_removals.Queued(unchanged);
        m_end.Delete(unchanged);
        return true;
    }
    Manager().RollbackSnapshot();
    FailWithDetail("Unable to perform pre-download delete");
    return false;
}

CBundleDownloadRun::EResult CBundleDownloadRun::RestartSnapshot(const Records& records, const Locations& deletes, bool downloadOnly)
{
    // The session runs the steps of each partition together, in the order the partitions
    // first appear in its queue: the plan is made again so that the bank's deletion does
    // not take the bundle's own partition ahead of the sounds.
    Manager().RollbackSnapshot();
    m_removals.Clear();
    m_end.ForgetSteps();
    if (!Manager().BeginSnapshot()) {
        FailWithDetail("Unable to lock queue");
        return CBundleFeature::DOWNLOAD_REFUSED;
    }
    // The files are noted before their removal is queued: the queue's plan already shows
    // them gone.
    m_removals.Note(deletes);
    if (!downloadOnly)
        for (const Util::SSuggestedFile& suggested : m_restore->GetSuggestedFiles().GetSuggested())
            m_removals.Note({suggested.location});
    if (!downloadOnly && !DeleteSuggested())
        return CBundleFeature::DOWNLOAD_REFUSED;
    for (const CBundleDownloadPlan::SRecord& record : records)
        if (record.replace)
            m_removals.Note({record.existing});
    return CBundleFeature::DOWNLOAD_STARTED;
}

CBundleDownloadRun::EResult CBundleDownloadRun::DeleteBank(const Locations& deletes)
{
    if (Manager().Delete(deletes) != ICommand::RESULT_SUCCESS)
        return RefuseDownloads("Unable to perform pre-download delete");
    m_removals.Queued(deletes);
    m_end.Delete(deletes);
    return CBundleFeature::DOWNLOAD_STARTED;
}

CBundleDownloadRun::EResult CBundleDownloadRun::IssueDownloads(const Records& records, const Locations& deletes, bool downloadOnly,
                                         CLocalFileCollection& collection)
{
    if (const EResult restarted = RestartSnapshot(records, deletes, downloadOnly))
        return restarted;
    const Product::CProductBase* model = Product::GetProduct();
    const bool shortageAllowed = model != nullptr && model->NeedsBundleConversion(Meta().GetContentVersion());
    bool bankDeleted = deletes.empty();
    // The places the run's deletions leave are not given to the bundle's sounds, but for
    // those of unused sounds, which no program would play the newcomer in.
    std::set<SFileLocation> given(deletes.begin(), deletes.end());
    if (!downloadOnly)
        for (const Util::SSuggestedFile& suggested : m_restore->GetSuggestedFiles().GetSuggested())
            if (!suggested.users.empty())
                given.insert(suggested.location);
    for (const CBundleDownloadPlan::SRecord& record : records)
        if (record.replace)
            given.insert(record.existing);
    // Nor those that programs still play by place: their sound is owed or was let go.
    AddPlayedEmptyPlaces(Manager(), given);
    // The sounds the bundle's copies replace in other places go before any copy is placed:
    // two sounds that trade banks, where each bank is full and keeps its files, each need
    // the place the other leaves.
    for (const CBundleDownloadPlan::SRecord& record : records)
        if (IsReplacedElsewhere(record))
            if (const EResult deleted = DeleteReplaced(record, records, deletes))
                return deleted;
    for (const CBundleDownloadPlan::SRecord& record : records) {
        if (!bankDeleted && record.target.partition == Location().partition) {
            if (const EResult deleted = DeleteBank(deletes))
                return deleted;
            bankDeleted = true;
        }
        if (const EResult issued = IssueRecord(record, records, deletes, shortageAllowed, given, collection))
            return issued;
    }
    return bankDeleted ? CBundleFeature::DOWNLOAD_STARTED : DeleteBank(deletes);
}

CBundleDownloadRun::EResult CBundleDownloadRun::IssueRecord(const CBundleDownloadPlan::SRecord& record, const Records& records,
                                      const Locations& deletes, bool shortageAllowed,
                                      std::set<SFileLocation>& given, CLocalFileCollection& collection)
{
    if (record.move)
        return MoveIntoBank(record);
    const FileStream::CMetaData* meta = record.download ? record.file->GetMetaData() : nullptr;
    const bool inPlace = IsReplacedInPlace(record);
    if (inPlace)
        NoteUsers(record, deletes, records, true);
    else if (record.replace && !IsReplacedElsewhere(record))
        if (const EResult deleted = DeleteReplaced(record, records, deletes))
            return deleted;
    if (!record.download)
        return CBundleFeature::DOWNLOAD_STARTED;
    collection.Add(record.file);
    CLocalFileCollection one;
    one.Add(record.file);
    const bool free = record.target.partition != Location().partition && record.target.bank == -1;
    const CPartition* target = std::as_const(Manager()).GetPartition(record.target.partition);
    const bool anyBank = free || (record.target.partition == Location().partition && shortageAllowed);
    const SFileLocation where =
        free && target != nullptr && meta != nullptr ? UnheldPlace(*target, record.target, *meta, given) : record.target;
    const ICommand::EResult requested =
        inPlace ? Manager().Download(SDownloadTarget(record.existing, 0), one, ICommand::REPLACE_SAME_NAME)
                : Manager().Download(SDownloadTarget(where, anyBank ? 1 : 0), one, ICommand::REPLACE_NONE);
    // The user declined the download (a name the instrument spells otherwise): nothing of
    // the snapshot was sent, and the run ends as one cancelled at its questions.
    if (requested == ICommand::RESULT_CANCELLED) {
        Manager().RollbackSnapshot();
        return CBundleFeature::DOWNLOAD_CANCELLED;
    }
    if (requested != ICommand::RESULT_SUCCESS)
        return RefuseDownloads(wxString::Format("Unable to download %s: %s", record.file->GetShownFullName(),
                                                Manager().GetResultText(requested)));
    // The sound it replaces in place is deleted just before it is written.
    if (inPlace)
        m_removals.QueuedInPlace(record.existing);
    // Without the place the end is not known, and the run could not say that it reached it.
    if (!NoteDownload(record))
        return RefuseDownloads(
            wxString::Format("Unable to find where %s will be stored", record.file->GetShownFullName()));
    ++m_pendingTransfers;
    wxString relative = record.file->GetFullPath();
    CBundleFileTree::MakeRelative(relative, Host().TempPath());
    const CPartition* live = std::as_const(Manager()).GetPartition(record.target.partition);
    m_awaited[relative] = "\"" + Util::DownloadName(record.file->GetName(), live != nullptr && !live->HasUniqueNames()) +
                          "\" (" + (live != nullptr ? live->GetName() : wxString()) + ")";
    return CBundleFeature::DOWNLOAD_STARTED;
}

CBundleDownloadRun::EResult CBundleDownloadRun::MoveIntoBank(const CBundleDownloadPlan::SRecord& record)
{
    const CPartition* live = std::as_const(Manager()).GetPartition(record.target.partition);
    CBundleFileTree::CNode* node = m_tree->FindByRelativeName(record.file->GetFullPath());
    if (live == nullptr || node == nullptr || record.target.bank < 0)
        return RefuseDownloads("Unable to move " + record.file->GetShownFullName() + " into the bank");
    const Protocol::FileTransfer::SPartitionInfo& info = live->GetInfo();
    const size_t bank = size_t(record.target.bank);
    const int32_t size = bank < info.RealBankCount() ? info.banks[bank].size : 0;
    int32_t location = info.HasFlag(Protocol::FileTransfer::SPartitionInfo::FLAG_LOCATIONS_FROM_ONE) ? 1 : 0;
    for (Protocol::FileTransfer::CFile* held = nullptr; location < size; ++location)
        if (live->FindFileByLocation({record.target.partition, record.target.bank, location}, held) !=
            CPartition::PARTITION_DONE)
            break;
    if (location >= size)
        return RefuseDownloads("Unable to move " + record.file->GetShownFullName() + " into the bank: it is full");
    const SFileLocation to{record.target.partition, record.target.bank, location};
    if (const ICommand::EResult moved = Manager().Move({record.existing}, {to}); moved != ICommand::RESULT_SUCCESS)
        return RefuseDownloads("Unable to move " + record.file->GetShownFullName() + ": " +
                               Manager().GetResultText(moved));
    node->SetLocation(to);
    m_end.Move(record.existing, to);
    return CBundleFeature::DOWNLOAD_STARTED;
}

bool CBundleDownloadRun::NoteDownload(const CBundleDownloadPlan::SRecord& record)
{
    const CPartition* live = std::as_const(Manager()).GetPartition(record.target.partition);
    const FileStream::CMetaData* meta = record.file->GetMetaData();
    if (live == nullptr || meta == nullptr)
        return false;
    EndCheck::SListedFile file;
    file.name = Util::DownloadName(record.file->GetName(), !live->HasUniqueNames());
    file.kind = meta->GetType();
    // A listed file's list is the relink's to write, and its bytes with it.
    const CBundleFileTree::CNode* node = m_tree->FindByRelativeName(record.file->GetFullPath());
    if (node != nullptr && !node->IsListed())
        file.crc = static_cast<int32_t>(meta->GetCRC());
    // The session shows the download it planned in the place it planned.
    for (auto it = live->FilesBegin(); it != live->FilesEnd(); ++it)
        if (it->second->GetTransferFlag() == Protocol::FileTransfer::CFile::TRANSFER_QUEUED &&
            it->second->GetName() == file.name && !m_end.IsDownloaded(it->first)) {
            file.place = it->first;
            m_end.Download(file);
            return true;
        }
    return false;
}

// A sound the user lets the bundle's copy replace takes the place of the one it replaces,
// as in any download that replaces, where its own bank allows: the instrument's own programs
// that play it still reach it. The bundle's programs go into the bank chosen for them.
bool CBundleDownloadRun::IsReplacedInPlace(const CBundleDownloadPlan::SRecord& record) const
{
    const FileStream::CMetaData* meta = record.download ? record.file->GetMetaData() : nullptr;
    return record.replace && meta != nullptr && record.target.partition != Location().partition &&
           (meta->GetBank() == -1 || meta->GetBank() == record.existing.bank);
}

bool CBundleDownloadRun::IsReplacedElsewhere(const CBundleDownloadPlan::SRecord& record) const
{
    return record.replace && record.target.partition != Location().partition && !IsReplacedInPlace(record);
}

CBundleDownloadRun::EResult CBundleDownloadRun::DeleteReplaced(const CBundleDownloadPlan::SRecord& record,
                                                               const Records& records, const Locations& deletes)
{
    NoteUsers(record, deletes, records, false);
    const ICommand::EResult deleted = Manager().Delete({record.existing});
    if (deleted != ICommand::RESULT_SUCCESS)
        return RefuseDownloads("Unable to delete file: " + Manager().GetResultText(deleted));
    m_removals.Queued({record.existing});
    m_end.Delete({record.existing});
    return CBundleFeature::DOWNLOAD_STARTED;
}

CBundleDownloadRun::EResult CBundleDownloadRun::RefuseDownloads(const wxString& status)
{
    // Nothing of the snapshot was sent: the removals planned in it are taken back before the
    // run fails, so that the failure reads the instrument as it still is and names no file
    // as lost that it holds.
    const wxString message = Detail(status);
    Manager().RollbackSnapshot();
    Fail(status, message);
    return CBundleFeature::DOWNLOAD_REFUSED;
}

bool CBundleDownloadRun::CheckContents()
{
    const wxString& root = Host().TempPath();
    std::vector<CBundleFileTree::CNode*> nodes;
    m_tree->Collect(CBundleFileTree::COLLECT_ALL, nodes);
    std::set<wxString> known{GetMetaDataPath()};
    // The program converter packs its report beside the meta data of the bundles it makes.
    if (Meta().IsConverted())
        known.insert(ConversionReportPath());
    wxString problem;
    for (const CBundleFileTree::CNode* node : nodes) {
        const wxString path = root + wxFILE_SEP_PATH + node->GetName();
        known.insert(path);
        // A sound the bundle leaves out may come from the sound library; a listed file not.
        if (problem.empty() && node->IsListed() && !FileSystem::FileExists(path))
            problem = "The bundle lists \"" + Util::ShownEntryPath(node->GetName()) + "\", but does not hold it.";
    }
    if (problem.empty()) {
        wxArrayString files;
        wxDir::GetAllFiles(root, &files, wxEmptyString, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN);
        for (const wxString& path : files)
            if (!known.count(path)) {
                wxString relative = path;
                CBundleFileTree::MakeRelative(relative, root);
                problem = "The bundle holds \"" + Util::ShownEntryPath(relative) +
                          "\", which its meta data does not list.";
                break;
            }
    }
    if (problem.empty())
        return true;
    const wxString text = "Unable to use program bundle " + BundleFile()->GetFullPath();
    Fail(text, text + "\n\n" + problem + "\n\nNothing was changed on the instrument.");
    return false;
}

void CBundleDownloadRun::OnFileDownloaded(const SFileLocation& location, const wxString& localPath)
{
    m_downloaded.push_back(location);
    m_removals.ArrivedInPlace(location);
    m_owed.SettlePlace(location);
    wxString relative = localPath;
    CBundleFileTree::MakeRelative(relative, Host().TempPath());
    m_awaited.erase(relative);
    if (CBundleFileTree::CNode* node = m_tree->FindByRelativeName(localPath))
        node->SetLocation(location);
    if (--m_pendingTransfers > 0)
        return;
    // Every request has arrived, whatever local path a converted sound was sent from.
    m_awaited.clear();
    m_state = STATE_RELINKING;
    TakeRelinkStep(m_relink.RelinkUsers());
}

void CBundleDownloadRun::NoteUsers(const CBundleDownloadPlan::SRecord& record, const Locations& deletes, const Records& records,
                                   bool inPlace)
{
    const CBundleFileTree::CNode* copy = m_tree->FindByRelativeName(record.file->GetFullPath());
    std::vector<SFileLocation> users;
    if (copy == nullptr || Util::FindReferencingFiles(Manager(), record.existing, users) != Util::REFERENCES_DONE)
        return;
    std::vector<CBundleRelink::SUser> staying;
    for (const SFileLocation& user : users) {
        const CPartition* live = std::as_const(Manager()).GetPartition(user.partition);
        Protocol::FileTransfer::CFile* file = nullptr;
        if (!IsRemoved(user, deletes, records) && live != nullptr &&
            live->FindFileByLocation(user, file) == CPartition::PARTITION_DONE && file != nullptr)
            staying.push_back({user, file->GetName(), live->GetName()});
    }
    // Should the run stop before the copy is in, the next one reads here where they played.
    m_owed.Owe(record.existing, copy->GetName(), staying);
    if (!inPlace)
        m_relink.NoteReplaced(record.existing, *copy, std::move(staying));
}

void CBundleDownloadRun::NoteOwedUsers(const Records& records, const Locations& deletes)
{
    const std::vector<CBundleOwedRelinks::SOwed> owed = m_owed.Owed();
    for (const CBundleOwedRelinks::SOwed& debt : owed) {
        const CBundleFileTree::CNode* copy = m_tree->FindByName(debt.copy);
        if (copy == nullptr)
            continue;  // owed by another bundle's run
        const CPartition* home = std::as_const(Manager()).GetPartition(debt.user.location.partition);
        const CPartition* sounds = std::as_const(Manager()).GetPartition(debt.from.partition);
        Protocol::FileTransfer::CFile* file = nullptr;
        const bool stays = home != nullptr && home->GetName() == debt.user.partition &&
                           home->FindFileByLocation(debt.user.location, file) == CPartition::PARTITION_DONE &&
                           file != nullptr && file->GetName() == debt.user.name;
        Protocol::FileTransfer::CFile* held = nullptr;
        const bool empty = sounds != nullptr && sounds->FindFileByLocation(debt.from, held) != CPartition::PARTITION_DONE;
        // A program that went, or a place that holds a sound again, owes nothing.
        if (!stays || !empty) {
            m_owed.Settle(debt.from, debt.user.location);
            continue;
        }
        if (!IsRemoved(debt.user.location, deletes, records))
            m_relink.NoteReplaced(debt.from, *copy, {debt.user});
    }
}

void CBundleDownloadRun::StartBundleRelink()
{
    std::vector<CBundleFileTree::CNode*> all;
    m_tree->Collect(CBundleFileTree::COLLECT_ALL, all);
    const bool nested = std::any_of(all.begin(), all.end(), [](const CBundleFileTree::CNode* node) {
        return node->GetKind() == CBundleFileTree::KIND_BOTH;
    });
    const Product::CProductBase* model = Product::GetProduct();
    if (nested && model != nullptr && model->GetBundleSettings().setDependencies == 1) {
        m_state = STATE_RELINKING;
        TakeRelinkStep(m_relink.RelinkDownloaded(*m_tree));
    } else {
        m_state = STATE_READING_LINKS;
        TakeRelinkStep(m_relink.ReadDownloadedPrograms(*m_tree));
    }
}

wxString CBundleDownloadRun::DescribeStop() const
{
    wxString text = m_removals.LostFiles();
    const auto paragraph = [&text](const wxString& heading, const std::vector<wxString>& names) {
        if (names.empty())
            return;
        text += (text.empty() ? "" : "\n\n") + heading;
        for (const wxString& name : names)
            text += "\n" + name;
    };
    std::vector<wxString> awaited;
    for (const auto& [relative, shown] : m_awaited)
        awaited.push_back(shown);
    paragraph("These files of the bundle did not reach the instrument:", awaited);
    // A sound the bundle's copy replaced elsewhere is gone from the place its players name.
    std::vector<wxString> unrelinked;
    for (const CBundleRelink::SUser& user : m_relink.Unrelinked())
        if (const wxString shown = "\"" + user.name + "\" (" + user.partition + ")"; !text.Contains("\n" + shown))
            unrelinked.push_back(shown);
    paragraph("These files play a sound the bundle's copy replaced in another place, and were not yet pointed at "
              "the copy:",
              unrelinked);
    return text;
}

void CBundleDownloadRun::TakeRelinkStep(CBundleRelink::EStep step)
{
    switch (step) {
    case CBundleRelink::STEP_WAITING: return;
    case CBundleRelink::STEP_RELINK:
        m_state = STATE_RELINKING;
        TakeRelinkStep(m_relink.RelinkRead());
        return;
    case CBundleRelink::STEP_CHECK:
        m_state = STATE_CHECKING;
        TakeRelinkStep(m_relink.CheckRelinked());
        return;
    case CBundleRelink::STEP_DONE: m_state = STATE_DOWNLOADED; return;
    case CBundleRelink::STEP_BUNDLE:
        for (const auto& [from, user] : m_relink.Pointed())
            m_owed.Settle(from, user);
        StartBundleRelink();
        return;
    case CBundleRelink::STEP_UNREADABLE: FailWithDetail("Unable to read the dependencies of the downloaded files"); return;
    case CBundleRelink::STEP_REFUSED: FailWithDetail("Unable to relink the downloaded files"); return;
    case CBundleRelink::STEP_UNREACHED:
        FailWhenReady("Bundle downloaded, but some sounds could not be placed.",
                      m_relink.UnreachedText(Util::ModelPartition(Manager(), Location().partition)));
        return;
    }
}

wxString CBundleDownloadRun::ConversionReportPath() const
{
    return Host().TempPath() + wxFILE_SEP_PATH + "conversion-report.html";
}

void CBundleDownloadRun::ShowConversionResult()
{
    const wxString report = ConversionReportPath();
    if (!Meta().IsConverted() || Host().Services().launcher == nullptr || !FileSystem::FileExists(report))
        return;
    const wxString noun = Util::ModelPartition(Manager(), Location().partition).GetItemNoun();
    // Either answer lets the download go on; "View Log" has opened the report already.
    programConverter::ShowBundleResult(*Host().Services().prompt, *Host().Services().launcher, noun, report,
                                       Meta().GetConversionCount(), Meta().GetIssueCount());
}

} // namespace Orsk::FileManager::Feature
