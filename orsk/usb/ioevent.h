#pragma once

#include <vector>

#include "orsk/usb/resultevent.h"

namespace Orsk::USB {

// A completed transfer: the bytes read, or the count written with the write's cookie and
// sequence number. The event the stream hands to its handlers shows bytes it keeps itself,
// valid while the event is handled; a clone owns a copy of them.
class CIOEvent : public CResultEvent {
public:
    using CResultEvent::CResultEvent;
    CIOEvent(const CIOEvent& other);
    CIOEvent& operator=(const CIOEvent&) = delete;

    const std::uint8_t* GetData() const { return m_data; }
    std::uint64_t GetLength() const { return m_length; }
    std::uint64_t GetCookie() const { return m_cookie; }
    std::int32_t GetSequence() const { return m_sequence; }

    // Shows the bytes without copying them; the length becomes their count.
    void ShowData(const std::uint8_t* data, std::uint64_t length);
    void SetLength(std::uint64_t length) { m_length = length; }
    void SetCookie(std::uint64_t cookie) { m_cookie = cookie; }
    void SetSequence(std::int32_t sequence) { m_sequence = sequence; }

    wxEvent* Clone() const override { return new CIOEvent(*this); }

private:
    std::vector<std::uint8_t> m_owned;
    const std::uint8_t* m_data = nullptr;
    std::uint64_t m_length = 0;
    std::uint64_t m_cookie = 0;
    std::int32_t m_sequence = -1;
};

} // namespace Orsk::USB
