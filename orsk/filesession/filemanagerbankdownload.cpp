/*
 * Starts a bank download from a collection of local files. The plan is checked against the live
 * partition, then fills a fresh working queue, whose expected effects reach the live partitions
 * before the first request goes out.
 */
#include "orsk/filesession/filemanager.h"

#include "orsk/filemanager/partition.h"
#include "orsk/filequeue/entries.h"
#include "orsk/filequeue/entryqueue.h"
#include "orsk/filesession/bankdownloadplan.h"
#include "orsk/transfercheck/modelpartition.h"
#include "orsk/product/spartition.h"

// The download of a whole bank (or of every bank), planned by CBankDownloadPlan and run as
// the working queue inside one bracket.

namespace Orsk::FileManager {

using Protocol::FileTransfer::SFileLocation;

const Product::SPartition& CFileManager::ModelPartition(int partition) const
{
    return Util::ModelPartition(GetPartition(partition));
}

ICommand::EResult CFileManager::DownloadBank(const CLocalFileCollection& files, int partition, int bank)
{
    ResetErrorDetail();
    if (m_state != STATE_IDLE)
        return Fail(RESULT_NOT_READY, wxS("Instrument is not ready"));
    const CPartition* live = partition >= 0 && partition < m_partitionCount ? GetPartition(partition) : nullptr;
    CBankDownloadPlan plan(files, live, partition, bank);
    if (const EResult result = plan.Check(m_planner, GetPrompt(), m_errorDetail))
        return result;

    // Nothing is dropped before the checks have passed, so a refused download leaves the earlier
    // queue alone.
    m_current.reset();
    Queue::CEntryQueue& queue = NewWorkingQueue();
    if (const EResult result = plan.Fill(queue, m_errorDetail)) {
        DiscardWorkingQueue();
        return result;
    }
    // The effects are applied while the queue holds just the planned entries. The bracket goes
    // around them afterwards, with the partition's state read after the last file and before the
    // end.
    ApplyPlannedEffects(queue);
    const SFileLocation bracket{partition, bank, -1};
    queue.PushFront(std::make_unique<Queue::CBegin>(bracket));
    queue.PushBack(std::make_unique<Queue::CPartState>(bracket));
    queue.PushBack(std::make_unique<Queue::CEnd>(bracket));
    queue.SetDownload(true);
    ExecuteQueue();
    return RESULT_SUCCESS;
}

} // namespace Orsk::FileManager
