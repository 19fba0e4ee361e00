/*
 * Writes replies by hand when a test has asked for odd names or record counts. Each Send first
 * looks at the requests that concern its kind of reply and steps aside when there are none;
 * otherwise it uses them up, writes the fields through a CRawFrame and reports true whatever the
 * sending returns. The two requests are shared by the kinds of reply, so the first reply that fits
 * takes them.
 */
#include "sim/stretchedreplies.h"

#include <algorithm>
#include <utility>

#include "sim/rawframe.h"
#include "tavik/port/protocolbase.h"

namespace Sim {

using namespace Tavik::Protocol::FileTransfer;

// Pads with x or cuts to exactly m_names bytes: "Piano" becomes "Pianoxxx" for 8 and "Pia" for 3.
// A length of 0 means no request and leaves the name alone.
std::string CStretchedReplies::Stretch(const char* name) const
{
    std::string text(name);
    if (m_names)
        text.resize(m_names, 'x');
    return text;
}

bool CStretchedReplies::Send(const CRpyPartList& reply)
{
    if (!m_names && !m_count)
        return false;
    // The count is used up here, but m_names has to stay set until the last record is written,
    // because Stretch reads it for each name.
    const uint32_t count = std::exchange(m_count, 0);
    const uint32_t records = count ? count : reply.m_count;
    const int32_t version = m_endpoint.GetVersion();
    // The room grows with the records, since the frame is meant to pass the usual size: 100
    // records add 51200 bytes.
    CRawFrame frame(m_endpoint, reply.GetCode(), m_maxMessageSize + records * 512);
    frame.U32(static_cast<uint32_t>(reply.m_status));
    // The count travels in one byte, so a requested count has to stay within 255 to agree with the
    // records that follow.
    frame.U8(static_cast<uint8_t>(records));
    for (uint32_t i = 0; i < records; ++i) {
        // Records past those the instrument has repeat its last one.
        const SPartitionRecord& record = reply.m_records[std::min(i, reply.m_count ? reply.m_count - 1 : 0)];
        frame.Text(Stretch(record.name));
        frame.U32(record.eraseBlockSize);
        frame.U32(record.secondProperty);
        frame.U32(record.transferUnit);
        frame.U32(record.maxNameLength);
        // The flags written depend on the endpoint's protocol version: the basic ones, two more
        // from kVersionPartitionFlags on, and the CRC flag from kVersionCRC on. A flag too many or
        // too few would shift the fields behind it for the reader.
        int flags = SPartitionRecord::kBasicFlags;
        if (version >= kVersionPartitionFlags)
            flags += 2;
        for (int f = 0; f < flags; ++f)
            frame.U8(record.flags[f] ? 1 : 0);
        if (version >= kVersionCRC)
            frame.U8(record.flags[SPartitionRecord::FLAG_CRC_VALID] ? 1 : 0);
    }
    m_names = 0;
    frame.Send();
    return true;
}

bool CStretchedReplies::Send(const CRpyBankList& reply)
{
    if (!m_names && !m_count)
        return false;
    const uint32_t count = std::exchange(m_count, 0);
    const uint32_t records = count ? count : reply.m_count;
    CRawFrame frame(m_endpoint, reply.GetCode(), m_maxMessageSize + records * 512);
    frame.U32(static_cast<uint32_t>(reply.m_status));
    frame.U32(static_cast<uint32_t>(reply.m_partition));
    frame.U8(static_cast<uint8_t>(records));
    for (uint32_t i = 0; i < records; ++i) {
        // With 2 records in the reply and 4 asked for, the indices are 0, 1, 1, 1. The test for an
        // empty reply keeps the index at 0 instead of wrapping below it.
        const SBankRecord& record = reply.m_records[std::min(i, reply.m_count ? reply.m_count - 1 : 0)];
        frame.Text(Stretch(record.name));
        frame.U32(record.size);
    }
    m_names = 0;
    frame.Send();
    return true;
}

bool CStretchedReplies::Send(const CRpyFileInfo& reply)
{
    // This reply has no record count, so a pending count request stays for a later list or
    // dependency reply.
    if (!m_names)
        return false;
    const int32_t version = m_endpoint.GetVersion();
    CRawFrame frame(m_endpoint, reply.GetCode(), m_maxMessageSize + m_names);
    frame.U32(static_cast<uint32_t>(reply.m_status));
    frame.U32(static_cast<uint32_t>(reply.m_bank));
    frame.U32(static_cast<uint32_t>(reply.m_location));
    frame.U32(reply.m_size);
    frame.U32(reply.m_typeCode);
    frame.U32(reply.m_fileVersion);
    frame.U32(reply.m_time);
    frame.U32(static_cast<uint32_t>(reply.m_category));
    frame.Text(Stretch(reply.m_name));
    frame.U32(reply.m_locationCount);
    if (version >= kVersionFileStatus)
        frame.U32(reply.m_fileStatus);
    if (version >= kVersionCRC)
        frame.U32(reply.m_crc);
    m_names = 0;
    frame.Send();
    return true;
}

bool CStretchedReplies::Send(const CRpyFileGetDependency& reply, const std::vector<SDepSpec>& dependencies)
{
    // Only a count request matters here; a pending name request stays for a later reply.
    if (!m_count)
        return false;
    const uint32_t count = std::exchange(m_count, 0);
    CRawFrame frame(m_endpoint, reply.GetCode(), m_maxMessageSize + count * 512);
    frame.U32(static_cast<uint32_t>(reply.m_status));
    frame.U32(static_cast<uint32_t>(reply.m_bank));
    frame.U32(static_cast<uint32_t>(reply.m_location));
    frame.U32(count);
    // Entries past the real list are sent as a default-made SDepSpec, unlike the lists above,
    // which repeat their last record. A count below the list's size cuts the list short.
    const SDepSpec unset;
    for (uint32_t i = 0; i < count; ++i) {
        const SDepSpec& entry = i < dependencies.size() ? dependencies[i] : unset;
        frame.U8(entry.flag ? 1 : 0);
        frame.U32(static_cast<uint32_t>(entry.status));
        frame.U32(static_cast<uint32_t>(entry.partition));
        frame.U32(entry.nameHash);
        frame.Text(entry.GetName());
        if (m_endpoint.GetVersion() >= kVersionDepLocation) {
            frame.U32(static_cast<uint32_t>(entry.depType));
            frame.U32(static_cast<uint32_t>(entry.bank));
            frame.U32(static_cast<uint32_t>(entry.location));
        }
    }
    frame.Send();
    return true;
}

} // namespace Sim
