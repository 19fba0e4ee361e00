/*
 * Builds file records from a bare location, a full description or local metadata, and words their
 * transfer state. A location is split: the partition is held here, bank and location in the
 * metadata base, so SetFileLocation writes all three together.
 */
#include "orsk/protocol/filetransfer/file.h"

namespace Orsk::Protocol::FileTransfer {

CFile::CFile(const SFileLocation& where)
{
    // Cleared first, so that the location set next is what remains.
    Clear();
    SetFileLocation(where);
}

CFile::CFile(const SFileLocation& where, const wxString& name, int32_t crc, int32_t size,
             const FileStream::STypeCode& type, const wxDateTime& time, int32_t version,
             int32_t category, int32_t locationCount, int32_t fileStatus)
    : CMetaData(where.bank, where.location, name, crc, size, type, time, version, category),
      m_partition(where.partition), m_locationCount(locationCount), m_fileStatus(fileStatus)
{
}

CFile::CFile(const FileStream::CMetaData& local) : CMetaData(local)
{
    // Overwrites any bank and location copied from the metadata with -1, meaning no place.
    SetFileLocation(SFileLocation());
}

void CFile::SetFileLocation(const SFileLocation& where)
{
    m_partition = where.partition;
    SetBank(where.bank);
    SetLocation(where.location);
}

wxString CFile::TransferFlagText(int32_t flag) const
{
    switch (flag) {
    case TRANSFER_NONE:
        return wxS("No flag");
    case TRANSFER_QUEUED:
        return wxS("Queued");
    case TRANSFER_CLEANING:
        return wxS("Cleaning...");
    case TRANSFER_DOWNLOADING:
        // A progress of 42 gives "Downloading... (42%)".
        return wxString::Format(wxS("Downloading... (%d%%)"), m_progress);
    case TRANSFER_COMPLETED:
        return wxS("Completed");
    default:
        return wxString::Format(wxS("Unknown flag: %d"), flag);
    }
}

} // namespace Orsk::Protocol::FileTransfer
