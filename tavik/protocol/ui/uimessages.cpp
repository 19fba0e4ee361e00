/*
 * Writes the display messages as frames and reads them back. Each Write and Read pair goes through
 * header, fields and trailer in the same order, so a field added to one must be added at the same
 * place in the other.
 */
#include "tavik/protocol/ui/uimessages.h"

#include <algorithm>
#include <string_view>

#include "tavik/bitstreami.h"
#include "tavik/bitstreamo.h"

namespace Tavik::Protocol::UI {

namespace {

void WritePrefix(CBitStreamO& stream, const std::array<uint8_t, 3>& prefix)
{
    for (uint8_t byte : prefix)
        stream.WriteU8(byte);
}

void ReadPrefix(CBitStreamI& stream, std::array<uint8_t, 3>& prefix)
{
    for (uint8_t& byte : prefix)
        byte = stream.ReadU8();
}

} // namespace

// Both loops stop here rather than at m_count, which keeps them inside m_entries: a count of 200
// gives 8, a count of 3 gives 3.
uint32_t CRpyInfo::EntryCount() const { return std::min<uint32_t>(m_count, kMaxEntries); }

uint32_t CRpyInfo::Write(CBitStreamO& stream)
{
    WriteHeader(stream, CODE_RPY_INFO);
    stream.WriteU32(m_status);
    stream.WriteU8(m_count);
    for (uint32_t i = 0; i < EntryCount(); ++i) {
        // Only the low eight bits travel, so a width of 300 would arrive as 44.
        stream.WriteU8(static_cast<uint8_t>(m_entries[i].width));
        stream.WriteU8(static_cast<uint8_t>(m_entries[i].mode));
        stream.WriteU8(static_cast<uint8_t>(m_entries[i].extra));
    }
    return WriteTrailer(stream);
}

uint32_t CRpyInfo::Read(CBitStreamI& stream)
{
    ReadHeader(stream, CODE_RPY_INFO);
    m_status = stream.ReadU32();
    m_count = stream.ReadU8();
    // Clears what an earlier Read left, so entries past the new count are zero.
    m_entries = {};
    for (uint32_t i = 0; i < EntryCount(); ++i) {
        m_entries[i].width = stream.ReadU8();
        m_entries[i].mode = stream.ReadU8();
        m_entries[i].extra = stream.ReadU8();
    }
    return ReadTrailer(stream);
}

uint32_t CReqText::Write(CBitStreamO& stream)
{
    WriteHeader(stream, CODE_REQ_TEXT);
    WritePrefix(stream, m_prefix);
    // Going through c_str() ends the view at the first zero byte, even when m_text holds more
    // after it.
    stream.WriteString(std::string_view(m_text.c_str()), kTextField);
    return WriteTrailer(stream);
}

uint32_t CReqText::Read(CBitStreamI& stream)
{
    ReadHeader(stream, CODE_REQ_TEXT);
    ReadPrefix(stream, m_prefix);
    m_text = stream.ReadString(kTextField - 1);
    return ReadTrailer(stream);
}

uint32_t CReqProgress::Write(CBitStreamO& stream)
{
    WriteHeader(stream, CODE_REQ_PROGRESS);
    WritePrefix(stream, m_prefix);
    stream.WriteU8(m_percent);
    return WriteTrailer(stream);
}

uint32_t CReqProgress::Read(CBitStreamI& stream)
{
    ReadHeader(stream, CODE_REQ_PROGRESS);
    ReadPrefix(stream, m_prefix);
    m_percent = stream.ReadU8();
    return ReadTrailer(stream);
}

} // namespace Tavik::Protocol::UI
