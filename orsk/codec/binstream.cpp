#include "orsk/codec/binstream.h"

#include <algorithm>

namespace Orsk::Codec {

CBinStream::CBinStream() : m_window(std::make_unique<uint8_t[]>(kWindowSize)) {}

CBinStream::~CBinStream() = default;

uint8_t CBinStream::ReadU8Refill()
{
    MoveWindow();
    m_valid = ReadBlock(m_start, kWindowSize, m_window.get());
    if (m_valid == 0) {
        m_failed = true;
        return 0;
    }
    return m_window[m_pos++];
}

uint16_t CBinStream::ReadU16BE()
{
    const uint32_t high = ReadU8();
    return uint16_t(high << 8 | ReadU8());
}

uint32_t CBinStream::ReadU24BE()
{
    const uint32_t high = ReadU16BE();
    return high << 8 | ReadU8();
}

uint32_t CBinStream::ReadU32BE()
{
    const uint32_t high = ReadU16BE();
    return high << 16 | ReadU16BE();
}

void CBinStream::WriteU16BE(uint32_t value)
{
    WriteU8(uint8_t(value >> 8));
    WriteU8(uint8_t(value));
}

void CBinStream::WriteU24BE(uint32_t value)
{
    WriteU8(uint8_t(value >> 16));
    WriteU16BE(value);
}

void CBinStream::WriteU32BE(uint32_t value)
{
    WriteU16BE(value >> 16);
    WriteU16BE(value);
}

void CBinStream::WriteWindow()
{
    if (!WriteBlock(m_window.get(), std::max(m_pos, m_dirtyEnd), m_start))
        m_failed = true;
    m_dirty = false;
    m_dirtyEnd = 0;
}

void CBinStream::MoveWindow()
{
    if (m_dirty)
        WriteWindow();
    m_start += m_pos;
    m_pos = 0;
    m_valid = 0;
}

void CBinStream::Seek(uint32_t pos)
{
    if (pos >= m_start && pos - m_start < m_valid) {
        if (m_dirty)
            m_dirtyEnd = std::max(m_dirtyEnd, m_pos);
        m_pos = pos - m_start;
        return;
    }
    if (m_dirty)
        WriteWindow();
    m_start = pos;
    m_pos = 0;
    m_valid = 0;
}

void CBinStream::Flush()
{
    // A clean window stays where it is: moving it would throw away bytes already read.
    if (m_dirty)
        MoveWindow();
}

void CBinStream::DiscardWindow()
{
    m_start = 0;
    m_pos = 0;
    m_valid = 0;
    m_dirtyEnd = 0;
    m_dirty = false;
    m_failed = false;
}

void CBinStream::CopyFrom(CBinStream& src)
{
    const uint32_t length = src.GetLength();
    const uint32_t resume = src.Tell();
    src.Seek(0);
    for (uint32_t i = 0; i < length; ++i) {
        const uint8_t byte = src.ReadU8();
        if (src.IsFailed()) {
            m_failed = true;
            break;
        }
        WriteU8(byte);
    }
    src.Seek(resume);
}

} // namespace Orsk::Codec
