/*
 * Takes a plan from a command to the runner in a fixed order: the end check notes the partitions
 * as they stand, the plan's effects are written into them, and only then do its entries move into
 * the working queue. The live partitions and the runner's queue, record and expected end are the
 * shared state. Between beginning and ending a snapshot, partitions and queue belong together: a
 * commit runs the queue, a rollback drops both.
 */
#include "orsk/filemanager/filesession/plansubmission.h"

#include <optional>

#include "orsk/filemanager/endcheck/expectedend.h"
#include "orsk/filemanager/endcheck/instrumentstate.h"
#include "orsk/filemanager/endcheck/runrecord.h"
#include "orsk/filemanager/localfile.h"
#include "orsk/filemanager/partition.h"
#include "orsk/filemanager/util/filenames/namechecks.h"
#include "orsk/filemanager/queue/bracket.h"
#include "orsk/filemanager/queue/entries.h"
#include "orsk/filemanager/queue/entryqueue.h"
#include "orsk/filemanager/filesession/livepartitions.h"
#include "orsk/filemanager/filesession/steprunner.h"

namespace Orsk::FileManager {

using Protocol::FileTransfer::CFile;
using Protocol::FileTransfer::SFileLocation;

namespace {

// The name of the file at a location in quotes, as a failure names it; empty when none.
wxString QuotedNameAt(const CPartition& live, const SFileLocation& location)
{
    CFile* file = nullptr;
    if (location.partition == -1 || location.bank == -1 || location.location == -1 ||
        live.FindFileByLocation(location, file) != CPartition::PARTITION_DONE)
        return wxString();
    return wxS("\"") + file->GetName() + wxS("\"");
}

// What a step is about, read before its planned effect changes the live picture: a
// download names the file by the name the instrument gets (a computer's file name may spell
// a "/" or "#" of it with "%"), a swap both of its files.
wxString SubjectOf(const Queue::CEntry& entry, const CPartition& live)
{
    if (entry.GetType() == Queue::TYPE_DOWNLOAD)
        return wxS("\"") +
               Util::DownloadName(static_cast<const Queue::CDownload&>(entry).GetLocalFile()->GetName(),
                                  !live.HasUniqueNames()) +
               wxS("\"");
    const wxString first = QuotedNameAt(live, entry.GetLocation());
    if (entry.GetType() != Queue::TYPE_SWAP)
        return first;
    const wxString second = QuotedNameAt(live, static_cast<const Queue::CSwap&>(entry).GetSecond());
    // With one name missing, the sum is just the other name, without a dangling " and ".
    if (first.empty() || second.empty())
        return first + second;
    return first + wxS(" and ") + second;
}

} // namespace

CPlanSubmission::CPlanSubmission(CLivePartitions& partitions, CStepRunner& runner)
    : m_partitions(partitions), m_runner(runner)
{
}

ICommand::EResult CPlanSubmission::Fail(EResult result, const wxString& detail)
{
    m_runner.ErrorDetail() = detail;
    return result;
}

ICommand::EResult CPlanSubmission::Admit()
{
    // A busy runner passes whatever its state. A refusal leaves before the reset, so the detail
    // set by Fail survives.
    if (!m_runner.IsBusy() && m_runner.GetState() != Queue::STATE_IDLE)
        return Fail(ICommand::RESULT_NOT_READY, wxS("Instrument is not ready"));
    m_runner.ResetErrorDetail();
    return ICommand::RESULT_SUCCESS;
}

ICommand::EResult CPlanSubmission::Submit(Queue::CEntryQueue& plan, const Declaration& declare)
{
    // Leaving here keeps an empty plan from clearing the expected end of a queue that is running.
    if (plan.IsEmpty())
        return ICommand::RESULT_SUCCESS;
    if (m_runner.IsEndCheckOn()) {
        std::optional<EndCheck::CExpectedEnd>& end = m_runner.ExpectedEnd();
        std::optional<EndCheck::CRunRecord>& record = m_runner.Record();
        // A plan joining a busy runner outside a snapshot takes neither branch below, so the
        // record and the expected end of the running queue stay.
        const bool starts = !m_runner.IsBusy() && !m_partitions.IsSnapshotActive();
        if (starts) {
            const EndCheck::CInstrumentState before = m_partitions.Listed();
            record.emplace(before);
            if (declare)
                end.emplace(before);
        } else if (m_partitions.IsSnapshotActive()) {
            // A feature's run inside a snapshot tells its own losses.
            record.reset();
        }
        // Once an undeclared plan has joined, the end stays empty for the rest of that run: a
        // declared plan joining later finds none to add to.
        if (!declare || m_partitions.IsSnapshotActive())
            end.reset();
        if (end)
            declare(*end);
    }
    // Effects come first because Join empties the plan.
    ApplyPlannedEffects(plan);
    Join(plan);
    return ICommand::RESULT_SUCCESS;
}

void CPlanSubmission::Expect(const Declaration& declare)
{
    if (!m_runner.IsEndCheckOn())
        return;
    std::optional<EndCheck::CExpectedEnd>& end = m_runner.ExpectedEnd();
    // Cleared before the early return, so an end from a former queue is not left behind.
    end.reset();
    if (m_partitions.IsSnapshotActive() || !declare)
        return;
    end.emplace(m_partitions.Listed());
    declare(*end);
}

void CPlanSubmission::ApplyPlannedEffects(const Queue::CEntryQueue& plan)
{
    // Entries are applied in order, so the subject of entry 1 is read with the effect of entry 0
    // already in place.
    for (size_t i = 0; Queue::CEntry* entry = plan.At(i); ++i) {
        CPartition* live = m_partitions.Get(entry->GetPartition());
        // Such an entry gets no subject or effect but stays in the plan and is still queued.
        if (!live)
            continue;
        entry->SetSubject(SubjectOf(*entry, *live));
        if (entry->ApplyPlannedEffect(*live))
            live->GetSync().SetChanged(true);
    }
    m_partitions.ReportChanged(m_runner.GetRegisteredListener());
}

void CPlanSubmission::Join(Queue::CEntryQueue& plan)
{
    // Read once, so the choice of queue and the decision to start it agree.
    const bool busy = m_runner.IsBusy();
    Queue::CEntryQueue& queue = busy ? *m_runner.GetQueue() : m_runner.NewWorkingQueue();
    queue.SetDownload(plan.IsDownload());
    while (!plan.IsEmpty())
        Queue::AddInBracket(queue, plan.TakeFront());
    if (!busy)
        m_runner.ExecuteQueue();
}

bool CPlanSubmission::BeginSnapshot()
{
    if (m_partitions.IsSnapshotActive() || m_runner.GetState() != Queue::STATE_IDLE)
        return false;
    m_partitions.BeginSnapshot();
    return true;
}

bool CPlanSubmission::CommitSnapshot()
{
    if (!m_partitions.IsSnapshotActive() || m_runner.GetState() != Queue::STATE_IDLE)
        return false;
    // The snapshot is closed before the queue runs; with nothing queued, the commit still
    // succeeds.
    m_partitions.CommitSnapshot();
    m_partitions.ReportChanged(m_runner.GetRegisteredListener());
    if (const Queue::CEntryQueue* queue = m_runner.GetQueue(); queue && !queue->IsEmpty())
        m_runner.ExecuteQueue();
    return true;
}

bool CPlanSubmission::RollbackSnapshot()
{
    // True is returned on this path too, so it does not tell that a snapshot was undone; one that
    // is active stays active.
    if (!m_partitions.IsSnapshotActive() || m_runner.GetState() != Queue::STATE_IDLE) {
        m_runner.RequestAbort();
        return true;
    }
    // The queued entries were planned on the effects being undone, so they go as well.
    m_runner.DiscardWorkingQueue();
    m_partitions.RollbackSnapshot();
    m_partitions.ReportChanged(m_runner.GetRegisteredListener());
    return true;
}

} // namespace Orsk::FileManager
