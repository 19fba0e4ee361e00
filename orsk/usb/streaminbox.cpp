/*
 * Queues reports in a ring that doubles when full and reuses their byte buffers. Add answers true
 * only when no wake-up is outstanding, so a burst of reports asks for one turn. BeginTurn clears
 * that mark, Take hands out the oldest report, and EndTurn says whether another turn is due; one
 * mutex guards all of it.
 */
#include "orsk/usb/internal/streaminbox.h"

#include <utility>

namespace Orsk::USB {

bool CStreamInbox::Add(const SReport& fields, const std::uint8_t* data)
{
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_count == m_ring.size()) {
        // Full: unroll the ring into a larger one, oldest first.
        std::vector<SReport> larger(m_ring.empty() ? 8 : 2 * m_ring.size());
        // With size 8 and head 6, slots 6, 7, 0 to 5 move to 0 to 7.
        for (std::size_t i = 0; i < m_count; ++i)
            larger[i] = std::move(m_ring[(m_head + i) % m_ring.size()]);
        m_ring = std::move(larger);
        m_head = 0;
    }
    SReport& slot = m_ring[(m_head + m_count) % m_ring.size()];
    // Set aside first, because copying the fields overwrites the slot's data.
    std::vector<std::uint8_t> buffer = std::move(slot.data);
    if (buffer.capacity() == 0 && !m_spare.empty()) {
        buffer = std::move(m_spare.back());
        m_spare.pop_back();
    }
    slot = fields;
    if (data)
        buffer.assign(data, data + fields.length);
    else
        buffer.clear();
    slot.data = std::move(buffer);
    ++m_count;
    return !std::exchange(m_wakeAsked, true);
}

void CStreamInbox::BeginTurn()
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_wakeAsked = false;
}

bool CStreamInbox::Take(SReport& report)
{
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_count == 0) {
        Recycle(report);
        return false;
    }
    // The slot keeps the taker's old buffer, which the report added there next reuses.
    std::swap(report, m_ring[m_head]);
    m_head = (m_head + 1) % m_ring.size();
    --m_count;
    return true;
}

bool CStreamInbox::EndTurn(SReport& last)
{
    std::lock_guard<std::mutex> hold(m_lock);
    Recycle(last);
    // False if an Add since BeginTurn has already answered true, so one wake-up is not asked for
    // twice.
    return m_count != 0 && !std::exchange(m_wakeAsked, true);
}

void CStreamInbox::Recycle(SReport& report)
{
    if (report.data.capacity() != 0 && m_spare.size() < kSpareLimit)
        m_spare.push_back(std::move(report.data));
    report.data = {};
}

} // namespace Orsk::USB
