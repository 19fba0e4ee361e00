#include "sim/blocktransfer.h"

#include <algorithm>
#include <utility>

#include <sys/mman.h>

#include "sim/filedata.h"
#include "sim/instrumentcontent.h"

namespace Sim {

using namespace Tavik::Protocol::FileTransfer;

namespace {

// A large file is stored on huge pages: on a virtual machine the first touch of each fresh
// page costs more than copying the bytes into it. Only advice; whole huge pages inside the
// block.
void AdviseHugePages(uint8_t* data, size_t bytes)
{
    constexpr uintptr_t kHugePage = uintptr_t(2) << 20;
    const auto begin = reinterpret_cast<uintptr_t>(data);
    const uintptr_t first = (begin + kHugePage - 1) & ~(kHugePage - 1);
    const uintptr_t last = (begin + bytes) & ~(kHugePage - 1);
    if (first < last)
        madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

} // namespace

void CBlockTransfer::Create(int32_t partition, SFileKey key, SStoredFile file)
{
    file.data = m_content.TakeStorage(file.size);
    file.data.reserve(file.size);
    AdviseHugePages(file.data.data(), file.data.capacity());
    // Reported once, when it is closed: a file half written is no news yet.
    m_content.Add(partition, key, std::move(file), false);
    m_file = SOpenFile{partition, key, true, false};
}

bool CBlockTransfer::Refuse(SFileKey key)
{
    if (!IsBeingWritten(key))
        return true;
    // A refused block fails the file being written; its one reply is this one.
    return !std::exchange(m_file->failed, true);
}

int32_t CBlockTransfer::Write(const CReqFileWrite& request, bool& answer)
{
    const SFileKey key{request.m_bank, request.m_location};
    if (!IsBeingWritten(key)) {
        answer = true;
        return STATUS_FFS_FILE_IS_NOT_OPEN;
    }
    if (m_file->failed)
        return STATUS_FILE_WRITE_ERROR;  // already answered: the rest of the file goes unheard
    const int32_t partition = m_file->partition;
    const SStoredFile& file = *m_content.Find(partition, key);
    const uint64_t end = uint64_t{request.m_offset} + request.m_length;
    const uint32_t unit = std::max<uint32_t>(m_content.Layout(partition).transferUnit, 1);
    const bool last = end == file.size;
    if (request.m_offset != file.data.size() || request.m_length == 0 || end > file.size ||
        (!last && request.m_length % unit != 0)) {
        m_file->failed = true;
        answer = true;
        return STATUS_FILE_WRITE_ERROR;
    }
    m_content.Append(partition, key, request.m_data, request.m_length);
    if (last) {
        answer = !std::exchange(m_withholdWriteAck, false);
        if (!Complete()) {
            m_file->failed = true;
            answer = true;
            return STATUS_NOT_SUPPORTED;
        }
    }
    return STATUS_SUCCESS;
}

bool CBlockTransfer::Complete()
{
    const SPartitionProfile& layout = m_content.Layout(m_file->partition);
    bool taken = true;
    m_content.Change(m_file->partition, m_file->key, [&](SStoredFile& written) {
        // The file's own data says what it is, as for every file the instrument holds; a
        // program written whole names its sounds in it.
        const bool versioned = TakeFactsFromData(written, layout.Flag(SPartitionProfile::FLAG_DEPENDENCIES));
        // A format the partition does not play stays, marked, until the computer deletes it;
        // so does data the instrument cannot read, where it stores only kinds it plays. A
        // partition that takes every kind keeps whatever it is given.
        if (!versioned && !layout.kinds.empty()) {
            taken = false;
            written.fileStatus = SStoredFile::kUnsupportedFormat;
        } else if (versioned && !layout.TakesVersion(written.typeCode, written.fileVersion)) {
            taken = false;
            written.fileStatus = SStoredFile::kUnsupportedVersion;
        }
    });
    return taken;
}

int32_t CBlockTransfer::Read(const CReqFileRead& request, CAckFileRead& reply, Bytes& misstated)
{
    if (!m_file || m_file->writing || m_file->key != SFileKey{request.m_bank, request.m_location})
        return STATUS_FFS_FILE_IS_NOT_OPEN;
    const SStoredFile& file = *m_content.Find(m_file->partition, m_file->key);
    // The reply must fit one frame: 38 bytes of header, fields and trailer around the block.
    constexpr uint32_t kReplyOverhead = 38;
    // A broken file fails the instrument's own checksum: it reads none of it, as it plays none.
    // So does one whose writing stopped halfway (the cable went): it stays, incomplete, until
    // the computer deletes it.
    if (file.fileStatus == SStoredFile::kBroken || !file.IsComplete() ||
        uint64_t{request.m_offset} + request.m_length > file.data.size() ||
        uint64_t{request.m_length} + kReplyOverhead > m_maxMessageSize)
        return STATUS_FILE_READ_ERROR;
    const uint32_t length = request.m_length;
    const uint8_t* block = file.data.data() + request.m_offset;
    reply.m_length = length;
    reply.m_data = block;
    if (const int64_t delta = std::exchange(m_readLengthDelta, 0)) {
        misstated.assign(block, block + length);
        misstated.resize(static_cast<size_t>(std::max<int64_t>(int64_t{length} + delta, 0)));
        reply.m_length = static_cast<uint32_t>(misstated.size());
        reply.m_data = misstated.data();
    }
    return STATUS_SUCCESS;
}

int32_t CBlockTransfer::Close(SFileKey key)
{
    if (!IsOpen(key))
        return STATUS_FFS_FILE_IS_NOT_OPEN;
    const bool incomplete = m_file->writing && !m_content.Find(m_file->partition, key)->IsComplete();
    Leave();
    // What was written stays, reported broken, until the computer deletes it.
    return incomplete ? STATUS_FILE_INCOMPLETE : STATUS_SUCCESS;
}

void CBlockTransfer::Leave()
{
    if (!m_file)
        return;
    const SOpenFile left = *m_file;
    m_file.reset();
    if (left.writing)
        m_content.Change(left.partition, left.key, [](SStoredFile&) {});
}

} // namespace Sim
