/*
 * Keeps 32 partition objects that are allocated once and afterwards refilled by assignment, so a
 * pointer from Get outlives both a reset and a rollback. Walks over the listed partitions stop at
 * the smaller of m_count and 32, because SetCount stores the number as given. BeginSnapshot copies
 * the listed partitions, and then either CommitSnapshot drops the copies or RollbackSnapshot moves
 * them back. Until one of these or Reset ends the snapshot, ReportChanged returns at once and the
 * change marks wait for a later call.
 */
#include "orsk/filemanager/filesession/livepartitions.h"

#include <wx/filename.h>

#include "orsk/filemanager/icallback.h"
#include "orsk/filemanager/partition.h"

namespace Orsk::FileManager {

CLivePartitions::CLivePartitions(bool replaceByName) : m_replaceByName(replaceByName) { Create(); }

CLivePartitions::~CLivePartitions() = default;

void CLivePartitions::Create()
{
    for (auto& partition : m_partitions) {
        partition = std::make_unique<CPartition>();
        if (m_replaceByName)
            partition->SetReplaceByName();
    }
}

// The partitions are emptied where they are: a caller that holds one across a question to the
// user, while which the instrument may go, finds it empty instead of deleted.
void CLivePartitions::Reset()
{
    for (auto& copy : m_snapshot)
        copy.reset();
    m_count = 0;
    m_snapshotActive = false;
    for (auto& partition : m_partitions) {
        *partition = CPartition();
        // The partition just assigned is a default-built one, so the option has to be set again,
        // as in Create.
        if (m_replaceByName)
            partition->SetReplaceByName();
    }
}

CPartition* CLivePartitions::Get(int index)
{
    // The sign is tested before the cast, since -1 as a size_t would be a huge index. m_count
    // plays no part: an index past the listed partitions but below 32 still gives an object.
    return index >= 0 && index < kCount ? m_partitions[static_cast<size_t>(index)].get() : nullptr;
}

const CPartition* CLivePartitions::Get(int index) const
{
    return index >= 0 && index < kCount ? m_partitions[static_cast<size_t>(index)].get() : nullptr;
}

wxString CLivePartitions::GetName(int index) const
{
    const CPartition* partition = Get(index);
    return partition ? partition->GetName() : wxString();
}

// Uploads go into this folder and bank downloads later remove it with its contents, so
// every part is one safe path component whatever the instrument calls its partitions and banks.
wxString CLivePartitions::GetSubFolderName(ICommand::EBankFolder bankFolder, int partition, int bank) const
{
    using Protocol::FileTransfer::SBankInfo;
    const CPartition* live = Get(partition);
    if (!live || bank < 0 || static_cast<size_t>(bank) >= live->GetInfo().RealBankCount())
        return wxS("GetSubFolderNameError");
    const SBankInfo& record = live->GetInfo().banks[static_cast<size_t>(bank)];
    const bool byName = bankFolder == ICommand::BANK_FOLDER_NAME;
    wxString bankPart = byName ? record.GetName() : record.GetLabel();
    // A label such as "A/B" goes on as "A_B"; a name reaches ToPathComponent as it is.
    if (!byName)
        bankPart.Replace(wxS("/"), wxS("_"));
    return SBankInfo::ToPathComponent(live->GetName()) + wxFileName::GetPathSeparator() +
           SBankInfo::ToPathComponent(bankPart);
}

EndCheck::CInstrumentState CLivePartitions::Listed() const
{
    EndCheck::CInstrumentState state;
    // Skipped partitions leave a gap: with listeners on 0 and 2 only, they are added as 0 and 2,
    // not 0 and 1.
    for (int index = 0; index < m_count && index < kCount; ++index)
        if (const CPartition& live = *m_partitions[static_cast<size_t>(index)]; live.HasListener())
            state.AddPartition(index, live);
    return state;
}

void CLivePartitions::BeginSnapshot()
{
    for (int index = 0; index < m_count && index < kCount; ++index)
        m_snapshot[static_cast<size_t>(index)] =
            std::make_unique<CPartition>(*m_partitions[static_cast<size_t>(index)]);
    m_snapshotActive = true;
}

void CLivePartitions::CommitSnapshot()
{
    for (auto& copy : m_snapshot)
        copy.reset();
    m_snapshotActive = false;
}

void CLivePartitions::RollbackSnapshot()
{
    for (size_t index = 0; index < m_snapshot.size(); ++index) {
        // The copies decide what is restored, not m_count, so a SetCount made since BeginSnapshot
        // changes nothing here; m_count itself is not rolled back.
        if (!m_snapshot[index])
            continue;
        *m_partitions[index] = std::move(*m_snapshot[index]);
        // Marked even if nothing differed, so that the next ReportChanged hands the listener the
        // restored content.
        m_partitions[index]->GetSync().SetChanged(true);
        m_snapshot[index].reset();
    }
    m_snapshotActive = false;
}

void CLivePartitions::LeaveBracketsOpen()
{
    for (const std::unique_ptr<CPartition>& live : m_partitions)
        live->GetBracket().LeaveOpen();
}

void CLivePartitions::ReportChanged(ICallback* listener)
{
    if (m_snapshotActive)
        return;
    for (int index = 0; index < m_count && index < kCount; ++index) {
        CPartition& live = *m_partitions[static_cast<size_t>(index)];
        if (!live.GetSync().IsChanged())
            continue;
        // Cleared before the call, so a mark set while the listener runs survives for the next
        // report. Without a listener the mark is used up all the same.
        live.GetSync().SetChanged(false);
        if (listener)
            listener->OnPartitionUpdated(index, RESULT_KIND_SUCCESS, live.GetInfo(), live.GetFiles(), kUpdateText,
                                         true);
    }
}

} // namespace Orsk::FileManager
