/*
 * Gathers the CRC-32 of files as they are uploaded from the instrument. OpenUpload hands the
 * upload a memory buffer; when the upload closes it, the buffer computes the CRC of its bytes and
 * passes it to a callback, which files it under the location that Find later looks up. The
 * callback keeps a pointer to the CReadBackCrcs, so that object must outlive the streams it hands
 * out and must not move meanwhile.
 */
#include "orsk/filemanager/feature/backup/readbackcrcs.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "tavik/crc/crc32.h"

namespace Orsk::FileManager::Feature {

namespace {

// A payload in memory; its CRC goes to the owner once the upload closes it whole.
class CPayloadBuffer : public Stream::IOutput {
public:
    explicit CPayloadBuffer(std::function<void(int32_t)> done) : m_done(std::move(done)) {}

    bool IsOk() const override { return true; }
    IOutput& Write(const void* buffer, size_t n) override
    {
        // Grows only when the write passes the end: after a seek back, the bytes beyond the new
        // data stay.
        if (m_bytes.size() < m_position + n)
            m_bytes.resize(m_position + n);
        std::memcpy(m_bytes.data() + m_position, buffer, n);
        m_position += n;
        m_lastWrite = n;
        return *this;
    }
    size_t LastWrite() const override { return m_lastWrite; }
    int64_t Seek(int64_t position) override
    {
        // Clamped to the bytes present, so a write never starts past the end and leaves a gap.
        m_position = static_cast<size_t>(std::clamp<int64_t>(position, 0, GetLength()));
        return static_cast<int64_t>(m_position);
    }
    int64_t Tell() const override { return static_cast<int64_t>(m_position); }
    int64_t GetLength() const override { return static_cast<int64_t>(m_bytes.size()); }
    bool Close() override
    {
        // The CRC covers the whole buffer wherever the position stands.
        Tavik::CRC::CCRC32X crc;
        crc.Update(m_bytes.data(), m_bytes.size());
        m_done(static_cast<int32_t>(crc.GetValue()));
        return true;
    }

private:
    std::function<void(int32_t)> m_done;
    std::vector<uint8_t> m_bytes;
    size_t m_position = 0;
    size_t m_lastWrite = 0;
};

} // namespace

int32_t CReadBackCrcs::Find(const SFileLocation& location) const
{
    const auto found = m_crcs.find(location);
    return found == m_crcs.end() ? -1 : found->second;
}

std::unique_ptr<Stream::IOutput> CReadBackCrcs::OpenUpload(const SFileLocation& location, FileStream::CMetaData*)
{
    // A later upload from the same place replaces the earlier CRC.
    return std::make_unique<CPayloadBuffer>([this, location](int32_t crc) { m_crcs[location] = crc; });
}

} // namespace Orsk::FileManager::Feature
