#include "orsk/codec/util/internal/binoutputulvofile.h"

#include <algorithm>
#include <mutex>

#include "orsk/filestream/binfileoutputstream.h"
#include "orsk/filestream/metadata.h"

namespace Orsk::Codec::Util {

namespace {

// The version 1 header carries the payload's CRC-32, computed when the file is closed.
constexpr int kHeaderVersion = 1;
// Blocks shorter than this are gathered, up to about as many bytes.
constexpr uint32_t kGatheredBytes = 256 * 1024;

// The gathering store of the file closed last, kept for the next one: files are written on
// whichever thread of the pool is free, and a fresh store for each would touch its fresh
// pages every time. Two files written at once each have their own.
struct SKeptStore {
    std::mutex mutex;
    std::vector<uint8_t> bytes;
};

SKeptStore& KeptStore()
{
    static SKeptStore store;
    return store;
}

std::vector<uint8_t> TakeKeptStore()
{
    SKeptStore& kept = KeptStore();
    const std::lock_guard lock(kept.mutex);
    std::vector<uint8_t> bytes;
    bytes.swap(kept.bytes);
    return bytes;
}

void KeepStore(std::vector<uint8_t>& bytes)
{
    bytes.clear();
    SKeptStore& kept = KeptStore();
    const std::lock_guard lock(kept.mutex);
    if (bytes.capacity() > kept.bytes.capacity())
        kept.bytes.swap(bytes);
}

} // namespace

CBinOutputUlvoFile::CBinOutputUlvoFile(const wxString& path, const FileStream::STypeCode& type, int32_t version,
                                       int32_t category)
    : m_meta(std::make_unique<FileStream::CMetaData>()), m_gathered(TakeKeptStore())
{
    m_meta->SetType(type);
    m_meta->SetBank(-1);
    m_meta->SetLocation(-1);
    m_meta->SetCategory(category);
    m_meta->SetVersion(version);
    m_stream = std::make_unique<FileStream::CBINFileOutputStream>(path, m_meta.get(), kHeaderVersion);
}

CBinOutputUlvoFile::~CBinOutputUlvoFile() { KeepStore(m_gathered); }

bool CBinOutputUlvoFile::IsOk() const
{
    return m_stream->GetResult() == FileStream::FS_SUCCESS && !IsFailed() && (m_closed ? m_closedOk : m_stream->IsOk());
}

FileStream::EResult CBinOutputUlvoFile::GetResult() const { return m_stream->GetResult(); }

bool CBinOutputUlvoFile::Close()
{
    if (m_closed)
        return m_closedOk;
    Flush();
    const bool gathered = WriteGathered();
    m_closed = true;
    // A container whose payload is incomplete must not be finished: the stream then
    // discards the file instead of putting it in place.
    m_closedOk = gathered && !IsFailed() && m_stream->IsOk() && m_stream->Close();
    return m_closedOk;
}

uint32_t CBinOutputUlvoFile::GetLength()
{
    Flush();
    return m_extent;
}

bool CBinOutputUlvoFile::WriteGathered()
{
    if (m_gathered.empty())
        return true;
    const auto bytes = uint32_t(m_gathered.size());
    const bool written = !m_closed && m_stream->IsOk() && m_stream->Seek(m_gatheredAt) == int64_t(m_gatheredAt) &&
                         m_stream->Write(m_gathered.data(), bytes).LastWrite() == bytes;
    m_gathered.clear();
    return written;
}

bool CBinOutputUlvoFile::Gather(const uint8_t* src, uint32_t len, uint32_t pos)
{
    if (!m_gathered.empty() && uint64_t(m_gatheredAt) + m_gathered.size() != pos && !WriteGathered())
        return false;
    if (m_gathered.empty()) {
        m_gathered.reserve(2 * kGatheredBytes);
        m_gatheredAt = pos;
    }
    m_gathered.insert(m_gathered.end(), src, src + len);
    m_extent = std::max(m_extent, pos + len);
    return m_gathered.size() < kGatheredBytes || WriteGathered();
}

bool CBinOutputUlvoFile::WriteBlock(const uint8_t* src, uint32_t len, uint32_t pos)
{
    if (m_closed || !m_stream->IsOk())
        return false;
    if (len < kGatheredBytes)
        return Gather(src, len, pos);
    if (!WriteGathered() || m_stream->Seek(pos) != int64_t(pos))
        return false;
    if (m_stream->Write(src, len).LastWrite() != len)
        return false;
    m_extent = std::max(m_extent, pos + len);
    return true;
}

bool CBinOutputUlvoFile::WriteCheckedBlock(const uint8_t* src, uint32_t len, uint32_t pos, uint32_t crc)
{
    if (m_closed || !m_stream->IsOk())
        return false;
    // A short block's CRC is taken again with the gathered ones: few bytes, read in the cache.
    if (len < kGatheredBytes)
        return Gather(src, len, pos);
    if (!WriteGathered() || m_stream->Seek(pos) != int64_t(pos))
        return false;
    if (m_stream->WriteChecked(src, len, crc).LastWrite() != len)
        return false;
    m_extent = std::max(m_extent, pos + len);
    return true;
}

uint32_t CBinOutputUlvoFile::ReadBlock(uint32_t, uint32_t, uint8_t*) { return 0; }

} // namespace Orsk::Codec::Util
