/*
 * Checks a bank download, fills the runner's working queue with its steps and starts it. Unlike
 * Download it cannot join a running plan, since it replaces the working queue, so the runner must
 * be idle.
 */
#include "orsk/filemanager/filesession/filemanager.h"

#include "orsk/filemanager/partition.h"
#include "orsk/filemanager/queue/entries.h"
#include "orsk/filemanager/queue/entryqueue.h"
#include "orsk/filemanager/filesession/bankdownloadplan.h"
#include "orsk/filemanager/filesession/downloadend.h"

// The download of a whole bank (or of every bank), planned by CBankDownloadPlan and run as
// the working queue inside one bracket.

namespace Orsk::FileManager {

using Protocol::FileTransfer::SFileLocation;

ICommand::EResult CFileManager::DownloadBank(const CLocalFileCollection& files, int partition, int bank)
{
    m_runner.ResetErrorDetail();
    if (m_runner.GetState() != STATE_IDLE)
        return m_plans.Fail(RESULT_NOT_READY, wxS("Instrument is not ready"));
    // An index out of range becomes a null partition, which is left to the plan's own check.
    const CPartition* live = partition >= 0 && partition < m_partitions.GetCount() ? GetPartition(partition) : nullptr;
    CBankDownloadPlan plan(files, live, partition, bank);
    if (const EResult result = plan.Check(m_planner, m_checks.GetPrompt(), m_runner.ErrorDetail()))
        return result;

    // The bank download tells its own losses.
    m_runner.Record().reset();
    Queue::CEntryQueue& queue = m_runner.NewWorkingQueue();
    // A half-filled queue is discarded, so a failure leaves nothing to run.
    if (const EResult result = plan.Fill(queue, m_runner.ErrorDetail())) {
        m_runner.DiscardWorkingQueue();
        return result;
    }
    // The end is declared before the planned effects change the live partitions, and both see the
    // queue before the bracket entries are added.
    m_plans.Expect(CDownloadEnd::For(queue, m_partitions));
    m_plans.ApplyPlannedEffects(queue);
    const SFileLocation bracket{partition, bank, -1};
    queue.PushFront(std::make_unique<Queue::CBegin>(bracket));
    queue.PushBack(std::make_unique<Queue::CPartState>(bracket));
    queue.PushBack(std::make_unique<Queue::CEnd>(bracket));
    queue.SetDownload(true);
    m_runner.ExecuteQueue();
    return RESULT_SUCCESS;
}

} // namespace Orsk::FileManager
