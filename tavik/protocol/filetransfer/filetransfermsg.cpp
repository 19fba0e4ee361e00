/*
 * Frames the file-transfer messages: Write and Read put a header and a trailer around the fields,
 * and a message's Fields method states their order once for both directions, through a CFieldIO
 * built on either stream. The order of the calls in Fields is therefore the wire order.
 */
#include "tavik/protocol/filetransfer/filetransfermsg.h"

#include <algorithm>

#include "tavik/port/protocolbase.h"
#include "tavik/protocol/filetransfer/fieldio.h"

namespace Tavik::Protocol::FileTransfer {

uint32_t CFileTransferMsg::Write(CBitStreamO& stream)
{
    WriteHeader(stream, m_code);
    CFieldIO io(stream, m_endpoint->GetVersion());
    Fields(io);
    return WriteTrailer(stream);
}

uint32_t CFileTransferMsg::Read(CBitStreamI& stream)
{
    ReadHeader(stream, m_code);
    CFieldIO io(stream, m_endpoint->GetVersion());
    Fields(io);
    // Assigned on each Read, so a message object that is read again does not keep an earlier
    // verdict.
    m_malformed = io.IsMalformed();
    return ReadTrailer(stream);
}

void CReqFile::Fields(CFieldIO& io)
{
    io.U32(m_bank);
    io.U32(m_location);
}

void CRpyFile::Fields(CFieldIO& io)
{
    io.U32(m_status);
    io.U32(m_bank);
    io.U32(m_location);
}

void CAckBase::Fields(CFieldIO& io) { io.U32(m_status); }

uint32_t CDepBase::GetCount() const { return std::min(m_count, kMaxDependencies); }

std::vector<SDepSpec> CDepBase::GetDependencies() const
{
    // After a Read m_count may exceed the array, so the end comes from GetCount: a received count
    // of 12 yields 8 entries.
    return {m_entries.begin(), m_entries.begin() + GetCount()};
}

bool CDepBase::SetDependencies(const std::vector<SDepSpec>& dependencies)
{
    if (dependencies.size() > kMaxDependencies)
        return false;
    m_count = static_cast<uint32_t>(dependencies.size());
    std::copy(dependencies.begin(), dependencies.end(), m_entries.begin());
    return true;
}

void CDepBase::DependencyFields(CFieldIO& io)
{
    io.U32(m_count);
    // On a read m_count has just been replaced, so the bound is the received count, clamped to the
    // array.
    for (uint32_t i = 0; i < GetCount(); ++i) {
        SDepSpec& entry = m_entries[i];
        io.DependencyFlag(entry.flag);
        io.U32(entry.status);
        io.U32(entry.partition);
        io.U32(entry.nameHash);
        io.Text(entry.name);
        // Below this version an entry ends at the name, and a read leaves these three members as
        // they were.
        if (io.GetVersion() >= kVersionDepLocation) {
            io.U32(entry.depType);
            io.U32(entry.bank);
            io.U32(entry.location);
        }
    }
}

} // namespace Tavik::Protocol::FileTransfer
