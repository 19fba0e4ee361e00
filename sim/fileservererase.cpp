// The file-transfer server's erases: a clean of deleted space and a format of the whole
// partition. An erase advances one step per status poll, so a test sees its progress.
#include "sim/fileserver.h"

#include <algorithm>
#include <utility>

namespace Sim {

using namespace Tavik::Protocol::FileTransfer;

void CFileServer::OnMessage(CReqEraseBlock& request)
{
    CAckEraseBlock reply(this);
    reply.m_status = Gate(request, GATE_PARTITION);
    if (reply.m_status == STATUS_SUCCESS && m_file)
        reply.m_status = STATUS_FFS_FILE_IS_ALREADY_OPEN;
    if (reply.m_status == STATUS_SUCCESS && request.m_blocks > m_content.DeletedBlocks(m_partition))
        reply.m_status = STATUS_FFS_NOT_ENOUGH_DELETED_BLOCKS;
    if (reply.m_status == STATUS_SUCCESS) {
        const uint32_t deleted = m_content.DeletedBlocks(m_partition);
        const uint32_t extra = std::min(std::exchange(m_eraseSurplus, 0), deleted - request.m_blocks);
        m_erase = SErase{m_partition, request.m_blocks, 0, deleted, extra};
    }
    Reply(reply);
}

void CFileServer::OnMessage(CReqEraseAll& request)
{
    CAckEraseAll reply(this);
    reply.m_status = Gate(request, GATE_PARTITION);
    if (reply.m_status == STATUS_SUCCESS && m_file)
        reply.m_status = STATUS_FFS_FILE_IS_ALREADY_OPEN;
    if (reply.m_status == STATUS_SUCCESS) {
        // The files are gone at once; their space comes back as it is erased.
        const SPartitionProfile& layout = m_content.Layout(m_partition);
        m_content.RemoveAll(m_partition);
        m_focus.erase(m_partition);
        const uint32_t total = layout.blockCount - std::min(layout.reservedBlocks, layout.blockCount);
        m_erase = SErase{m_partition, total, 0, m_content.DeletedBlocks(m_partition)};
    }
    Reply(reply);
}

void CFileServer::OnMessage(CQryEraseStatus& request)
{
    CRpyEraseStatus reply(this);
    reply.m_status = Gate(request, GATE_ANY_TIME);
    if (reply.m_status == STATUS_SUCCESS) {
        AdvanceErase();
        const SErase& erase = m_erase ? *m_erase : m_lastErase;
        reply.m_toErase = erase.total;
        reply.m_erased = erase.done;
        reply.m_busy = m_erase ? 1 : 0;
    }
    Reply(reply);
}

void CFileServer::AdvanceErase()
{
    if (!m_erase)
        return;
    SErase& erase = *m_erase;
    const uint32_t target = erase.total + erase.extra;
    const uint32_t step = m_eraseStep ? m_eraseStep : std::max<uint32_t>((target + 3) / 4, 1);
    const uint32_t blocks = std::min(step, target - erase.done);
    erase.done += blocks;
    // Deleted space goes first, whether a clean erases only it or a format the whole
    // partition.
    const uint32_t remaining = erase.deletedAtStart - std::min(erase.done, erase.deletedAtStart);
    const uint32_t deleted = m_content.DeletedBlocks(erase.partition);
    if (deleted > remaining)
        m_content.EraseDeleted(erase.partition, deleted - remaining);
    if (erase.done >= target) {
        m_lastErase = erase;
        m_erase.reset();
    }
}

void CFileServer::OnMessage(CReqEraseCancel& request)
{
    CAckEraseCancel reply(this);
    reply.m_status = Gate(request, GATE_ANY_TIME);
    if (reply.m_status == STATUS_SUCCESS && !m_erase)
        reply.m_status = STATUS_ERASE_ERROR;
    if (reply.m_status == STATUS_SUCCESS) {
        // What is not erased yet stays deleted space, to be cleaned later.
        m_lastErase = *m_erase;
        m_erase.reset();
    }
    Reply(reply);
}

} // namespace Sim
