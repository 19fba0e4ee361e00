#include "orsk/filestream/binfileoutputstream.h"

#include <algorithm>
#include <array>

#include "orsk/filestream/crcpass.h"
#include "orsk/filestream/iofilestream.h"
#include "orsk/filestream/metadata.h"

namespace Orsk::FileStream {

CBINFileOutputStream::CBINFileOutputStream(const wxString& path, CMetaData* meta, int headerVersion,
                                           EReplace replace, EDurability durability)
    : CBINFileOutputStream(std::make_unique<CIOFileStream>(path, replace, durability), path, meta, headerVersion)
{
}

CBINFileOutputStream::CBINFileOutputStream(std::unique_ptr<IContainerFile> file, const wxString& path,
                                           CMetaData* meta, int headerVersion)
    : CUlvoFileStreamBase(path), m_file(std::move(file)), m_meta(meta)
{
    m_header.headerVersion = headerVersion == 1 ? 1 : 0;
    const auto room = static_cast<int64_t>(m_header.Size());
    SetResult(m_file->IsOk() && m_file->Seek(room) == room ? FS_SUCCESS : FS_FILE_ERROR);
}

CBINFileOutputStream::~CBINFileOutputStream() = default;

bool CBINFileOutputStream::IsOk() const
{
    return m_file->IsOk() && !m_closed && GetResult() == FS_SUCCESS;
}

Stream::IOutput& CBINFileOutputStream::Write(const void* buffer, size_t n) { return WriteKnown(buffer, n, nullptr); }

Stream::IOutput& CBINFileOutputStream::WriteChecked(const void* buffer, size_t n, uint32_t crc)
{
    return WriteKnown(buffer, n, &crc);
}

Stream::IOutput& CBINFileOutputStream::WriteKnown(const void* buffer, size_t n, const uint32_t* crc)
{
    const int64_t at = IsOk() ? Tell() : -1;
    m_lastWrite = IsOk() ? m_file->Write(buffer, n) : 0;
    if (m_lastWrite < n)
        Fail(FS_STREAM_WRITE_ERROR);
    // The CRC follows the payload while it is written front to back; a write anywhere else
    // leaves it to a pass over the finished payload. A known CRC stands for the whole write
    // only: a short write reads its bytes.
    if (at == m_crcCovered) {
        if (crc != nullptr && m_lastWrite == n)
            m_payloadCRC.Append(*crc, m_lastWrite);
        else
            m_payloadCRC.Update(static_cast<const uint8_t*>(buffer), m_lastWrite);
        m_crcCovered += static_cast<int64_t>(m_lastWrite);
    } else if (m_lastWrite > 0) {
        m_crcCovered = -1;
    }
    return *this;
}

int64_t CBINFileOutputStream::Seek(int64_t position)
{
    if (!IsOk() || position < 0)
        return -1;
    const int64_t reached = m_file->Seek(position + static_cast<int64_t>(m_header.Size()));
    return reached < 0 ? -1 : reached - static_cast<int64_t>(m_header.Size());
}

int64_t CBINFileOutputStream::Tell() const
{
    const int64_t position = m_file->Tell();
    return position < 0 ? -1 : position - static_cast<int64_t>(m_header.Size());
}

int64_t CBINFileOutputStream::GetLength() const { return m_file->GetLength(); }

bool CBINFileOutputStream::Close()
{
    if (m_closed)
        return GetResult() == FS_SUCCESS;
    if (GetResult() == FS_SUCCESS)
        SetResult(WriteHeader());
    if (GetResult() == FS_SUCCESS && m_header.headerVersion == 0)
        SetResult(AppendTrailer());
    if (GetResult() == FS_SUCCESS && m_meta->GetTime().IsValid())
        m_file->SetTimes(m_meta->GetTime());
    if (GetResult() == FS_SUCCESS)
        SetResult(m_file->Commit());
    if (GetResult() != FS_SUCCESS)
        m_file->Discard();
    m_closed = true;
    return GetResult() == FS_SUCCESS;
}

EResult CBINFileOutputStream::WriteHeader()
{
    const auto& type = m_meta->GetType();
    std::copy(type.code, type.code + 4, m_header.type.begin());
    m_header.version = m_meta->GetVersion();
    m_header.bank = static_cast<uint16_t>(m_meta->GetBank());
    m_header.location = static_cast<int16_t>(m_meta->GetLocation());
    m_header.category = m_meta->GetCategory();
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
    if (m_file->Seek(0) != 0)
        return FS_STREAM_SEEK_ERROR;
    if (m_file->Write(bytes.data(), m_header.Size()) != m_header.Size())
        return FS_STREAM_WRITE_ERROR;
    return result;
}

EResult CBINFileOutputStream::AppendTrailer()
{
    uint16_t crc16 = 0;
    if (!RunPass(0, &crc16, nullptr))
        return FS_STREAM_READ_ERROR;
    const uint8_t trailer[SMBINHeader::kTrailerSizeV0] = {uint8_t(crc16), uint8_t(crc16 >> 8)};
    if (m_file->SeekEnd() < 0 || m_file->Write(trailer, sizeof trailer) != sizeof trailer)
        return FS_STREAM_WRITE_ERROR;
    return FS_SUCCESS;
}

bool CBINFileOutputStream::RunPass(uint64_t skipHead, uint16_t* crc16, uint32_t* crc32)
{
    const int64_t saved = m_file->Tell();
    const int64_t length = m_file->GetLength();
    SCRCs crcs;
    const bool whole = length >= 0 && m_file->Seek(0) == 0
                       && RunCRCPass([this](void* buffer, size_t n) { return m_file->Read(buffer, n); },
                                     static_cast<uint64_t>(length), skipHead, crcs,
                                     (crc16 ? CRC_16 : 0) | (crc32 ? CRC_32 : 0));
    m_file->Seek(saved);
    if (crc16)
        *crc16 = crcs.crc16;
    if (crc32)
        *crc32 = crcs.crc32;
    return whole;
}

void CBINFileOutputStream::Fail(EResult result)
{
    if (GetResult() == FS_SUCCESS)
        SetResult(result);
}

} // namespace Orsk::FileStream
