#include "orsk/codec/file/binoutputulvofile.h"

#include <algorithm>
#include <mutex>

#include "orsk/filestream/mbin/iofilestream.h"

namespace Orsk::Codec::File {

namespace {

// The version 1 header carries the payload's CRC-32, computed when the file is closed.
constexpr int kHeaderVersion = 1;
// Blocks shorter than this are gathered, up to about as many bytes. Few: every page of the
// store is a fresh page the first time, and a whole encode of 8 MB touched more of them for
// a store four times as large than its fewer calls to the system saved.
constexpr uint32_t kGatheredBytes = 64 * 1024;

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

CBinOutputUlvoFile::CBinOutputUlvoFile(const std::string& path, const char* type, int32_t version, int32_t category)
    : m_writer(std::make_unique<FileStream::CIOFileStream>(path), kHeaderVersion), m_gathered(TakeKeptStore())
{
    for (size_t i = 0; i < m_fields.type.size() && type[i] != 0; ++i)
        m_fields.type[i] = uint8_t(type[i]);
    // Neither a bank nor a location: a file on disk.
    m_fields.bank = uint16_t(-1);
    m_fields.location = -1;
    m_fields.category = category;
    m_fields.version = version;
}

CBinOutputUlvoFile::~CBinOutputUlvoFile() { KeepStore(m_gathered); }

bool CBinOutputUlvoFile::IsOk() const
{
    return m_writer.GetResult() == FileStream::FS_SUCCESS && !IsFailed() && (m_closed ? m_closedOk : m_writer.IsOk());
}

FileStream::EResult CBinOutputUlvoFile::GetResult() const { return m_writer.GetResult(); }

bool CBinOutputUlvoFile::Close()
{
    if (m_closed)
        return m_closedOk;
    Flush();
    const bool gathered = WriteGathered();
    m_closed = true;
    // A container whose payload is incomplete must not be finished: the stream then
    // discards the file instead of putting it in place.
    m_closedOk = gathered && !IsFailed() && m_writer.IsOk() && m_writer.Close(m_fields, std::nullopt);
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
    const bool written = !m_closed && m_writer.IsOk() && m_writer.Seek(m_gatheredAt) == int64_t(m_gatheredAt) &&
                         m_writer.Write(m_gathered.data(), bytes) == bytes;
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
    return WriteAt(src, len, pos, nullptr);
}

bool CBinOutputUlvoFile::WriteCheckedBlock(const uint8_t* src, uint32_t len, uint32_t pos, uint32_t crc)
{
    return WriteAt(src, len, pos, &crc);
}

bool CBinOutputUlvoFile::WriteAt(const uint8_t* src, uint32_t len, uint32_t pos, const uint32_t* crc)
{
    if (m_closed || !m_writer.IsOk())
        return false;
    // A short block's CRC is taken again with the gathered ones: few bytes, read in the cache.
    if (len < kGatheredBytes)
        return Gather(src, len, pos);
    if (!WriteGathered() || m_writer.Seek(pos) != int64_t(pos))
        return false;
    if (m_writer.Write(src, len, crc) != len)
        return false;
    m_extent = std::max(m_extent, pos + len);
    return true;
}

uint32_t CBinOutputUlvoFile::ReadBlock(uint32_t, uint32_t, uint8_t*) { return 0; }

} // namespace Orsk::Codec::File
