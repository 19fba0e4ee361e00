/*
 * States the wire layout of the file messages that add fields to their base. Each override runs
 * the base class's Fields first, so the shared fields lead, and the order of the calls is the
 * layout for reading and writing alike.
 */
#include "tavik/protocol/filetransfer/filemessages.h"

#include "tavik/protocol/filetransfer/fieldio.h"

namespace Tavik::Protocol::FileTransfer {

void CRpyFileInfo::Fields(CFieldIO& io)
{
    CRpyFile::Fields(io);
    // The size travels before the type code, although the class declares them the other way round.
    io.U32(m_size);
    io.U32(m_typeCode);
    io.U32(m_fileVersion);
    io.U32(m_time);
    io.U32(m_category);
    io.Text(m_name);
    io.U32(m_locationCount);
    // Version 3 ends before the file status, versions 4 to 9 carry it without the CRC, and version
    // 10 carries both.
    if (io.GetVersion() >= kVersionFileStatus)
        io.U32(m_fileStatus);
    if (io.GetVersion() >= kVersionCRC)
        io.U32(m_crc);
}

void CQryFileIterate::Fields(CFieldIO& io)
{
    CReqFile::Fields(io);
    io.U32(m_reserved);
}

void CReqFilePair::Fields(CFieldIO& io)
{
    CReqFile::Fields(io);
    io.U32(m_targetBank);
    io.U32(m_targetLocation);
}

void CAckFilePair::Fields(CFieldIO& io)
{
    CRpyFile::Fields(io);
    io.U32(m_targetBank);
    io.U32(m_targetLocation);
}

void CReqFileRename::Fields(CFieldIO& io)
{
    CReqFile::Fields(io);
    io.Text(m_name);
}

void CReqFileSetCategory::Fields(CFieldIO& io)
{
    CReqFile::Fields(io);
    io.U32(m_category);
}

void CRpyFileGetDependency::Fields(CFieldIO& io)
{
    CRpyFile::Fields(io);
    DependencyFields(io);
}

void CReqFileSetDependency::Fields(CFieldIO& io)
{
    CReqFile::Fields(io);
    DependencyFields(io);
}

} // namespace Tavik::Protocol::FileTransfer
