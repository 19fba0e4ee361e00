/*
 * Keeps the steps of a plan in running order and tells the progress object, if there is one, about
 * insertions and removals. An insertion is reported through Added once the entry sits in the
 * deque. TakeFront and Remove pull the entry out first and report it while a local pointer still
 * owns it.
 */
#include "orsk/filemanager/queue/entryqueue.h"

#include <algorithm>

#include "orsk/filemanager/queue/iprogress.h"

namespace Orsk::FileManager::Queue {

CEntryQueue::CEntryQueue(IProgress* progress) : m_progress(progress)
{
    if (m_progress)
        m_progress->Reset();
}

CEntryQueue::~CEntryQueue() { Clear(); }

void CEntryQueue::Added(const CEntry& entry)
{
    if (m_progress)
        m_progress->Add(entry);
}

void CEntryQueue::PushBack(std::unique_ptr<CEntry> entry)
{
    m_entries.push_back(std::move(entry));
    // Reported through the stored pointer, because the parameter is empty after the move.
    Added(*m_entries.back());
}

void CEntryQueue::PushFront(std::unique_ptr<CEntry> entry)
{
    m_entries.push_front(std::move(entry));
    Added(*m_entries.front());
}

bool CEntryQueue::InsertBefore(int32_t type, std::unique_ptr<CEntry>&& entry)
{
    const int32_t partition = entry->GetPartition();
    const auto position = std::find_if(m_entries.begin(), m_entries.end(), [&](const std::unique_ptr<CEntry>& queued) {
        return queued->GetType() == type && queued->GetPartition() == partition;
    });
    if (position == m_entries.end())
        return false;
    Added(**m_entries.insert(position, std::move(entry)));
    return true;
}

bool CEntryQueue::InsertBeforeState(std::unique_ptr<CEntry>&& entry)
{
    // A failed first search leaves the entry unmoved, so the second can still insert it.
    return InsertBefore(TYPE_PART_STATE, std::move(entry)) ||
           InsertBefore(TYPE_PART_STATE_AND_FILE_LIST, std::move(entry));
}

std::unique_ptr<CEntry> CEntryQueue::TakeFront()
{
    std::unique_ptr<CEntry> entry = std::move(m_entries.front());
    m_entries.pop_front();
    // Copied out now, because the caller may destroy the entry while the queue is still asked
    // about it.
    m_lastType = entry->GetType();
    m_lastPartition = entry->GetPartition();
    m_started = true;
    // With false the blocks stop being pending but stay in the total, so they count towards the
    // work done.
    if (m_progress)
        m_progress->Remove(*entry, false);
    return entry;
}

CEntry* CEntryQueue::Find(const SFileLocation& location) const
{
    const auto found = std::find_if(m_entries.begin(), m_entries.end(), [&](const std::unique_ptr<CEntry>& queued) {
        return queued->GetLocation() == location;
    });
    return found == m_entries.end() ? nullptr : found->get();
}

bool CEntryQueue::Remove(const CEntry* entry)
{
    const auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                    [&](const std::unique_ptr<CEntry>& queued) { return queued.get() == entry; });
    if (found == m_entries.end())
        return false;
    // Keeps the entry alive past the erase for the report below; it is destroyed on return, so the
    // caller's pointer then dangles.
    std::unique_ptr<CEntry> removed = std::move(*found);
    m_entries.erase(found);
    if (m_progress)
        m_progress->Remove(*removed, true);
    return true;
}

void CEntryQueue::Clear() { m_entries.clear(); }

} // namespace Orsk::FileManager::Queue
