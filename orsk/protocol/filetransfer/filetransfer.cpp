/*
 * Decides whether a request may go out, then either sends it through the endpoint or hands it to
 * the listing, download, upload or erase object that carries it on. The gate is the endpoint's
 * state, with the partition checked as well where a request concerns the open one. Begin therefore
 * has to come before file queries, transfers and the start of an erase. The four helpers share the
 * one endpoint, and the records of earlier transfers and erases are dropped before a new one
 * starts.
 */
#include "orsk/protocol/filetransfer/filetransfer.h"

#include "orsk/protocol/filetransfer/file.h"
#include "tavik/port/portbase.h"

namespace Orsk::Protocol::FileTransfer {

using namespace Tavik::Protocol::FileTransfer;

// Both pointers must be non-null, since they are dereferenced here. The endpoint is declared
// before the helpers that take a reference to it, so it is built before them and destroyed after
// them.
CFileTransfer::CFileTransfer(Tavik::Port::CPortBase* port, IFileTransfer* listener)
    : m_endpoint(port, listener),
      m_listener(*listener),
      m_listing(m_endpoint, *listener),
      m_download(m_endpoint, *listener),
      m_upload(m_endpoint, *listener),
      m_erase(m_endpoint, *listener)
{
    // An open port reports its connection as soon as the endpoint registers, and the report
    // reaches the runs: they are attached first. The endpoint unregisters when it goes.
    m_endpoint.Attach({&m_listing, &m_download, &m_upload, &m_erase});
    port->RegisterProtocol(&m_endpoint);
}

CFileTransfer::~CFileTransfer() = default;

CFileTransfer::ERequestResult CFileTransfer::Reset()
{
    // A result that converts to true is a refusal. RESULT_SENT means "admitted" at this point and
    // must stay the zero value, or every request would be turned away.
    if (const ERequestResult refused = Admit())
        return refused;
    CReqReset request(&m_endpoint);
    return m_endpoint.SendRequest(request, STATE_RESET);
}

CFileTransfer::ERequestResult CFileTransfer::QueryContentVersion()
{
    if (const ERequestResult refused = Admit())
        return refused;
    CQryContentVersion request(&m_endpoint);
    return m_endpoint.SendRequest(request, STATE_CONTENT_VERSION);
}

CFileTransfer::ERequestResult CFileTransfer::Begin(int partition)
{
    if (const ERequestResult refused = Admit())
        return refused;
    // The cast covers both ends of the range with one comparison: -1 becomes 4294967295 and is
    // refused like any number that is too high.
    if (static_cast<unsigned>(partition) >= CPartitionTable::kCount)
        return RESULT_PARTITION_ERROR;
    CReqBegin request(&m_endpoint);
    request.m_partition = partition;
    return m_endpoint.SendRequest(request, STATE_BEGIN);
}

CFileTransfer::ERequestResult CFileTransfer::End(int partition)
{
    // The request below is given no partition number, so this match with the open partition is
    // what ties the caller's number to the one being closed.
    if (const ERequestResult refused = Admit(partition))
        return refused;
    CReqEnd request(&m_endpoint);
    return m_endpoint.SendRequest(request, STATE_END);
}

CFileTransfer::ERequestResult CFileTransfer::InvalidateEnable(int partition, bool enable)
{
    if (const ERequestResult refused = Admit())
        return refused;
    CReqInvalidateEnable request(&m_endpoint);
    request.m_partition = partition;
    request.m_enable = enable;
    return m_endpoint.SendRequest(request, STATE_INVALIDATE_ENABLE);
}

CFileTransfer::ERequestResult CFileTransfer::QueryPartitionList()
{
    // The list covers the partitions as a whole, so an idle client is enough and none has to be
    // open.
    if (const ERequestResult refused = Admit())
        return refused;
    return m_listing.QueryPartitionList();
}

CFileTransfer::ERequestResult CFileTransfer::QueryPartitionState(int partition)
{
    if (const ERequestResult refused = AdmitOpen(partition))
        return refused;
    // The flag is the only difference from QueryPartitionStateAndFileList: false asks for the
    // usage alone, true for the files as well.
    return m_listing.QueryPartitionState(partition, false);
}

CFileTransfer::ERequestResult CFileTransfer::QueryPartitionStateAndFileList(int partition)
{
    if (const ERequestResult refused = AdmitOpen(partition))
        return refused;
    return m_listing.QueryPartitionState(partition, true);
}

CFileTransfer::ERequestResult CFileTransfer::GetFileInfo(const SFileLocation& location)
{
    if (const ERequestResult refused = AdmitOpen(location.partition))
        return refused;
    return m_listing.GetFileInfo(location);
}

CFileTransfer::ERequestResult CFileTransfer::GetDependency(const SFileLocation& location)
{
    if (const ERequestResult refused = AdmitOpen(location.partition))
        return refused;
    return m_listing.GetDependency(location);
}

CFileTransfer::ERequestResult CFileTransfer::Download(const CFile& file, Stream::IInput& input)
{
    if (const ERequestResult refused = AdmitOpen(file.GetPartition()))
        return refused;
    // The block size depends on the open partition and the endpoint's maximum, so it is worked out
    // after admission. Zero means no usable size, and the transfer is refused before any record is
    // dropped.
    const uint32_t blockSize = m_endpoint.Partitions().BlockSizeForOpen(m_endpoint.GetMaxBlockSize());
    if (blockSize == 0)
        return RESULT_BLOCK_SIZE_ERROR;
    DropRecords();
    return m_download.Start(file, input, blockSize);
}

CFileTransfer::ERequestResult CFileTransfer::Upload(const SFileLocation& location, CFile& target, Stream::IOutput& output)
{
    if (const ERequestResult refused = AdmitOpen(location.partition))
        return refused;
    const uint32_t blockSize = m_endpoint.Partitions().BlockSizeForOpen(m_endpoint.GetMaxBlockSize());
    if (blockSize == 0)
        return RESULT_BLOCK_SIZE_ERROR;
    // Dropped only once nothing here can refuse any more, so a refused call leaves the held
    // records as they were.
    DropRecords();
    return m_upload.Start(location, target, output, blockSize);
}

CFileTransfer::ERequestResult CFileTransfer::EraseBlock(int partition, uint32_t blocks)
{
    if (const ERequestResult refused = AdmitOpen(partition))
        return refused;
    DropRecords();
    // Only the block count is passed on. The partition is the open one, which AdmitOpen has just
    // matched against the caller's number.
    return m_erase.EraseBlock(blocks);
}

CFileTransfer::ERequestResult CFileTransfer::EraseAll(int partition)
{
    if (const ERequestResult refused = AdmitOpen(partition))
        return refused;
    DropRecords();
    return m_erase.EraseAll();
}

// The erase's partition may be closed already: the status of an erase is asked at any time.
CFileTransfer::ERequestResult CFileTransfer::AwaitErase(int)
{
    // Only idleness is checked and the partition argument is ignored, unlike in EraseBlock and
    // EraseAll.
    if (const ERequestResult refused = Admit())
        return refused;
    DropRecords();
    return m_erase.Await();
}

bool CFileTransfer::HasRunningRecord() const
{
    return m_download.IsRunning() || m_upload.IsRunning() || m_erase.IsRunning();
}

void CFileTransfer::DropRecords()
{
    m_download.Drop();
    m_upload.Drop();
    m_erase.Drop();
}

// The basic gate: anything but STATE_IDLE counts as busy, including the failed and disconnected
// states, so a client that failed answers RESULT_BUSY until it is reset.
CFileTransfer::ERequestResult CFileTransfer::Admit() const
{
    return m_endpoint.GetState() == STATE_IDLE ? RESULT_SENT : RESULT_BUSY;
}

CFileTransfer::ERequestResult CFileTransfer::Admit(int partition) const
{
    if (m_endpoint.GetState() != STATE_IDLE)
        return RESULT_BUSY;
    // Compares numbers only. With no partition open, Current() is negative, and a caller passing
    // that same negative number would match.
    return partition == m_endpoint.Partitions().Current() ? RESULT_SENT : RESULT_PARTITION_ERROR;
}

CFileTransfer::ERequestResult CFileTransfer::AdmitOpen(int partition) const
{
    if (const ERequestResult refused = Admit(partition))
        return refused;
    // Closes that gap for requests that need an open partition: a match on a negative number is
    // still refused.
    return m_endpoint.Partitions().Current() >= 0 ? RESULT_SENT : RESULT_PARTITION_ERROR;
}

} // namespace Orsk::Protocol::FileTransfer
