// The file-transfer server's erases: a clean of deleted space and a format of the whole
// partition, run by the eraser.
#include "sim/fileserver.h"

namespace Sim {

using namespace Tavik::Protocol::FileTransfer;

// Each check runs only while the status is still success, so the first refusal is the one answered
// and the eraser is not started. Gate comes first because the later checks use the partition it
// requires to be open.
void CFileServer::OnMessage(CReqEraseBlock& request)
{
    CAckEraseBlock reply(this);
    reply.m_status = Gate(request, GATE_PARTITION);
    if (reply.m_status == STATUS_SUCCESS && m_blocks.IsOpen())
        reply.m_status = STATUS_FFS_FILE_IS_ALREADY_OPEN;
    // Asking for exactly the deleted blocks passes: with 10 deleted, 10 starts a clean and 11 is
    // refused.
    if (reply.m_status == STATUS_SUCCESS && request.m_blocks > m_content.DeletedBlocks(m_partition))
        reply.m_status = STATUS_FFS_NOT_ENOUGH_DELETED_BLOCKS;
    if (reply.m_status == STATUS_SUCCESS)
        m_eraser.StartClean(m_partition, request.m_blocks);
    Reply(reply);
}

void CFileServer::OnMessage(CReqEraseAll& request)
{
    CAckEraseAll reply(this);
    reply.m_status = Gate(request, GATE_PARTITION);
    if (reply.m_status == STATUS_SUCCESS && m_blocks.IsOpen())
        reply.m_status = STATUS_FFS_FILE_IS_ALREADY_OPEN;
    if (reply.m_status == STATUS_SUCCESS) {
        m_eraser.StartFormat(m_partition);
        // The focus goes as soon as the format starts, since it names a file in the partition
        // being wiped.
        m_focus.erase(m_partition);
    }
    Reply(reply);
}

void CFileServer::OnMessage(CQryEraseStatus& request)
{
    CRpyEraseStatus reply(this);
    reply.m_status = Gate(request, GATE_ANY_TIME);
    if (reply.m_status == STATUS_SUCCESS) {
        // Polling also moves the erase on by its step, so one result fills the three fields; a
        // refused query moves nothing.
        const CPartitionEraser::SProgress progress = m_eraser.Poll();
        reply.m_toErase = progress.total;
        reply.m_erased = progress.done;
        reply.m_busy = progress.busy ? 1 : 0;
    }
    Reply(reply);
}

void CFileServer::OnMessage(CReqEraseCancel& request)
{
    CAckEraseCancel reply(this);
    reply.m_status = Gate(request, GATE_ANY_TIME);
    // What is not erased yet stays deleted space, to be cleaned later.
    if (reply.m_status == STATUS_SUCCESS && !m_eraser.Cancel())
        reply.m_status = STATUS_ERASE_ERROR;
    Reply(reply);
}

} // namespace Sim
