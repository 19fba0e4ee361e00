#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include <wx/string.h>

#include "orsk/filemanager/endcheck/instrumentstate.h"
#include "orsk/filemanager/icommand.h"

namespace Orsk::FileManager {

class CPartition;
class ICallback;

// The file manager's live picture of the instrument's partitions: always 32 of them, of
// which the first GetCount() are the ones the instrument listed, and a snapshot of those to
// roll back to while a feature plans several commands as one.
class CLivePartitions {
public:
    static constexpr int kCount = 32;
    // What the listeners are told when a partition's cached listing is replaced.
    static inline const wxString kUpdateText = wxS("Partition cache update: Download");

    // replaceByName: copied into every partition's model option.
    explicit CLivePartitions(bool replaceByName);
    ~CLivePartitions();
    CLivePartitions(const CLivePartitions&) = delete;
    CLivePartitions& operator=(const CLivePartitions&) = delete;

    // Empty partitions stand in, no snapshot, none listed: as before a session's listing.
    void Reset();
    // Null outside 0..31.
    CPartition* Get(int index);
    const CPartition* Get(int index) const;
    // Empty for none.
    wxString GetName(int index) const;
    // "partition/bank" as a relative folder path; the bank's name as the instrument reported
    // it for BANK_FOLDER_NAME, else its label.
    wxString GetSubFolderName(ICommand::EBankFolder bankFolder, int partition, int bank) const;
    int32_t GetCount() const { return m_count; }
    // The listed partitions with a listener as the picture holds them, for the end check:
    // right after a listing of them they are the instrument's.
    EndCheck::CInstrumentState Listed() const;
    void SetCount(int32_t count) { m_count = count; }

    bool IsSnapshotActive() const { return m_snapshotActive; }
    void BeginSnapshot();
    // The snapshot is dropped and the partitions stay as they are.
    void CommitSnapshot();
    // The partitions return to the snapshot, each marked changed.
    void RollbackSnapshot();
    // No run holds a bracket any more (a repair gave up): those the instrument still holds
    // open are left open, for the next queue to close.
    void LeaveBracketsOpen();
    // Each changed partition is reported to the listener (when there is one) and no longer
    // changed; nothing while a snapshot holds them.
    void ReportChanged(ICallback* listener);

private:
    void Create();

    bool m_replaceByName;
    int32_t m_count = 0;
    std::array<std::unique_ptr<CPartition>, kCount> m_partitions;
    std::array<std::unique_ptr<CPartition>, kCount> m_snapshot;
    bool m_snapshotActive = false;
};

} // namespace Orsk::FileManager
