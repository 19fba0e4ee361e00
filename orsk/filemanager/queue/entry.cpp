/*
 * Gives queue steps their shared behaviour: sizing a file in storage blocks, and defaults for the
 * hooks a kind does not override. Those defaults leave the partition alone and return false, empty
 * text or no location. Uploads add an owned file record, whose name goes into the started text
 * once it is set.
 */
#include "orsk/filemanager/queue/entry.h"

#include <cmath>
#include <limits>

#include "orsk/protocol/filetransfer/file.h"
#include "orsk/protocol/filetransfer/spartitioninfo.h"

namespace Orsk::FileManager::Queue {

// In floating point, so that a size near 4 GiB plus the overhead does not wrap.
int32_t CBlockBase::CountBlocks(uint64_t size, uint32_t overhead, uint32_t blockSize)
{
    const double unit = blockSize ? blockSize : kDefaultBlockSize;
    // Rounds up: 10000 bytes plus 68 of overhead in blocks of 4096 is 2.46, so 3.
    const double blocks = std::ceil((static_cast<double>(size) + static_cast<double>(overhead)) / unit);
    constexpr double kMax = std::numeric_limits<int32_t>::max();
    // Capped first, since converting a double beyond the int32_t range is undefined.
    return static_cast<int32_t>(blocks < kMax ? blocks : kMax);
}

int32_t CBlockBase::CountBlocks(uint64_t size, const Protocol::FileTransfer::SPartitionInfo& partition)
{
    return CountBlocks(size, partition.secondProperty, partition.eraseBlockSize);
}

void CEntry::ApplyResult(IEntryContext&, CPartition&) {}

bool CEntry::ApplyPlannedEffect(CPartition&) const { return false; }

wxString CEntry::GetStartedText() const { return wxString(); }

std::optional<SFileLocation> CEntry::GetFilledLocation() const { return std::nullopt; }

CUploadBase::CUploadBase(int32_t type, const SFileLocation& location, int32_t blocks)
    : CBlockBase(type, location, blocks)
{
}

// Defined here because the header only forward-declares the CFile that m_file deletes.
CUploadBase::~CUploadBase() = default;

wxString CUploadBase::GetStartedText() const
{
    return wxS("Uploading ") + (m_file ? m_file->GetName() : wxString(wxS("file"))) + wxS("...");
}

void CUploadBase::SetFile(std::unique_ptr<CFile> file) { m_file = std::move(file); }

} // namespace Orsk::FileManager::Queue
