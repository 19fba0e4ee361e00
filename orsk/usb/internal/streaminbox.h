#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include <wx/event.h>

#include "orsk/usb/result.h"

namespace Orsk::USB {

// What the transfers report for one stream, kept in order until the GUI thread takes it.
// The bytes of each report live in buffers that are used again once the GUI thread is
// done with them, so a steady exchange allocates nothing per message. The GUI thread takes
// reports in turns, each started by a wake-up; a report asks for a wake-up only when none
// is on its way, and the first report added after a turn began asks again, so that a
// handler's nested event loop hears of it. A request written and answered at once on the
// GUI thread itself therefore costs one wake-up per turn, not one per reply.
class CStreamInbox {
public:
    struct SReport {
        wxEventType type = wxEVT_NULL;
        SResult result;
        std::uint8_t port = 0;
        std::uint32_t session = 0;
        std::vector<std::uint8_t> data;
        // The bytes read (the size of data) or written.
        std::uint64_t length = 0;
        std::uint64_t cookie = 0;
        std::int32_t sequence = -1;
    };

    // Any thread. Copies the bytes, if any. True when the GUI thread must be woken: no
    // wake-up is on its way.
    bool Add(const SReport& fields, const std::uint8_t* data);
    // GUI thread, as a wake-up starts a turn: what is added from now on asks again.
    void BeginTurn();
    // GUI thread: moves the oldest report into report, whose earlier buffer goes back for
    // reuse; false when none waits.
    bool Take(SReport& report);
    // GUI thread, as a turn ends (the last report taken gives its buffer back): true when
    // reports still wait and no wake-up is on its way for them.
    bool EndTurn(SReport& last);

private:
    // Under the lock.
    void Recycle(SReport& report);

    // Buffers kept for reuse beyond this count are freed.
    static constexpr std::size_t kSpareLimit = 16;

    std::mutex m_lock;
    // A ring: m_count reports from m_head on.
    std::vector<SReport> m_ring;
    std::size_t m_head = 0;
    std::size_t m_count = 0;
    std::vector<std::vector<std::uint8_t>> m_spare;
    // A wake-up was asked for and its turn has not begun.
    bool m_wakeAsked = false;
};

} // namespace Orsk::USB
