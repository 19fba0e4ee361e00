/*
 * States the fields of the session messages in wire order, one list serving both directions.
 */
#include "tavik/protocol/filetransfer/sessionmessages.h"

#include "tavik/protocol/filetransfer/fieldio.h"

namespace Tavik::Protocol::FileTransfer {

void CRpyContentVersion::Fields(CFieldIO& io) { io.U32(m_contentVersion); }

void CReqBegin::Fields(CFieldIO& io) { io.U32(m_partition); }

void CAckBegin::Fields(CFieldIO& io)
{
    io.U32(m_status);
    io.U32(m_partition);
}

void CReqInvalidateEnable::Fields(CFieldIO& io)
{
    io.U32(m_partition);
    // The flag travels through a u32 local: a write sends 0 or 1, and a read replaces the local.
    uint32_t enable = m_enable ? 1 : 0;
    io.U32(enable);
    // A received 2 counts as on; after a write this only restores the value m_enable had.
    m_enable = enable != 0;
}

void CAckInvalidateEnable::Fields(CFieldIO& io)
{
    io.U32(m_status);
    io.U32(m_partition);
}

void CInvalidatePart::Fields(CFieldIO& io) { io.U32(m_partition); }

void CInvalidateBank::Fields(CFieldIO& io)
{
    io.U32(m_partition);
    io.U32(m_bank);
}

void CInvalidateFile::Fields(CFieldIO& io)
{
    io.U32(m_partition);
    io.U32(m_bank);
    io.U32(m_location);
}

} // namespace Tavik::Protocol::FileTransfer
