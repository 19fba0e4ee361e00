// Replies that break the limits of the message classes on purpose: names longer than a
// text field holds, more records than a reply has room for. They are written field by field
// from the reply the instrument would otherwise have sent.
#include "sim/fileserver.h"

#include "sim/rawframe.h"

namespace Sim {

using namespace Tavik::Protocol::FileTransfer;

// The resize both pads and cuts: with a length of 5, "Kit" goes out as "Kitxx", and with 2 as
// "Ki". A length of 0 leaves the name as it is.
std::string CFileServer::Stretch(const char* name) const
{
    std::string text(name);
    if (m_stretchNames)
        text.resize(m_stretchNames, 'x');
    return text;
}

void CFileServer::SendStretched(const CRpyPartList& reply, uint32_t count)
{
    // A count of 0 means that none is overstated, so the reply's own number of records stands.
    const uint32_t records = count ? count : reply.m_count;
    // Sized past the normal message limit, with 512 bytes more per record, because the count may
    // be larger than a valid reply can hold.
    CRawFrame frame(*this, reply.GetCode(), MaxMessageSize() + records * 512);
    frame.U32(static_cast<uint32_t>(reply.m_status));
    frame.U8(static_cast<uint8_t>(records));
    // With 2 real records and 4 to send, the indexes used are 0, 1, 1, 1; with no real record,
    // index 0 is used throughout.
    for (uint32_t i = 0; i < records; ++i) {
        // Records past those the instrument has repeat its last one.
        const SPartitionRecord& record = reply.m_records[std::min(i, reply.m_count ? reply.m_count - 1 : 0)];
        frame.Text(Stretch(record.name));
        frame.U32(record.eraseBlockSize);
        frame.U32(record.secondProperty);
        frame.U32(record.transferUnit);
        frame.U32(record.maxNameLength);
        // The flag bytes depend on the version: the basic ones, two more from
        // kVersionPartitionFlags on, then the CRC flag from kVersionCRC on, taken by its own
        // index. A wrong number of them would shift what follows for the reader.
        int flags = SPartitionRecord::kBasicFlags;
        if (GetVersion() >= kVersionPartitionFlags)
            flags += 2;
        for (int f = 0; f < flags; ++f)
            frame.U8(record.flags[f] ? 1 : 0);
        if (GetVersion() >= kVersionCRC)
            frame.U8(record.flags[SPartitionRecord::FLAG_CRC_VALID] ? 1 : 0);
    }
    // Cleared only after the last name is written, so that the stretch covers this whole reply and
    // not the next one.
    m_stretchNames = 0;
    frame.Send();
}

void CFileServer::SendStretched(const CRpyBankList& reply, uint32_t count)
{
    const uint32_t records = count ? count : reply.m_count;
    CRawFrame frame(*this, reply.GetCode(), MaxMessageSize() + records * 512);
    frame.U32(static_cast<uint32_t>(reply.m_status));
    frame.U32(static_cast<uint32_t>(reply.m_partition));
    frame.U8(static_cast<uint8_t>(records));
    for (uint32_t i = 0; i < records; ++i) {
        const SBankRecord& record = reply.m_records[std::min(i, reply.m_count ? reply.m_count - 1 : 0)];
        frame.Text(Stretch(record.name));
        frame.U32(record.size);
    }
    m_stretchNames = 0;
    frame.Send();
}

void CFileServer::SendStretched(const CRpyFileInfo& reply)
{
    // One name is stretched here, so its length is all the extra room needed. The size is taken
    // before the reset below.
    CRawFrame frame(*this, reply.GetCode(), MaxMessageSize() + m_stretchNames);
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
    if (GetVersion() >= kVersionFileStatus)
        frame.U32(reply.m_fileStatus);
    if (GetVersion() >= kVersionCRC)
        frame.U32(reply.m_crc);
    m_stretchNames = 0;
    frame.Send();
}

// The count is used as given, with no fallback for 0, and entries past the real list go out as a
// default SDepSpec instead of repeating the last. With 1 dependency and a count of 3, one real
// entry and two unset ones are sent. Names keep their own length.
void CFileServer::SendStretched(const CRpyFileGetDependency& reply, const std::vector<SDepSpec>& dependencies,
                                uint32_t count)
{
    CRawFrame frame(*this, reply.GetCode(), MaxMessageSize() + count * 512);
    frame.U32(static_cast<uint32_t>(reply.m_status));
    frame.U32(static_cast<uint32_t>(reply.m_bank));
    frame.U32(static_cast<uint32_t>(reply.m_location));
    frame.U32(count);
    const SDepSpec unset;
    for (uint32_t i = 0; i < count; ++i) {
        const SDepSpec& entry = i < dependencies.size() ? dependencies[i] : unset;
        frame.U8(entry.flag ? 1 : 0);
        frame.U32(static_cast<uint32_t>(entry.status));
        frame.U32(static_cast<uint32_t>(entry.partition));
        frame.U32(entry.nameHash);
        frame.Text(entry.GetName());
        if (GetVersion() >= kVersionDepLocation) {
            frame.U32(static_cast<uint32_t>(entry.depType));
            frame.U32(static_cast<uint32_t>(entry.bank));
            frame.U32(static_cast<uint32_t>(entry.location));
        }
    }
    frame.Send();
}

} // namespace Sim
