#pragma once

#include <vector>

#include "orsk/usb/resultevent.h"

namespace Orsk::USB {

// A completed transfer: the bytes read (an owned copy), or the count written with the
// write's cookie and sequence number.
class CIOEvent : public CResultEvent {
public:
    using CResultEvent::CResultEvent;

    const std::uint8_t* GetData() const { return m_data.empty() ? nullptr : m_data.data(); }
    std::uint64_t GetLength() const { return m_length; }
    std::uint64_t GetCookie() const { return m_cookie; }
    std::int32_t GetSequence() const { return m_sequence; }

    // Copies the bytes; the length becomes their count.
    void SetData(const std::uint8_t* data, std::uint64_t length);
    void SetLength(std::uint64_t length) { m_length = length; }
    void SetCookie(std::uint64_t cookie) { m_cookie = cookie; }
    void SetSequence(std::int32_t sequence) { m_sequence = sequence; }

    wxEvent* Clone() const override { return new CIOEvent(*this); }

private:
    std::vector<std::uint8_t> m_data;
    std::uint64_t m_length = 0;
    std::uint64_t m_cookie = 0;
    std::int32_t m_sequence = -1;
};

} // namespace Orsk::USB
