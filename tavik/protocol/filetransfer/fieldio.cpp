/*
 * Moves one message field at a time between memory and a bit stream. Each constructor sets exactly
 * one of the two stream pointers, so testing one tells the direction and makes the other usable
 * without a further check.
 */
#include "tavik/protocol/filetransfer/fieldio.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "tavik/bitstreami.h"
#include "tavik/bitstreamo.h"

namespace Tavik::Protocol::FileTransfer {

void CFieldIO::U32(uint32_t& value)
{
    if (m_in)
        value = m_in->ReadU32();
    else
        m_out->WriteU32(value);
}

void CFieldIO::U32(int32_t& value)
{
    if (m_in)
        value = m_in->ReadInt32();
    else
        m_out->WriteU32(static_cast<uint32_t>(value));
}

void CFieldIO::Flag(bool& value)
{
    if (m_in)
        value = m_in->ReadU8() != 0;
    else
        m_out->WriteU8(value ? 1 : 0);
}

void CFieldIO::DependencyFlag(bool& value)
{
    if (m_in)
        value = m_in->ReadU8() == 1;
    else
        m_out->WriteU8(value ? 1 : 0);
}

void CFieldIO::Text(char (&text)[kTextSize])
{
    if (m_out) {
        m_out->WriteString(std::string_view(text, strnlen(text, kTextSize)), kTextSize);
        return;
    }
    // The limit of 127 characters leaves the last of the 128 zeroed bytes untouched, and that byte
    // terminates the text.
    const std::string read = m_in->ReadString(kTextSize - 1);
    std::memset(text, 0, kTextSize);
    std::memcpy(text, read.data(), read.size());
}

void CFieldIO::Count(uint32_t& count, uint32_t capacity)
{
    if (m_out) {
        // Clamping has to precede the narrowing cast: with a capacity of 32, a count of 257 is
        // written as 32, while the cast alone would write 1.
        m_out->WriteU8(static_cast<uint8_t>(std::min(count, capacity)));
        return;
    }
    const uint32_t read = m_in->ReadU8();
    if (read > capacity) {
        m_malformed = true;
        return;
    }
    count = read;
}

void CFieldIO::Block(const uint8_t*& data, uint32_t length)
{
    if (m_in)
        data = m_in->ReadBlock(length);
    else if (length > 0)
        m_out->WriteBlock(data, length);
}

} // namespace Tavik::Protocol::FileTransfer
