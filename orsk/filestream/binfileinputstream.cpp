/*
 * Opens a container file, copies its header into the metadata and then presents just the payload
 * as a seekable stream. The constructor leaves the file positioned at the first payload byte, and
 * Read and Seek keep m_position in step with it. The checks go through RunPass, which puts the
 * file position back, so they may run between reads. Their outcome stays in m_verdict, which
 * ComputeCRC and VerifyPayloadCRC consult before deciding whether to pass over the file.
 */
#include "orsk/filestream/binfileinputstream.h"

#include <algorithm>

#include "orsk/filestream/mbin/crcpass.h"
#include "tavik/crc/crc32.h"

namespace Orsk::FileStream {

CBINFileInputStream::CBINFileInputStream(const wxString& path, CMetaData* meta, bool skipVerify)
    : CUlvoFileInputStreamBase(path, meta)
{
    m_length = FileLength();
    if (!FileOk()) {
        SetResult(FS_FILE_ERROR);
        return;
    }
    if (const EResult result = ReadMBINHeader(Raw(), m_header); result != FS_SUCCESS) {
        SetResult(result);
        return;
    }
    // Version 1 stores the payload CRC, so the metadata gets it at once; otherwise the hook lets
    // it be computed on request.
    if (m_header.headerVersion == 1)
        Meta().SetCRC(static_cast<int32_t>(m_header.crc));
    else
        Meta().SetHook(this);
    if (!skipVerify && !Verify()) {
        SetResult(FS_CHECKSUM_ERROR);
        return;
    }
    if (!FileOk()) {
        SetResult(GetReadResult());
        return;
    }
    FillNameAndTime();
    Meta().SetSize(static_cast<int32_t>(GetLength()));
    // 0xFFFF is what a bank of "none" (-1) is stored as, like the location.
    Meta().SetBank(m_header.bank == 0xFFFF ? -1 : m_header.bank);
    Meta().SetLocation(m_header.location);
    Meta().SetCategory(m_header.category);
    Meta().SetVersion(m_header.version);
    Meta().SetType(STypeCode::FromString(
        wxString::From8BitData(reinterpret_cast<const char*>(m_header.type.data()), 4)));
    m_position = static_cast<int64_t>(m_header.Size());
    FileSeek(m_position);
    SetResult(FileOk() ? FS_SUCCESS : FS_STREAM_ERROR);
}

CBINFileInputStream::~CBINFileInputStream() { Meta().SetHook(nullptr); }

Stream::IInput& CBINFileInputStream::Read(void* buffer, size_t n)
{
    // m_position counts from the start of the file, so the bound does too. In a version 0 file of
    // 1000 bytes with a 2-byte trailer the end is 998, and a request for 100 bytes at 990 is cut
    // to 8.
    const int64_t end = m_length - static_cast<int64_t>(m_header.TrailerSize());
    const auto left = static_cast<uint64_t>(std::max<int64_t>(0, end - m_position));
    m_position += static_cast<int64_t>(FileRead(buffer, std::min<uint64_t>(n, left)));
    return *this;
}

int64_t CBINFileInputStream::Seek(int64_t position)
{
    // The end itself is refused too, so an empty payload accepts no position.
    if (position < 0 || position >= GetLength())
        return -1;
    m_position = position + static_cast<int64_t>(m_header.Size());
    return FileSeek(m_position);
}

int64_t CBINFileInputStream::Tell() const
{
    const int64_t position = FileTell();
    return position < 0 ? -1 : position - static_cast<int64_t>(m_header.Size());
}

int64_t CBINFileInputStream::GetLength() const
{
    return std::max<int64_t>(0, m_length - static_cast<int64_t>(m_header.Size() + m_header.TrailerSize()));
}

EResult CBINFileInputStream::ComputeCRC(int32_t* crc)
{
    // After a passed check the bytes are read again rather than answered from m_payloadCRC; a pass
    // that reads short falls through to -1 and the error.
    if (m_verdict == PASSED) {
        SCRCs crcs;
        if (RunPass(m_header.Size(), m_header.TrailerSize(), crcs, CRC_32)) {
            *crc = static_cast<int32_t>(crcs.crc32);
            return FS_SUCCESS;
        }
    } else if (Verify()) {
        *crc = static_cast<int32_t>(m_payloadCRC);
        return FS_SUCCESS;
    }
    *crc = -1;
    return FS_CHECKSUM_ERROR;
}

bool CBINFileInputStream::Verify()
{
    // Only success is remembered; after a failure the next call reads the file again.
    if (m_verdict == PASSED)
        return true;
    bool passed = false;
    if (m_header.headerVersion == 1) {
        SCRCs crcs;
        passed = RunPass(SMBINHeader::kSizeV1, 0, crcs, CRC_32) && crcs.crc32 == m_header.crc;
        m_payloadCRC = m_header.crc;
    } else {
        passed = VerifyV0();
    }
    m_verdict = passed ? PASSED : FAILED;
    return passed;
}

bool CBINFileInputStream::VerifyPayloadCRC(uint32_t crc, uint64_t n)
{
    // Every payload read is compared: one read again after the file changed fails.
    if (m_header.headerVersion == 1 && n == static_cast<uint64_t>(GetLength())) {
        // The stored CRC never reads all ones: GetValue's rule gives the same value.
        Tavik::CRC::CCRC32X read;
        read.Append(crc, n);
        m_payloadCRC = m_header.crc;
        m_verdict = read.GetValue() == m_header.crc ? PASSED : FAILED;
    }
    // A partial payload or a version 0 file settles nothing above, so an earlier verdict stands
    // or, without one, the file itself is checked.
    const bool passed = m_verdict == NOT_CHECKED ? Verify() : m_verdict == PASSED;
    if (!passed)
        SetResult(FS_CHECKSUM_ERROR);
    return passed;
}

bool CBINFileInputStream::VerifyV0()
{
    SCRCs crcs;
    if (!RunPass(SMBINHeader::kSizeV0, SMBINHeader::kTrailerSizeV0, crcs, CRC_BOTH))
        return false;
    m_payloadCRC = crcs.crc32;
    Meta().SetCRC(static_cast<int32_t>(crcs.crc32));
    uint8_t trailer[SMBINHeader::kTrailerSizeV0] = {};
    const int64_t saved = FileTell();
    const bool read = FileSeek(m_length - 2) == m_length - 2 && FileRead(trailer, 2) == 2;
    FileSeek(saved);
    // The trailer is little-endian: the bytes 0x34 0x12 stand for 0x1234.
    return read && (trailer[0] | trailer[1] << 8) == crcs.crc16;
}

bool CBINFileInputStream::RunPass(uint64_t skipHead, uint64_t skipTail, SCRCs& crcs, int which)
{
    const int64_t saved = FileTell();
    // Starting at byte 0 lets the CRC-16 cover the header, while skipHead keeps it out of the
    // CRC-32.
    const bool whole = FileSeek(0) == 0
                       && RunCRCPass([this](void* buffer, size_t n) { return FileRead(buffer, n); },
                                     static_cast<uint64_t>(m_length) - skipTail, skipHead, crcs, which);
    FileSeek(saved);
    return whole;
}

} // namespace Orsk::FileStream
