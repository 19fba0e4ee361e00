#include "sim/fileplacement.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "sim/blocktransfer.h"
#include "sim/instrumentcontent.h"

namespace Sim {

using namespace Tavik::Protocol::FileTransfer;

int32_t CFilePlacement::CheckName(int32_t partition, const std::string& name, std::optional<SFileKey> renamed) const
{
    const SPartitionProfile& layout = m_content.Layout(partition);
    if (name.empty() || (layout.maxNameLength && name.size() > layout.maxNameLength))
        return STATUS_FILE_CREATE_ERROR;
    // Names are stored as 8-bit text: a control character has no place in them.
    if (std::any_of(name.begin(), name.end(), [](char c) { return static_cast<uint8_t>(c) < 0x20 || c == 0x7F; }))
        return STATUS_FILE_CREATE_ERROR;
    if (!layout.Flag(SPartitionProfile::FLAG_DUPLICATE_NAMES)) {
        for (const auto& [key, file] : m_content.Files(partition)) {
            if (file.name == name && (!renamed || key != *renamed))
                return STATUS_FILE_EXISTS;
        }
    }
    return STATUS_SUCCESS;
}

int32_t CFilePlacement::Create(int32_t partition, const CReqFileCreate& request, SFileKey& placed)
{
    if (m_blocks.IsOpen())
        return STATUS_FFS_FILE_IS_ALREADY_OPEN;
    const SPartitionProfile& layout = m_content.Layout(partition);
    const bool anyBank = request.m_bank == -1;
    const bool anyLocation = request.m_location == -1;
    if ((!anyBank && (request.m_bank < 0 || request.m_bank >= static_cast<int32_t>(layout.banks.size()))) ||
        (!anyLocation && (request.m_location < 0 || anyBank ||
                          static_cast<uint32_t>(request.m_location) >= layout.banks[request.m_bank].size)))
        return STATUS_FILE_CREATE_ERROR;
    if (!layout.TakesKind(request.m_typeCode))
        return STATUS_NOT_SUPPORTED;
    SStoredFile file;
    file.name = request.m_name;
    file.typeCode = request.m_typeCode;
    file.time = request.m_time;
    file.category = request.m_category;
    file.size = request.m_size;
    if (const int32_t status = CheckName(partition, file.name, std::nullopt))
        return status;
    if (layout.BlocksFor(file.size) > m_content.FreeBlocks(partition))
        return STATUS_FFS_NOT_ENOUGH_SPACE;
    if (m_placeNextCreate) {
        placed = *std::exchange(m_placeNextCreate, std::nullopt);
        if (!m_content.IsFree(partition, placed, file.locationCount))
            return STATUS_FILE_CREATE_ERROR;
    } else if (anyLocation) {
        const auto free = m_content.FirstFree(partition, request.m_bank, file.locationCount);
        if (!free)
            return STATUS_FFS_NOT_ENOUGH_SPACE;
        placed = *free;
    } else {
        placed = {request.m_bank, request.m_location};
        if (!m_content.IsFree(partition, placed, file.locationCount))
            return STATUS_FILE_EXISTS;
    }
    m_blocks.Create(partition, placed, std::move(file));
    return STATUS_SUCCESS;
}

int32_t CFilePlacement::CopyOrMove(int32_t partition, SFileKey from, SFileKey& to, bool move)
{
    const int32_t failure = move ? STATUS_MOVE_ERROR : STATUS_COPY_ERROR;
    const SStoredFile* file = m_content.Find(partition, from);
    if (!file)
        return STATUS_NOT_FOUND;
    if (m_blocks.IsOpen())
        return STATUS_FFS_FILE_IS_ALREADY_OPEN;
    const auto ignore = move ? std::optional<SFileKey>(from) : std::nullopt;
    if (to.location == -1) {
        const auto& banks = m_content.Layout(partition).banks;
        if (to.bank < -1 || to.bank >= static_cast<int32_t>(banks.size()))
            return failure;
        const auto free = m_content.FirstFree(partition, to.bank, file->locationCount);
        if (!free)
            return STATUS_FFS_NOT_ENOUGH_SPACE;
        to = *free;
    } else if (!m_content.IsLocation(partition, to)) {
        return failure;
    } else if (!m_content.IsFree(partition, to, file->locationCount, ignore)) {
        return STATUS_FILE_EXISTS;
    }
    if (move) {
        if (to != from)
            m_content.Move(partition, from, to);
        return STATUS_SUCCESS;
    }
    if (m_content.Layout(partition).BlocksFor(file->size) > m_content.FreeBlocks(partition))
        return STATUS_FFS_NOT_ENOUGH_SPACE;
    m_content.Add(partition, to, *file);
    return STATUS_SUCCESS;
}

int32_t CFilePlacement::Swap(int32_t partition, SFileKey first, SFileKey second)
{
    if (!m_content.IsLocation(partition, first) || !m_content.IsLocation(partition, second) || first == second)
        return STATUS_SWAP_ERROR;
    const SStoredFile* a = m_content.Find(partition, first);
    const SStoredFile* b = m_content.Find(partition, second);
    if (!a && !b)
        return STATUS_NOT_FOUND;
    if (m_blocks.IsOpen())
        return STATUS_FFS_FILE_IS_ALREADY_OPEN;
    // Each file must fit where the other was, with the other one gone.
    if ((a && !m_content.IsFree(partition, second, a->locationCount, second)) ||
        (b && !m_content.IsFree(partition, first, b->locationCount, first)))
        return STATUS_SWAP_ERROR;
    m_content.Swap(partition, first, second);
    return STATUS_SUCCESS;
}

int32_t CFilePlacement::Rename(int32_t partition, SFileKey key, const std::string& name)
{
    if (!m_content.Find(partition, key))
        return STATUS_NOT_FOUND;
    if (m_blocks.IsBeingWritten(key))
        return STATUS_FFS_FILE_IS_ALREADY_OPEN;
    if (const int32_t status = CheckName(partition, name, key))
        return status == STATUS_FILE_EXISTS ? status : STATUS_RENAME_ERROR;
    m_content.Change(partition, key, [&](SStoredFile& file) { file.name = name; });
    return STATUS_SUCCESS;
}

} // namespace Sim
