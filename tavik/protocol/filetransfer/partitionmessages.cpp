/*
 * Lays out the partition and bank messages for both directions. The two list replies share a
 * template that moves a count and then, through the RecordFields overload for the record type,
 * that many records.
 */
#include "tavik/protocol/filetransfer/partitionmessages.h"

#include <algorithm>

#include "tavik/protocol/filetransfer/fieldio.h"

namespace Tavik::Protocol::FileTransfer {

namespace {

void RecordFields(CFieldIO& io, SPartitionRecord& record)
{
    io.Text(record.name);
    io.U32(record.eraseBlockSize);
    io.U32(record.secondProperty);
    io.U32(record.transferUnit);
    io.U32(record.maxNameLength);
    // The limits are tested in rising order, so the last one that applies wins. FLAG_CRC_VALID is
    // index 12 and serves here as a count: it moves flags 0 to 11, while FLAG_COUNT moves all 13.
    // A read leaves the flags past the limit untouched.
    int flags = SPartitionRecord::kBasicFlags;
    if (io.GetVersion() >= kVersionPartitionFlags)
        flags = SPartitionRecord::FLAG_CRC_VALID;
    if (io.GetVersion() >= kVersionCRC)
        flags = SPartitionRecord::FLAG_COUNT;
    for (int i = 0; i < flags; ++i)
        io.Flag(record.flags[i]);
}

void RecordFields(CFieldIO& io, SBankRecord& record)
{
    io.Text(record.name);
    io.U32(record.size);
}

// The count as one byte, then that many records; never more than the reply has room for.
template <class Record>
void RecordListFields(CFieldIO& io, uint32_t& count, std::array<Record, kMaxRecords>& records)
{
    io.Count(count, kMaxRecords);
    // Stopping here keeps the records as they were; CFileTransferMsg::Read then passes the mark on
    // to IsMalformed.
    if (io.IsMalformed())
        return;
    // Keeps records[i] inside the array whatever the public count member holds.
    const uint32_t n = std::min(count, kMaxRecords);
    for (uint32_t i = 0; i < n; ++i)
        RecordFields(io, records[i]);
}

} // namespace

void CRpyPartList::Fields(CFieldIO& io)
{
    io.U32(m_status);
    RecordListFields(io, m_count, m_records);
}

void CQryBankList::Fields(CFieldIO& io) { io.U32(m_partition); }

void CRpyBankList::Fields(CFieldIO& io)
{
    io.U32(m_status);
    io.U32(m_partition);
    RecordListFields(io, m_count, m_records);
}

void CQryPartState::Fields(CFieldIO& io) { io.U32(m_partition); }

void CRpyPartState::Fields(CFieldIO& io)
{
    io.U32(m_status);
    for (uint32_t& counter : m_usage)
        io.U32(counter);
}

void CReqEraseBlock::Fields(CFieldIO& io) { io.U32(m_blocks); }

void CRpyEraseStatus::Fields(CFieldIO& io)
{
    io.U32(m_status);
    io.U32(m_toErase);
    io.U32(m_erased);
    io.U32(m_busy);
}

} // namespace Tavik::Protocol::FileTransfer
