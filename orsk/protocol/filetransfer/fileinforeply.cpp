/*
 * Translates a file-information reply into a file record, turning wire values into the record's
 * own types. The reply names only bank and location, so the partition table supplies the open
 * partition.
 */
#include "orsk/protocol/filetransfer/fileinforeply.h"

#include <wx/datetime.h>

#include "orsk/protocol/filetransfer/file.h"
#include "orsk/protocol/filetransfer/filetransfertexts.h"
#include "orsk/protocol/filetransfer/partitiontable.h"

namespace Orsk::Protocol::FileTransfer {

namespace {

// A time the instrument does not know.
constexpr uint32_t kTimeUnknown = 0xFFFFFFFF;

wxDateTime TimeFromSeconds(uint32_t seconds)
{
    // Tested before the conversion, which would otherwise turn the marker into a real date.
    if (seconds == kTimeUnknown)
        return wxInvalidDateTime;
    // Widened before multiplying: 1,000,000,000 seconds become 1,000,000,000,000 milliseconds, too
    // many for 32 bits.
    return wxDateTime(wxLongLong(static_cast<wxLongLong_t>(seconds) * 1000));
}

} // namespace

void FillFromFileInfo(CFile& file, const Tavik::Protocol::FileTransfer::CRpyFileInfo& reply,
                      const CPartitionTable& partitions)
{
    file.SetFileLocation(partitions.InOpen(reply.m_bank, reply.m_location));
    file.SetName(FromNameField(reply.m_name));
    // Without the partition's flag the reply's CRC is ignored and kUnknown stored.
    file.SetCRC(partitions.Open().HasFlag(SPartitionInfo::FLAG_CRC_VALID) ? static_cast<int32_t>(reply.m_crc)
                                                                         : FileStream::CMetaData::kUnknown);
    file.SetSize(static_cast<int32_t>(reply.m_size));
    file.SetType(FileStream::STypeCode::FromInt(static_cast<int32_t>(reply.m_typeCode)));
    file.SetTime(TimeFromSeconds(reply.m_time));
    file.SetVersion(static_cast<int32_t>(reply.m_fileVersion));
    file.SetCategory(reply.m_category);
    file.SetFileStatus(static_cast<int32_t>(reply.m_fileStatus));
}

} // namespace Orsk::Protocol::FileTransfer
