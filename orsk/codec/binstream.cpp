#include "orsk/codec/binstream.h"

#include <algorithm>
#include <cstring>

namespace Orsk::Codec {

namespace {

// What the first read after a seek fills: a section's header and the fields behind it.
constexpr uint32_t kSoughtFill = 256;

} // namespace

CBinStream::CBinStream() = default;

CBinStream::~CBinStream() = default;

void CBinStream::AllocateWindow()
{
    m_window = std::make_unique_for_overwrite<uint8_t[]>(kWindowSize);
    m_room = kWindowSize;
}

void CBinStream::MakeRoom()
{
    if (!m_window)
        AllocateWindow();
    if (m_pos == kWindowSize)
        MoveWindow();
}

uint8_t CBinStream::ReadU8Refill()
{
    MoveWindow();
    if (!m_window)
        AllocateWindow();
    const uint32_t fill = m_sought ? kSoughtFill : kWindowSize;
    m_sought = false;
    m_valid = ReadBlock(m_start, fill, m_window.get());
    if (m_valid == 0) {
        m_failed = true;
        return 0;
    }
    return m_window[m_pos++];
}

// A field that lies whole in the window is taken from it at once: a sample's section is
// a few dozen such fields, read for each of thousands of samples. One that does not goes
// byte by byte, each refilling the window or failing as ReadU8 does.
uint16_t CBinStream::ReadU16BE()
{
    if (m_pos + 2 <= m_valid) {
        const uint8_t* bytes = m_window.get() + m_pos;
        m_pos += 2;
        return uint16_t(uint32_t(bytes[0]) << 8 | bytes[1]);
    }
    const uint32_t high = ReadU8();
    return uint16_t(high << 8 | ReadU8());
}

uint32_t CBinStream::ReadU24BE()
{
    if (m_pos + 3 <= m_valid) {
        const uint8_t* bytes = m_window.get() + m_pos;
        m_pos += 3;
        return uint32_t(bytes[0]) << 16 | uint32_t(bytes[1]) << 8 | bytes[2];
    }
    const uint32_t high = ReadU16BE();
    return high << 8 | ReadU8();
}

uint32_t CBinStream::ReadU32BE()
{
    if (m_pos + 4 <= m_valid) {
        const uint8_t* bytes = m_window.get() + m_pos;
        m_pos += 4;
        return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
    }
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

void CBinStream::WriteBytes(const uint8_t* src, uint32_t n)
{
    while (n != 0) {
        if (m_pos == kWindowSize)
            MoveWindow();
        // A run longer than the window goes to the store straight from src.
        if (m_pos == 0 && !m_dirty && n >= kWindowSize) {
            const uint32_t run = n - n % kWindowSize;
            if (!WriteBlock(src, run, m_start))
                m_failed = true;
            m_start += run;
            m_valid = 0;
            src += run;
            n -= run;
            continue;
        }
        if (!m_window)
            AllocateWindow();
        const uint32_t part = std::min(n, kWindowSize - m_pos);
        std::memcpy(m_window.get() + m_pos, src, part);
        m_pos += part;
        m_dirty = true;
        src += part;
        n -= part;
        if (m_pos == kWindowSize)
            MoveWindow();
    }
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
    m_sought = true;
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
    m_sought = false;
}

void CBinStream::WriteChecked(const uint8_t* src, uint32_t n, uint32_t crc)
{
    // The block goes to the store in one piece with its CRC, after what the window holds.
    const uint32_t at = Tell();
    if (m_dirty)
        WriteWindow();
    if (!WriteCheckedBlock(src, n, at, crc))
        m_failed = true;
    m_start = at + n;
    m_pos = 0;
    m_valid = 0;
}

void CBinStream::CopyFrom(CBinStream& src)
{
    const uint32_t length = src.GetLength();
    const uint32_t resume = src.Tell();
    if (const uint8_t* block = length != 0 ? src.GetBlock() : nullptr) {
        if (const std::optional<uint32_t> crc = src.GetBlockCRC()) {
            WriteChecked(block, length, *crc);
        } else {
            WriteBytes(block, length);
        }
        src.Seek(resume);
        return;
    }
    src.Seek(0);
    uint8_t buffer[kWindowSize];
    for (uint32_t done = 0; done < length;) {
        const uint32_t part = std::min(length - done, kWindowSize);
        uint32_t read = 0;
        while (read < part) {
            const uint8_t byte = src.ReadU8();
            if (src.IsFailed())
                break;
            buffer[read++] = byte;
        }
        WriteBytes(buffer, read);
        if (read < part) {
            m_failed = true;
            break;
        }
        done += part;
    }
    src.Seek(resume);
}

} // namespace Orsk::Codec
