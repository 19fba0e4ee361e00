#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>

#include "orsk/filemanager/queue/entry.h"

namespace Orsk::FileManager::Queue {

class IProgress;

// The ordered steps of one plan. It owns its entries; an entry taken from the front
// belongs to the caller. Every entry that joins or leaves is reported to the progress
// object, when there is one.
class CEntryQueue {
public:
    // Resets the progress object: its counts now describe this queue.
    explicit CEntryQueue(IProgress* progress = nullptr);
    CEntryQueue(const CEntryQueue&) = delete;
    CEntryQueue& operator=(const CEntryQueue&) = delete;
    ~CEntryQueue();

    void PushBack(std::unique_ptr<CEntry> entry);
    void PushFront(std::unique_ptr<CEntry> entry);
    // Inserts the entry just before the first one of that type in the entry's partition.
    // Only on success is the entry moved from; on false the caller still owns it.
    bool InsertBefore(int32_t type, std::unique_ptr<CEntry>&& entry);
    bool InsertBeforeEnd(std::unique_ptr<CEntry>&& entry) { return InsertBefore(TYPE_END, std::move(entry)); }
    // Before the partition's state entry: a CPartState, else a CPartStateAndFileList.
    bool InsertBeforeState(std::unique_ptr<CEntry>&& entry);
    // Takes the first entry out to run it; the queue must not be empty.
    std::unique_ptr<CEntry> TakeFront();
    // The first entry at exactly that location; null when none.
    CEntry* Find(const SFileLocation& location) const;
    // Drops an entry that will not run; false when the queue does not hold it.
    bool Remove(const CEntry* entry);
    void Clear();

    size_t Size() const { return m_entries.size(); }
    bool IsEmpty() const { return m_entries.empty(); }
    // Null past the end.
    CEntry* At(size_t index) const { return index < m_entries.size() ? m_entries[index].get() : nullptr; }
    CEntry* Front() const { return At(0); }

    // Type and partition of the entry taken last: TYPE_NONE and -1 before the first.
    int32_t GetLastType() const { return m_lastType; }
    int32_t GetLastPartition() const { return m_lastPartition; }
    bool IsStarted() const { return m_started; }
    // Built by the failure recovery, in its attempt'th try (0 for ordinary queues).
    bool IsRecovery() const { return m_recovery; }
    void SetRecovery(bool recovery) { m_recovery = recovery; }
    int32_t GetRecoveryAttempt() const { return m_recoveryAttempt; }
    void SetRecoveryAttempt(int32_t attempt) { m_recoveryAttempt = attempt; }
    // Carries a download plan.
    bool IsDownload() const { return m_download; }
    void SetDownload(bool download) { m_download = download; }
    IProgress* GetProgress() const { return m_progress; }

private:
    void Added(const CEntry& entry);

    std::deque<std::unique_ptr<CEntry>> m_entries;
    int32_t m_lastType = TYPE_NONE;
    int32_t m_lastPartition = -1;
    bool m_started = false;
    bool m_recovery = false;
    bool m_download = false;
    int32_t m_recoveryAttempt = 0;
    IProgress* m_progress;
};

} // namespace Orsk::FileManager::Queue
