/*
 * Lays payload bytes down behind a gap as long as the header, sums them with a running CRC-32 as
 * they pass, and fills in the header last, when the checksum is known. All positions come from the
 * one container file, so the payload writes, the header and the checksum passes move the same file
 * pointer. The first failure sticks in m_result and turns later writes and seeks away. Close goes
 * through header, trailer, time and commit in that order, and a failure on the way skips the rest
 * and discards the file.
 */
#include "orsk/filestream/mbin/mbinwriter.h"

#include <algorithm>
#include <array>

#include "orsk/filestream/mbin/crcpass.h"

namespace Orsk::FileStream {

CMBINWriter::CMBINWriter(std::unique_ptr<IContainerFile> file, int headerVersion) : m_file(std::move(file))
{
    m_header.headerVersion = headerVersion == 1 ? 1 : 0;
    const auto room = static_cast<int64_t>(m_header.Size());
    // Callers count from the end of this gap: payload position 0 is file byte 24 for version 0 and
    // byte 44 for version 1.
    m_result = m_file->IsOk() && m_file->Seek(room) == room ? FS_SUCCESS : FS_FILE_ERROR;
}

CMBINWriter::~CMBINWriter() = default;

bool CMBINWriter::IsOk() const { return m_file->IsOk() && !m_closed && m_result == FS_SUCCESS; }

size_t CMBINWriter::Write(const void* buffer, size_t n, const uint32_t* crc)
{
    // Asked before the write, which moves the position.
    const int64_t at = IsOk() ? Tell() : -1;
    const size_t written = IsOk() ? m_file->Write(buffer, n) : 0;
    if (written < n)
        Fail(FS_STREAM_WRITE_ERROR);
    // The CRC follows the payload while it is written front to back; a write anywhere else
    // leaves it to a pass over the finished payload. A known CRC stands for the whole write
    // only: a short write reads its bytes.
    if (at == m_crcCovered) {
        if (crc != nullptr && written == n)
            m_payloadCRC.Append(*crc, written);
        else
            m_payloadCRC.Update(static_cast<const uint8_t*>(buffer), written);
        m_crcCovered += static_cast<int64_t>(written);
    } else if (written > 0) {
        // After 150 bytes in order, a write at position 20 lands here; a version-1 Close then
        // reads the whole payload back for its CRC-32.
        m_crcCovered = -1;
    }
    return written;
}

int64_t CMBINWriter::Seek(int64_t position)
{
    if (!IsOk() || position < 0)
        return -1;
    const int64_t reached = m_file->Seek(position + static_cast<int64_t>(m_header.Size()));
    return reached < 0 ? -1 : reached - static_cast<int64_t>(m_header.Size());
}

int64_t CMBINWriter::Tell() const
{
    const int64_t position = m_file->Tell();
    return position < 0 ? -1 : position - static_cast<int64_t>(m_header.Size());
}

int64_t CMBINWriter::GetLength() const { return m_file->GetLength(); }

bool CMBINWriter::Close(const SMBINHeader& fields, std::optional<std::chrono::system_clock::time_point> time)
{
    if (m_closed)
        return m_result == FS_SUCCESS;
    if (m_result == FS_SUCCESS)
        m_result = WriteHeader(fields);
    if (m_result == FS_SUCCESS && m_header.headerVersion == 0)
        m_result = AppendTrailer();
    // Set after the last write, because writing would move the modification time again. A time
    // that cannot be set does not fail the file.
    if (m_result == FS_SUCCESS && time)
        m_file->SetTimes(*time);
    if (m_result == FS_SUCCESS)
        m_result = m_file->Commit();
    if (m_result != FS_SUCCESS)
        m_file->Discard();
    m_closed = true;
    return m_result == FS_SUCCESS;
}

EResult CMBINWriter::WriteHeader(const SMBINHeader& fields)
{
    m_header.type = fields.type;
    m_header.version = fields.version;
    m_header.bank = fields.bank;
    m_header.location = fields.location;
    m_header.category = fields.category;
    EResult result = FS_SUCCESS;
    if (m_header.headerVersion == 1) {
        // The CRC of what was written, never the record's: a record whose CRC no longer
        // fits the payload would give a file that fails its own check.
        const int64_t payload = m_file->GetLength() - static_cast<int64_t>(SMBINHeader::kSizeV1);
        if (m_crcCovered == payload) {
            m_header.crc = m_payloadCRC.GetValue();
        } else if (!RunPass(SMBINHeader::kSizeV1, nullptr, &m_header.crc)) {
            m_header.crc = 0;
            result = FS_STREAM_ERROR;
        }
    }
    std::array<uint8_t, SMBINHeader::kSizeV1> bytes{};
    m_header.Encode(bytes);
    // Goes to the file directly, since the header lies before payload position 0, where Seek
    // refuses to go.
    if (m_file->Seek(0) != 0)
        return FS_STREAM_SEEK_ERROR;
    if (m_file->Write(bytes.data(), m_header.Size()) != m_header.Size())
        return FS_STREAM_WRITE_ERROR;
    return result;
}

EResult CMBINWriter::AppendTrailer()
{
    uint16_t crc16 = 0;
    // Nothing is skipped: the CRC-16 takes in the header too, so WriteHeader must have run before.
    if (!RunPass(0, &crc16, nullptr))
        return FS_STREAM_READ_ERROR;
    // Low byte first: 0x1234 is stored as 34 12.
    const uint8_t trailer[SMBINHeader::kTrailerSizeV0] = {uint8_t(crc16), uint8_t(crc16 >> 8)};
    // The pass put the position back to just behind the header, so the end has to be sought again.
    if (m_file->SeekEnd() < 0 || m_file->Write(trailer, sizeof trailer) != sizeof trailer)
        return FS_STREAM_WRITE_ERROR;
    return FS_SUCCESS;
}

bool CMBINWriter::RunPass(uint64_t skipHead, uint16_t* crc16, uint32_t* crc32)
{
    const int64_t saved = m_file->Tell();
    const int64_t length = m_file->GetLength();
    SCRCs crcs;
    const bool whole = length >= 0 && m_file->Seek(0) == 0
                       && RunCRCPass([this](void* buffer, size_t n) { return m_file->Read(buffer, n); },
                                     static_cast<uint64_t>(length), skipHead, crcs,
                                     (crc16 ? CRC_16 : 0) | (crc32 ? CRC_32 : 0));
    m_file->Seek(saved);
    // Filled even after a pass that fell short; only the returned flag tells whether the sums
    // count.
    if (crc16)
        *crc16 = crcs.crc16;
    if (crc32)
        *crc32 = crcs.crc32;
    return whole;
}

void CMBINWriter::Fail(EResult result)
{
    // A write tried on a file that never opened keeps result 5 instead of turning it into 12.
    if (m_result == FS_SUCCESS)
        m_result = result;
}

} // namespace Orsk::FileStream
