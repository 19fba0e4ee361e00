/*
 * Adds the fields of the create, write and read messages to the file address of their base class,
 * which goes first on the wire.
 */
#include "tavik/protocol/filetransfer/transfermessages.h"

#include "tavik/protocol/filetransfer/fieldio.h"

namespace Tavik::Protocol::FileTransfer {

void CReqFileCreate::Fields(CFieldIO& io)
{
    CReqFile::Fields(io);
    io.U32(m_size);
    io.U32(m_typeCode);
    io.U32(m_time);
    io.U32(m_category);
    io.Text(m_name);
}

void CReqFileWrite::Fields(CFieldIO& io)
{
    CReqFile::Fields(io);
    io.U32(m_offset);
    io.U32(m_length);
    // The length has to be moved first: on a read, Block is given the m_length that has just
    // arrived.
    io.Block(m_data, m_length);
}

void CReqFileRead::Fields(CFieldIO& io)
{
    CReqFile::Fields(io);
    io.U32(m_offset);
    io.U32(m_length);
}

void CAckFileRead::Fields(CFieldIO& io)
{
    CRpyFile::Fields(io);
    io.U32(m_offset);
    io.U32(m_length);
    io.Block(m_data, m_length);
}

} // namespace Tavik::Protocol::FileTransfer
