#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include <wx/event.h>

#include "orsk/usb/result.h"

namespace Orsk::USB {

// What the I/O threads report for one stream, kept in order until the GUI thread takes it.
// The bytes of each report live in buffers that are used again once the GUI thread is
// done with them, so a steady exchange allocates nothing per message. A report asks for a
// wake-up of the GUI thread only when none is due since the GUI thread last took one: the
// wake-up then takes every report that waits. A report that arrives while the GUI thread
// hands reports out asks again, so that a handler's nested event loop sees it.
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

    // Any thread. Copies the bytes, if any. True when the GUI thread must be woken.
    bool Add(const SReport& fields, const std::uint8_t* data);
    // GUI thread: moves the oldest report into report, whose earlier buffer goes back for
    // reuse; false when none waits. The next Add asks for a wake-up again.
    bool Take(SReport& report);

private:
    // Buffers kept for reuse beyond this count are freed.
    static constexpr std::size_t kSpareLimit = 16;

    std::mutex m_lock;
    // A ring: m_count reports from m_head on.
    std::vector<SReport> m_ring;
    std::size_t m_head = 0;
    std::size_t m_count = 0;
    std::vector<std::vector<std::uint8_t>> m_spare;
    bool m_wakeAsked = false;
};

} // namespace Orsk::USB
