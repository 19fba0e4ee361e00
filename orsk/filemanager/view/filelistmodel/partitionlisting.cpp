/*
 * Keeps the last partition info received and what may be done with the partition: a listing sets
 * both permissions anew, a failed one withdraws both.
 */
#include "orsk/filemanager/view/filelistmodel/partitionlisting.h"

#include "orsk/filemanager/view/filelistmodel/partitionusage.h"

namespace Orsk::FileManager::View {

using Protocol::FileTransfer::SPartitionInfo;

void CPartitionListing::OnListed(const SPartitionInfo& info)
{
    m_info = info;
    m_canRename = true;
    m_canClean = info.usage[SPartitionInfo::USAGE_DELETED_BLOCKS] != 0;
}

void CPartitionListing::OnListFailed()
{
    // m_info is left alone, so GetFreeBytes goes on answering from the last successful listing.
    m_canClean = false;
    m_canRename = false;
}

void CPartitionListing::OnDisconnected()
{
    m_canRename = false;
}

bool CPartitionListing::CountsLocations() const
{
    return m_info.HasFlag(SPartitionInfo::FLAG_LOCATION_COUNTED);
}

uint64_t CPartitionListing::GetFreeBytes() const
{
    return SPartitionUsage::FreeBytes(m_info);
}

} // namespace Orsk::FileManager::View
