// The file-transfer server's requests that create, carry and organise files.
#include "sim/fileserver.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "sim/contentdependencies.h"

namespace Sim {

using namespace Tavik::Protocol::FileTransfer;

namespace {

template <class TRequest, class TReply>
void EchoPlace(TReply& reply, const TRequest& request)
{
    reply.m_bank = request.m_bank;
    reply.m_location = request.m_location;
}

} // namespace

int32_t CFileServer::CheckName(const std::string& name, std::optional<SFileKey> renamed) const
{
    const SPartitionProfile& layout = m_content.Layout(m_partition);
    if (name.empty() || (layout.maxNameLength && name.size() > layout.maxNameLength))
        return STATUS_FILE_CREATE_ERROR;
    // Names are stored as 8-bit text: a control character has no place in them.
    if (std::any_of(name.begin(), name.end(), [](char c) { return static_cast<uint8_t>(c) < 0x20 || c == 0x7F; }))
        return STATUS_FILE_CREATE_ERROR;
    if (!layout.Flag(SPartitionProfile::FLAG_DUPLICATE_NAMES)) {
        for (const auto& [key, file] : m_content.Files(m_partition)) {
            if (file.name == name && (!renamed || key != *renamed))
                return STATUS_FILE_EXISTS;
        }
    }
    return STATUS_SUCCESS;
}

void CFileServer::OnMessage(CReqFileCreate& request)
{
    CAckFileCreate reply(this);
    EchoPlace(reply, request);
    reply.m_status = Gate(request, GATE_PARTITION);
    SFileKey placed;
    if (reply.m_status == STATUS_SUCCESS)
        reply.m_status = Create(request, placed);
    if (reply.m_status == STATUS_SUCCESS) {
        reply.m_bank = placed.bank;
        reply.m_location = placed.location;
    }
    Reply(reply);
}

int32_t CFileServer::Create(const CReqFileCreate& request, SFileKey& placed)
{
    if (m_blocks.IsOpen())
        return STATUS_FFS_FILE_IS_ALREADY_OPEN;
    const SPartitionProfile& layout = m_content.Layout(m_partition);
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
    if (const int32_t status = CheckName(file.name, std::nullopt))
        return status;
    if (layout.BlocksFor(file.size) > m_content.FreeBlocks(m_partition))
        return STATUS_FFS_NOT_ENOUGH_SPACE;
    if (m_placeNextCreate) {
        placed = *std::exchange(m_placeNextCreate, std::nullopt);
        if (!m_content.IsFree(m_partition, placed, file.locationCount))
            return STATUS_FILE_CREATE_ERROR;
    } else if (anyLocation) {
        const auto free = m_content.FirstFree(m_partition, request.m_bank, file.locationCount);
        if (!free)
            return STATUS_FFS_NOT_ENOUGH_SPACE;
        placed = *free;
    } else {
        placed = {request.m_bank, request.m_location};
        if (!m_content.IsFree(m_partition, placed, file.locationCount))
            return STATUS_FILE_EXISTS;
    }
    m_blocks.Create(m_partition, placed, std::move(file));
    return STATUS_SUCCESS;
}

void CFileServer::OnMessage(CReqFileWrite& request)
{
    CAckFileWrite reply(this);
    EchoPlace(reply, request);
    reply.m_status = Gate(request, GATE_PARTITION);
    // Blocks are not acknowledged one by one: the one reply comes when the whole file is in,
    // or for the first block refused.
    bool answer = false;
    if (reply.m_status == STATUS_SUCCESS)
        reply.m_status = m_blocks.Write(request, answer);
    else
        answer = m_blocks.Refuse({request.m_bank, request.m_location});
    if (answer)
        Reply(reply);
}

void CFileServer::OnMessage(CReqFileClose& request)
{
    CAckFileClose reply(this);
    EchoPlace(reply, request);
    reply.m_status = Gate(request, GATE_PARTITION);
    if (reply.m_status == STATUS_SUCCESS)
        reply.m_status = m_blocks.Close({request.m_bank, request.m_location});
    Reply(reply);
}

void CFileServer::OnMessage(CReqFileOpen& request)
{
    CAckFileOpen reply(this);
    EchoPlace(reply, request);
    reply.m_status = Gate(request, GATE_PARTITION);
    const SFileKey key{request.m_bank, request.m_location};
    if (reply.m_status == STATUS_SUCCESS && m_blocks.IsOpen())
        reply.m_status = STATUS_FFS_FILE_IS_ALREADY_OPEN;
    if (reply.m_status == STATUS_SUCCESS && !m_content.Find(m_partition, key))
        reply.m_status = STATUS_NOT_FOUND;
    if (reply.m_status == STATUS_SUCCESS)
        m_blocks.Open(m_partition, key);
    Reply(reply);
}

void CFileServer::OnMessage(CReqFileRead& request)
{
    CAckFileRead reply(this);
    EchoPlace(reply, request);
    reply.m_offset = request.m_offset;
    reply.m_status = Gate(request, GATE_PARTITION);
    // The block goes out straight from the stored file, unless a fault misstates its length.
    Bytes misstatedBlock;
    if (reply.m_status == STATUS_SUCCESS)
        reply.m_status = m_blocks.Read(request, reply, misstatedBlock);
    Reply(reply);
}

void CFileServer::OnMessage(CReqFileDelete& request)
{
    CAckFileDelete reply(this);
    EchoPlace(reply, request);
    reply.m_status = Gate(request, GATE_PARTITION);
    const SFileKey key{request.m_bank, request.m_location};
    if (reply.m_status == STATUS_SUCCESS && !m_content.Find(m_partition, key))
        reply.m_status = STATUS_NOT_FOUND;
    if (reply.m_status == STATUS_SUCCESS && m_blocks.IsOpen(key))
        reply.m_status = STATUS_FFS_FILE_IS_ALREADY_OPEN;
    if (reply.m_status == STATUS_SUCCESS)
        m_content.Remove(m_partition, key);
    Reply(reply);
}

void CFileServer::OnMessage(CReqFileCopy& request)
{
    CAckFileCopy reply(this);
    EchoPlace(reply, request);
    SFileKey target{request.m_targetBank, request.m_targetLocation};
    reply.m_status = Gate(request, GATE_PARTITION);
    if (reply.m_status == STATUS_SUCCESS)
        reply.m_status = CopyOrMove({request.m_bank, request.m_location}, target, false);
    reply.m_targetBank = target.bank;
    reply.m_targetLocation = target.location;
    Reply(reply);
}

void CFileServer::OnMessage(CReqFileMove& request)
{
    CAckFileMove reply(this);
    EchoPlace(reply, request);
    SFileKey target{request.m_targetBank, request.m_targetLocation};
    reply.m_status = Gate(request, GATE_PARTITION);
    if (reply.m_status == STATUS_SUCCESS)
        reply.m_status = CopyOrMove({request.m_bank, request.m_location}, target, true);
    reply.m_targetBank = target.bank;
    reply.m_targetLocation = target.location;
    Reply(reply);
}

int32_t CFileServer::CopyOrMove(SFileKey from, SFileKey& to, bool move)
{
    const int32_t failure = move ? STATUS_MOVE_ERROR : STATUS_COPY_ERROR;
    const SStoredFile* file = m_content.Find(m_partition, from);
    if (!file)
        return STATUS_NOT_FOUND;
    if (m_blocks.IsOpen())
        return STATUS_FFS_FILE_IS_ALREADY_OPEN;
    const auto ignore = move ? std::optional<SFileKey>(from) : std::nullopt;
    if (to.location == -1) {
        const auto& banks = m_content.Layout(m_partition).banks;
        if (to.bank < -1 || to.bank >= static_cast<int32_t>(banks.size()))
            return failure;
        const auto free = m_content.FirstFree(m_partition, to.bank, file->locationCount);
        if (!free)
            return STATUS_FFS_NOT_ENOUGH_SPACE;
        to = *free;
    } else if (!m_content.IsLocation(m_partition, to)) {
        return failure;
    } else if (!m_content.IsFree(m_partition, to, file->locationCount, ignore)) {
        return STATUS_FILE_EXISTS;
    }
    if (move) {
        if (to != from)
            m_content.Move(m_partition, from, to);
        return STATUS_SUCCESS;
    }
    if (m_content.Layout(m_partition).BlocksFor(file->size) > m_content.FreeBlocks(m_partition))
        return STATUS_FFS_NOT_ENOUGH_SPACE;
    m_content.Add(m_partition, to, *file);
    return STATUS_SUCCESS;
}

void CFileServer::OnMessage(CReqFileSwap& request)
{
    CAckFileSwap reply(this);
    reply.m_status = Gate(request, GATE_PARTITION);
    if (reply.m_status == STATUS_SUCCESS)
        reply.m_status = Swap({request.m_bank, request.m_location}, {request.m_targetBank, request.m_targetLocation});
    Reply(reply);
}

int32_t CFileServer::Swap(SFileKey first, SFileKey second)
{
    if (!m_content.IsLocation(m_partition, first) || !m_content.IsLocation(m_partition, second) || first == second)
        return STATUS_SWAP_ERROR;
    const SStoredFile* a = m_content.Find(m_partition, first);
    const SStoredFile* b = m_content.Find(m_partition, second);
    if (!a && !b)
        return STATUS_NOT_FOUND;
    if (m_blocks.IsOpen())
        return STATUS_FFS_FILE_IS_ALREADY_OPEN;
    // Each file must fit where the other was, with the other one gone.
    if ((a && !m_content.IsFree(m_partition, second, a->locationCount, second)) ||
        (b && !m_content.IsFree(m_partition, first, b->locationCount, first)))
        return STATUS_SWAP_ERROR;
    m_content.Swap(m_partition, first, second);
    return STATUS_SUCCESS;
}

void CFileServer::OnMessage(CReqFileRename& request)
{
    CAckFileRename reply(this);
    EchoPlace(reply, request);
    reply.m_status = Gate(request, GATE_PARTITION);
    if (reply.m_status == STATUS_SUCCESS)
        reply.m_status = Rename({request.m_bank, request.m_location}, request.m_name);
    Reply(reply);
}

int32_t CFileServer::Rename(SFileKey key, const std::string& name)
{
    if (!m_content.Find(m_partition, key))
        return STATUS_NOT_FOUND;
    if (m_blocks.IsBeingWritten(key))
        return STATUS_FFS_FILE_IS_ALREADY_OPEN;
    if (const int32_t status = CheckName(name, key))
        return status == STATUS_FILE_EXISTS ? status : STATUS_RENAME_ERROR;
    m_content.Change(m_partition, key, [&](SStoredFile& file) { file.name = name; });
    return STATUS_SUCCESS;
}

void CFileServer::OnMessage(CReqFileSetCategory& request)
{
    CAckFileSetCategory reply(this);
    EchoPlace(reply, request);
    reply.m_status = Gate(request, GATE_PARTITION);
    const SFileKey key{request.m_bank, request.m_location};
    if (reply.m_status == STATUS_SUCCESS && !m_content.Find(m_partition, key))
        reply.m_status = STATUS_NOT_FOUND;
    if (reply.m_status == STATUS_SUCCESS && m_blocks.IsBeingWritten(key))
        reply.m_status = STATUS_FFS_FILE_IS_ALREADY_OPEN;
    if (reply.m_status == STATUS_SUCCESS)
        m_content.Change(m_partition, key, [&](SStoredFile& file) { file.category = request.m_category; });
    Reply(reply);
}

void CFileServer::OnMessage(CReqFileSetDependency& request)
{
    CAckFileSetDependency reply(this);
    EchoPlace(reply, request);
    reply.m_status = Gate(request, GATE_PARTITION);
    const SFileKey key{request.m_bank, request.m_location};
    if (reply.m_status == STATUS_SUCCESS && !m_content.Layout(m_partition).Flag(SPartitionProfile::FLAG_DEPENDENCIES))
        reply.m_status = STATUS_NOT_SUPPORTED;
    if (reply.m_status == STATUS_SUCCESS && !m_content.Find(m_partition, key))
        reply.m_status = STATUS_NOT_FOUND;
    if (reply.m_status == STATUS_SUCCESS && !m_scripted)
        m_content.Change(m_partition, key, [&](SStoredFile& file) {
            file.dependencies = request.GetDependencies();
            // The program's data names its sounds too: a program fetched after the relink and
            // written to another instrument must play the new sounds, not the old.
            if (file.IsComplete() && ReplaceDependenciesInData(file.data, file.dependencies))
                file.size = static_cast<uint32_t>(file.data.size());
        });
    Reply(reply);
}

// A conversion brings a file to the format the instrument's OS expects: a file of an older
// format version than the partition's converted one takes that version (its bytes stay as
// they are); any other file is only checked and reported changed.
void CFileServer::OnMessage(CReqFileConvert& request)
{
    CAckFileConvert reply(this);
    EchoPlace(reply, request);
    reply.m_status = Gate(request, GATE_PARTITION);
    const SFileKey key{request.m_bank, request.m_location};
    const SStoredFile* file = reply.m_status == STATUS_SUCCESS ? m_content.Find(m_partition, key) : nullptr;
    if (reply.m_status == STATUS_SUCCESS && !file)
        reply.m_status = STATUS_NOT_FOUND;
    else if (file && !file->IsComplete())
        reply.m_status = STATUS_FILE_ERROR;
    const uint32_t converted = m_content.Layout(m_partition).convertedVersion;
    if (reply.m_status == STATUS_SUCCESS)
        m_content.Change(m_partition, key, [&](SStoredFile& stored) {
            if (stored.fileVersion < converted)
                stored.fileVersion = converted;
        });
    Reply(reply);
}

} // namespace Sim
