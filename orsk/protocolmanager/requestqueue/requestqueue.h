#pragma once

#include <deque>
#include <memory>

#include "orsk/protocolmanager/requestqueue/queueentry.h"

namespace Orsk::ProtocolManager {

// The entries of one request queue, in order; the queue owns them.
class CRequestQueue {
public:
    CRequestQueue() = default;
    CRequestQueue(const CRequestQueue&) = delete;
    CRequestQueue& operator=(const CRequestQueue&) = delete;
    ~CRequestQueue() { Clear(); }

    void PushBack(std::unique_ptr<CQueueEntry> entry) { m_entries.push_back(std::move(entry)); }
    // Takes the first entry out; the queue must not be empty.
    std::unique_ptr<CQueueEntry> PopFront();
    bool IsEmpty() const { return m_entries.empty(); }
    size_t Size() const { return m_entries.size(); }
    // Deletes the entries still queued, first to last.
    void Clear();

private:
    std::deque<std::unique_ptr<CQueueEntry>> m_entries;
};

} // namespace Orsk::ProtocolManager
